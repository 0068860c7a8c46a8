/*
 * Shows the recovery screen's number field, a note and a submit button, all built when
 * CREATE_VIEWS arrives. COMMIT from that button runs commit(), which checks the number and pushes
 * EnterCodeBoard with it.
 */
#include "views/account/FindPasswordBoard.h"

#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountForms.h"
#include "views/account/EnterCodeBoard.h"

#include <QLabel>
#include <QLineEdit>

FindPasswordBoard::FindPasswordBoard(QWidget *parent) : BaseBoard(parent)
{
    // Every event reaches this handler, but only CREATE_VIEWS builds the screen.
    onEvents([this](const UiSignal &signal) {
        if (signal.name() != CREATE_VIEWS)
            return;
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("找回密码"));
        buildContent();
    });
    onSignal(kClass, COMMIT, [this](const UiSignal &) { commit(); });
}

void FindPasswordBoard::buildContent()
{
    const QRect inputFrame(25, 16, 271, 40);
    m_phone = AccountForms::pictureInput(this, inputFrame, QStringLiteral("find_password_input_bg"), 82);
    m_phone->setAccessibleName(QStringLiteral("手机号"));
    // The number is the one the login screen had; it is shown, not edited. No length limit is set,
    // since that would cut a wrong number down to one that passes the check.
    m_phone->setText(m_strPhone);
    m_phone->setReadOnly(true);
    m_phone->setClearButtonEnabled(false);
    m_phone->setFocusPolicy(Qt::NoFocus);
    m_phone->parentWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Stacks the note 15 pixels under the field. With the field at y 16 and height 40, bottom() is
    // 55, so the note sits at y 71 and the button below it at 71 + 39 + 1 + 30 = 141.
    const QRect noteFrame(inputFrame.x(), inputFrame.bottom() + 1 + 15, inputFrame.width(), inputFrame.height());
    AccountForms::picture(this, QStringLiteral("find_password_note"), noteFrame)
        ->setAccessibleName(QStringLiteral("验证码将以短信发送到这个手机号"));
    AccountForms::bigButton(this, QStringLiteral("提 交"), QRect(25, noteFrame.bottom() + 1 + 30, 270, 40), kClass,
                            COMMIT);
}

void FindPasswordBoard::commit()
{
    const QString phone = m_phone->text();
    // Only the length is checked, not the digits: a 10-character number such as "1380013800" shows
    // the tip and goes no further.
    if (phone.size() != 11) {
        TipsCenter::instance().presentFailureTips(QStringLiteral("请输入正确的手机号码"));
        return;
    }
    // Without a stack the press does nothing.
    ScreenStack *own = stack();
    if (!own)
        return;
    auto *enter = new EnterCodeBoard;
    enter->setStrPhone(phone);
    own->push(enter, true);
}
