/*
 * Runs the SMS step of password recovery for the number set through setStrPhone, which must be set
 * before CREATE_VIEWS because the first send uses it at once. CREATE_VIEWS builds the form, starts
 * the countdown and sends a code. RESEND repeats those last two steps, and NEXT posts the typed
 * code for checking under tag 9528. A successful 9528 reply pushes ResetPasswordBoard with the
 * phone and the code the server accepted; a successful 9527 send leads to nothing further.
 */
#include "views/account/EnterCodeBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/Clock.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountForms.h"
#include "views/account/ResetPasswordBoard.h"
#include "views/account/SmsCode.h"
#include "widgets/BaseButton.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// %1 is filled with the seconds that remain.
const QString kWaitTitle = QStringLiteral("%1秒后点击重新发送验证码");
const QString kResendTitle = QStringLiteral("点击重新发送验证码");
} // namespace

EnterCodeBoard::EnterCodeBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvents([this](const UiSignal &signal) {
        if (signal.name() != CREATE_VIEWS)
            return;
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("填写验证码"));
        buildContent();
        // The countdown starts before the code is sent and does not wait for the reply.
        startCountdown();
        sendCode();
    });
    onSignals(kClass, [this](const UiSignal &signal) {
        if (signal.name() == NEXT) {
            next();
        } else if (signal.name() == RESEND) {
            // Focus leaves the code input before the countdown restarts and the new send.
            m_code->clearFocus();
            startCountdown();
            sendCode();
        }
    });
}

void EnterCodeBoard::buildContent()
{
    const QRect noteFrame(32, 24, 256, 39);
    AccountForms::picture(this, QStringLiteral("enter_code_note"), noteFrame)
        ->setAccessibleName(QStringLiteral("验证码已发送到您的手机"));

    // Frames are chained: bottom() + 1 is the first row below a frame. The note ends at 24 + 39 =
    // 63, so the input sits at 73; the next button sits at 133, the wait picture at 193 and the
    // resend button at 235.
    const QRect codeFrame(32, noteFrame.bottom() + 1 + 10, 245, 40);
    m_code = AccountForms::pictureInput(this, codeFrame, QStringLiteral("enter_code_input_bg"), 68);
    m_code->setAccessibleName(QStringLiteral("验证码"));
    m_code->setMaxLength(11);
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);

    const QRect nextFrame(25, codeFrame.bottom() + 1 + 20, 270, 40);
    AccountForms::bigButton(this, QStringLiteral("下一步"), nextFrame, kClass, NEXT);

    const QRect waitFrame(32, nextFrame.bottom() + 1 + 20, 256, 32);
    AccountForms::picture(this, QStringLiteral("enter_code_wait"), waitFrame)
        ->setAccessibleName(QStringLiteral("没有收到验证码？"));

    m_btnSend = new BaseButton(this);
    m_btnSend->setGeometry(77, waitFrame.bottom() + 1 + 10, 167, 25);
    m_btnSend->setBackgroundImage(QStringLiteral("resend_code_btn"));
    m_btnSend->setTitleColor(Qt::black);
    // The disabled title is also black, so the countdown reads the same while the button cannot be
    // pressed.
    m_btnSend->setTitleColor(Qt::black, SignalButton::State::Disabled);
    QFont font;
    font.setPixelSize(12);
    m_btnSend->setTitleFont(font);
    m_btnSend->setSignal(kClass, RESEND);
}

void EnterCodeBoard::startCountdown()
{
    // A new timer each time, so a tick of the old count can never land in the new one.
    delete m_timer;
    // Parented to the board, so a timer still running when the board goes away is deleted with it.
    m_timer = new Timer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &Timer::timeout, this, &EnterCodeBoard::tick);
    m_btnSend->setTitle(kWaitTitle.arg(kCountFrom));
    m_count = kCountFrom;
    m_timer->start();
    m_timer->fire();
}

void EnterCodeBoard::tick()
{
    --m_count;
    // After 60 decrements the count reaches 0; the timer stops and the button is re-enabled with
    // the resend title. Every earlier tick keeps the button disabled.
    if (m_count <= 0) {
        m_timer->stop();
        m_btnSend->setTitle(kResendTitle);
        m_btnSend->setEnabled(true);
    } else {
        m_btnSend->setTitle(kWaitTitle.arg(m_count));
        m_btnSend->setEnabled(false);
    }
}

void EnterCodeBoard::sendCode()
{
    // Tag 9527; handleRequest lets its success pass without action, and only failures show a tip.
    SmsCode::send(this, m_strPhone, SmsCode::kRecovery, 9527);
}

void EnterCodeBoard::next()
{
    const QString code = AccountForms::trimBlanks(m_code->text());
    if (code.isEmpty()) {
        TipsCenter::instance().presentFailureTips(QStringLiteral("请输入验证码"));
        return;
    }
    m_code->clearFocus();
    SchoolRequest::post(this, kValidPath, 9528)
        .param(QStringLiteral("phone"), AccountForms::typed(m_strPhone))
        .param(QStringLiteral("smsType"), SmsCode::kRecovery)
        .param(QStringLiteral("validCode"), code)
        .send();
}

void EnterCodeBoard::handleRequest(HttpRequest &request)
{
    // Every refusal says why, whatever its STATUS; a lost connection passes without a word.
    const Reply reply = readReply(request, {TransportFailure::Silent, ServerFailure::FailureTip, false});
    // NothingFound is shown here with the server's message; other refusals are tipped by the
    // FailureTip option.
    if (reply.kind == ReplyKind::NothingFound) {
        const QString message = reply.envelope.errorMessage();
        FeedbackPresenter::current().showFailureTip(message.isEmpty() ? kUnexplainedFailureText : message);
        return;
    }
    if (!reply.isSuccess() || reply.tag != 9528)
        return;
    ScreenStack *own = stack();
    // Without a stack the accepted code goes nowhere and the page stays as it is.
    if (!own)
        return;
    // The code the server has just accepted goes on, not whatever the input holds by now.
    auto *reset = new ResetPasswordBoard;
    reset->setStrPhone(m_strPhone);
    reset->setStrCode(request.field(QStringLiteral("validCode")));
    own->push(reset, true);
}
