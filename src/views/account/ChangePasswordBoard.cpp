/*
 * Builds the password change form and sends it. The constructor routes every board event to
 * handleEvent, which builds the page only on CREATE_VIEWS. The confirm button's SET signal runs
 * save: it checks the three trimmed inputs, then posts them with authentication under tag 9527.
 * handleRequest closes the page and shows a success alert only when the reply succeeds.
 */
#include "views/account/ChangePasswordBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/AlertPopup.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountForms.h"
#include "views/account/AccountPages.h"

#include <QLabel>
#include <QLineEdit>

ChangePasswordBoard::ChangePasswordBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvents([this](const UiSignal &signal) { handleEvent(signal); });
    onSignal(kClass, SET, [this](const UiSignal &) { save(); });
}

void ChangePasswordBoard::handleEvent(const UiSignal &signal)
{
    if (signal.name() != CREATE_VIEWS)
        return;
    showNaviBar();
    setTitle(QStringLiteral("修改密码"));
    showBackBtn();
    buildContent();
}

void ChangePasswordBoard::buildContent()
{
    // The picture carries the three captions; the inputs sit right of them.
    QLabel *background = AccountForms::picture(this, QStringLiteral("change_pwd_bg"), QRect(25, 20, 270, 122));
    // The inputs are children of the picture, so the picture must not pass mouse events through,
    // or taps could not reach the inputs.
    background->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    const QString names[] = {QStringLiteral("旧密码"), QStringLiteral("新密码"), QStringLiteral("确认密码")};
    QFont font;
    font.setPixelSize(15);
    for (int i = 0; i < 3; ++i) {
        auto *input = new QLineEdit(background);
        // The rows are 40 px tall at y 0, 40 and 80, which fills 120 of the picture's 122 px; x 85
        // leaves the captions drawn in the picture visible.
        input->setGeometry(85, 40 * i, 180, 40);
        input->setFont(font);
        input->setFrame(false);
        input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: black; border: none; }"));
        input->setEchoMode(QLineEdit::Password);
        input->setClearButtonEnabled(true);
        // The visible caption is part of the image, so the accessible name is the only text that
        // names each input.
        input->setAccessibleName(names[i]);
        m_field[i] = input;
    }
    const QRect picture = background->geometry();
    // QRect::bottom() is y + height - 1, so with y 20 and height 122 it is 141; adding 1 + 30 puts
    // the button at y 172, 30 px below the picture.
    AccountForms::bigButton(this, QStringLiteral("确 定"), QRect(picture.x(), picture.bottom() + 1 + 30, 270, 40),
                            kClass, SET);
}

void ChangePasswordBoard::save()
{
    const QString oldPassword = AccountForms::trimBlanks(m_field[0]->text());
    const QString newPassword = AccountForms::trimBlanks(m_field[1]->text());
    const QString confirm = AccountForms::trimBlanks(m_field[2]->text());
    // A missing old password is reported first; otherwise newPasswordRefusal decides, and an empty
    // result means the new password and its confirmation are accepted.
    const QString problem = oldPassword.isEmpty() ? QStringLiteral("请输入旧密码")
                                                  : AccountForms::newPasswordRefusal(newPassword, confirm);
    if (!problem.isEmpty()) {
        TipsCenter::instance().presentFailureTips(problem);
        return;
    }
    // Focus is taken away from every input before the request leaves.
    for (QLineEdit *input : m_field)
        input->clearFocus();
    SchoolRequest::authPost(this, kPath, 9527)
        .param(QStringLiteral("oldPassword"), oldPassword)
        .param(QStringLiteral("newPassword"), newPassword)
        .param(QStringLiteral("confirmPwd"), confirm)
        .send();
}

void ChangePasswordBoard::handleRequest(HttpRequest &request)
{
    // Failures are handled by the options given here: transport errors pass silently, and server
    // errors tip unless the code is 110; the page stays open in both cases.
    const Reply reply = readReply(request, {TransportFailure::Silent, ServerFailure::TipUnless110, false});
    if (!reply.isSuccess())
        return;
    // The page is popped before the alert appears, so the alert is shown over the screen below it.
    AccountPages::pop(this);
    AlertPopup::showMessage(QStringLiteral("修改密码成功"), QStringLiteral("确定"));
}
