/*
 * Runs the third screen of password recovery. CREATE_VIEWS builds two password fields over a
 * background picture and a confirm button that sends this class's SET signal, and SET calls
 * reset(). reset trims and checks both entries, then posts the phone, the code and the new
 * password with tag 9527. handleRequest reads the reply; on success it pushes the success board,
 * which carries the phone and the password that was sent.
 */
#include "views/account/ResetPasswordBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountForms.h"
#include "views/account/ResetPasswordSuccessBoard.h"

#include <QLabel>
#include <QLineEdit>

ResetPasswordBoard::ResetPasswordBoard(QWidget *parent) : BaseBoard(parent)
{
    // Every other event is ignored here.
    onEvents([this](const UiSignal &signal) {
        if (signal.name() != CREATE_VIEWS)
            return;
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("重置密码"));
        buildContent();
    });
    onSignal(kClass, SET, [this](const UiSignal &) { reset(); });
}

void ResetPasswordBoard::buildContent()
{
    const QRect backFrame(25, 20, 271, 80);
    QLabel *back = AccountForms::picture(this, QStringLiteral("reset_bg"), backFrame);
    // The mouse flag holds for a widget's children too, so the picture must take mouse events for
    // the fields on it to get clicks.
    back->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    QFont font;
    font.setPixelSize(15);
    auto makeInput = [&](int y, const QString &name) {
        auto *input = new QLineEdit(back);
        // The fields are children of the picture, so y 0 and 40 are inside its 80-point height,
        // two 40-point rows.
        input->setGeometry(85, y, 180, 40);
        input->setFrame(false);
        input->setFont(font);
        input->setEchoMode(QLineEdit::Password);
        input->setClearButtonEnabled(true);
        input->setAccessibleName(name);
        input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: black; border: none; }"));
        return input;
    };
    m_password = makeInput(0, QStringLiteral("新密码"));
    m_confirm = makeInput(40, QStringLiteral("确认密码"));
    // backFrame.bottom() is 20 + 80 - 1 = 99, so the button's top is 99 + 1 + 30 = 130.
    AccountForms::bigButton(this, QStringLiteral("确 定"), QRect(25, backFrame.bottom() + 1 + 30, 270, 40), kClass,
                            SET);
}

void ResetPasswordBoard::reset()
{
    const QString password = AccountForms::trimBlanks(m_password->text());
    const QString confirm = AccountForms::trimBlanks(m_confirm->text());
    // An empty refusal means the two entries are accepted; otherwise its text is the failure tip.
    const QString refusal = AccountForms::newPasswordRefusal(password, confirm);
    if (!refusal.isEmpty()) {
        TipsCenter::instance().presentFailureTips(refusal);
        return;
    }
    m_password->clearFocus();
    m_confirm->clearFocus();
    SchoolRequest::post(this, kPath, 9527)
        .param(QStringLiteral("phone"), AccountForms::typed(m_strPhone))
        .param(QStringLiteral("validCode"), AccountForms::typed(m_strCode))
        .param(QStringLiteral("newPassword"), password)
        .param(QStringLiteral("confirmPwd"), password)
        .send();
}

void ResetPasswordBoard::handleRequest(HttpRequest &request)
{
    // Transport failures show nothing here.
    const Reply reply = readReply(request, {TransportFailure::Silent, ServerFailure::TipUnless110, false});
    if (reply.kind == ReplyKind::NothingFound) {
        // Here "nothing found" is a refusal like any other.
        if (reply.envelope.errorCode() != 110) {
            const QString message = reply.envelope.errorMessage();
            FeedbackPresenter::current().showFailureTip(message.isEmpty() ? kUnexplainedFailureText : message);
        }
        return;
    }
    if (!reply.isSuccess())
        return;
    ScreenStack *own = stack();
    // A board that is no longer on a stack pushes nothing.
    if (!own)
        return;
    auto *success = new ResetPasswordSuccessBoard;
    own->push(success, true);
    // The password that was just set is the one to log in with, trimmed as it was sent.
    success->setStrPassword(request.field(QStringLiteral("newPassword")));
    success->setStrPhone(m_strPhone);
    TipsCenter::instance().presentMessageTips(QStringLiteral("修改密码成功"));
}
