/*
 * Builds the registration form, asks for an SMS code, counts down before another code may be asked
 * for, and posts the registration. Button presses and taps come in as CODE, DONE and HIDE signals
 * through handleSignal, and replies come back through handleRequest, told apart by tag: 9527 for
 * the code and 9528 for the registration. m_fields is indexed by the Row enum, and m_count is the
 * countdown that requestCode, countDown and handleRequest share. buildContent reads the user and
 * school records when views are created, so setDictUser and setDictSchool must be called before
 * then. After a successful registration, registered binds the number and begins the session.
 */
#include "views/account/SignupBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/ServiceUrl.h"
#include "platform/Settings.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountForms.h"
#include "views/account/SmsCode.h"
#include "widgets/BaseButton.h"

#include <QLineEdit>
#include <QUrl>

namespace {
const QColor kCodeGreen(58, 164, 40);
const QColor kCodeGrey(211, 211, 211);
const QString kWrongPhone = QStringLiteral("请输入正确的手机号码");

// These are indexes into m_fields in the order buildContent appends the inputs. Confirm exists
// only when hasConfirmRow is true.
enum Row { Phone, Code, Password, Confirm };
} // namespace

SignupBoard::SignupBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("注册"));
        buildContent();
    });
    onSignals(kClass, [this](const UiSignal &signal) { handleSignal(signal.name()); });
    m_tick = new Timer(this);
    m_tick->setSingleShot(true);
    connect(m_tick, &Timer::timeout, this, &SignupBoard::countDown);
}

bool SignupBoard::hasConfirmRow() const
{
    // A school whose verificationType is "1" gets three rows and is never asked for the password a
    // second time.
    return m_dictSchool.verificationType() != QLatin1String("1");
}

void SignupBoard::buildContent()
{
    const QString titles[] = {QStringLiteral("手机:"), QStringLiteral("验证码:"), QStringLiteral("密码:"),
                              QStringLiteral("确认:")};
    const QString names[] = {QStringLiteral("手机号"), QStringLiteral("验证码"), QStringLiteral("密码"),
                             QStringLiteral("确认密码")};
    const int widths[] = {115, 65, 220, 220};
    // With four rows the y positions are 20, 65, 110 and 155. The three-row form stops at 110.
    const int rows = hasConfirmRow() ? 4 : 3;
    for (int i = 0; i < rows; ++i) {
        const int y = 20 + 45 * i;
        AccountForms::label(this, titles[i], 14, Qt::black, Qt::AlignLeft, QRect(20, y, 100, 30));
        QLineEdit *input = AccountForms::borderedInput(this, QRect(75, y, widths[i], 30), 4);
        input->setAccessibleName(names[i]);
        // The phone and code rows hint for digits. The two password rows hide what is typed.
        if (i == Phone || i == Code)
            input->setInputMethodHints(Qt::ImhDigitsOnly);
        else
            input->setEchoMode(QLineEdit::Password);
        m_fields.append(input);
    }

    QString phone = m_dictUser.phoneText();
    // A school with its own verification takes the number on record only when it is a whole one.
    if (!hasConfirmRow() && phone.size() != 11)
        phone.clear();
    m_fields[Phone]->setText(phone);

    m_btnCode = new BaseButton(this);
    m_btnCode->setGeometry(200, 20, 110, 35);
    m_btnCode->setCornerRadius(3);
    m_btnCode->setTitle(QStringLiteral("获取验证码"));
    m_btnCode->setTitleColor(Qt::white);
    m_btnCode->setTitleColor(Qt::white, SignalButton::State::Disabled);
    QFont codeFont;
    codeFont.setPixelSize(15);
    m_btnCode->setTitleFont(codeFont);
    m_btnCode->setSignal(kClass, CODE);
    // The keyboard goes along the rows as the eye does: the code is asked for beside the number.
    QWidget::setTabOrder(m_fields[Phone], m_btnCode);
    // This also paints the button with its first green, because the background is set only through
    // setCodeButtonEnabled.
    setCodeButtonEnabled(true);

    // The counter starts at kCountFrom (90) and is rewritten on each countDown tick.
    m_time = AccountForms::label(this, QString::number(m_count), 12, Qt::red, Qt::AlignRight, QRect(145, 65, 25, 30));
    // right() + 1 is x + width, which is 145 + 25 = 170. The caption therefore starts 2 px after
    // the counter, at 172, on the same row.
    AccountForms::label(this, QStringLiteral("秒后点击重新发送验证码"), 12, Qt::gray, Qt::AlignLeft,
                        QRect(m_time->geometry().right() + 1 + 2, 65, 200, m_time->height()));

    AccountForms::bigButton(this, QStringLiteral("完 成"), QRect(10, 250, 300, 40), kClass, DONE);
}

void SignupBoard::mousePressEvent(QMouseEvent *event)
{
    BaseBoard::mousePressEvent(event);
    // Any press on the board's background broadcasts HIDE, and handleSignal takes the focus off
    // every input.
    UiSignal::send(this, kClass, HIDE);
}

void SignupBoard::handleSignal(const QString &name)
{
    if (name == HIDE) {
        for (QLineEdit *input : std::as_const(m_fields))
            input->clearFocus();
    } else if (name == CODE) {
        requestCode();
    } else if (name == DONE) {
        signup();
    }
}

void SignupBoard::setCodeButtonEnabled(bool enabled)
{
    m_btnCode->setEnabled(enabled);
    m_btnCode->setBackgroundColor(enabled ? kCodeGreen : kCodeGrey);
}

void SignupBoard::requestCode()
{
    // The length is checked on the trimmed text, so " 13800000000 " passes with its 11 digits.
    if (AccountForms::trimBlanks(m_fields[Phone]->text()).size() != 11) {
        TipsCenter::instance().presentMessageTips(kWrongPhone);
        return;
    }
    // The button goes grey before the countdown check, so it stays disabled if the code is not
    // sent.
    setCodeButtonEnabled(false);
    // Sending goes ahead only before any code was asked for (90) or once the countdown has reached
    // 0. At 89 to 1 nothing is sent.
    if (m_count != 0 && m_count != kCountFrom)
        return;
    // The number goes out as typed, spaces and all, in the request and in its sign.
    if (!SmsCode::send(this, m_fields[Phone]->text(), SmsCode::kRegistration, 9527))
        setCodeButtonEnabled(true);
}

// Runs the checks in order and shows only the first refusal. An empty Code row is refused before
// the password rows are looked at.
void SignupBoard::signup()
{
    QString refusal;
    if (AccountForms::trimBlanks(m_fields[Phone]->text()).size() != 11)
        refusal = kWrongPhone;
    else if (m_fields[Code]->text().isEmpty())
        refusal = QStringLiteral("请输入验证码");
    else if (m_fields[Password]->text().isEmpty())
        refusal = QStringLiteral("请输入密码");
    else if (hasConfirmRow() && m_fields[Confirm]->text().isEmpty())
        refusal = QStringLiteral("请输入重复密码");
    else if (hasConfirmRow() && m_fields[Confirm]->text() != m_fields[Password]->text())
        refusal = QStringLiteral("两次密码输入不一致,请重新输入");
    if (!refusal.isEmpty()) {
        TipsCenter::instance().presentMessageTips(refusal);
        return;
    }
    // Tag 9528 is what handleRequest uses to pass this reply to registered.
    HttpRequest &request = SchoolRequest::post(this, kRegisterPath, 9528);
    request.param(QStringLiteral("phone"), m_fields[Phone]->text())
        .param(QStringLiteral("id"), m_dictUser.id())
        .param(QStringLiteral("validStr"), m_dictUser.validStr())
        .param(QStringLiteral("validCode"), m_fields[Code]->text())
        .param(QStringLiteral("password"), m_fields[Password]->text());
    // confirmPassword is sent only when the form has that row, which keeps m_fields[Confirm] in
    // range.
    if (hasConfirmRow())
        request.param(QStringLiteral("confirmPassword"), m_fields[Confirm]->text());
    request.param(QStringLiteral("verificationType"), m_dictSchool.verificationType())
        .param(QStringLiteral("verificationUrl"), m_dictSchool.verificationUrl())
        .param(QStringLiteral("userLevel"), m_dictUser.userLevel())
        .param(QStringLiteral("username"), m_dictUser.userName())
        .send();
}

void SignupBoard::countDown()
{
    // The timer is single-shot and restarted on every tick, giving one decrement per second. At
    // m_count 1 the count drops to 0, the timer stops, the button turns green and the label shows
    // 0.
    --m_count;
    if (m_count <= 0) {
        m_tick->stop();
        setCodeButtonEnabled(true);
    } else {
        m_tick->start(1000);
    }
    m_time->setText(QString::number(m_count));
}

void SignupBoard::creatPhoneNum()
{
    const QString base = Settings::bindingUrl();
    if (base.isEmpty() || !ServiceUrl::isWebAddress(QUrl(base))) {
        qCInfo(lcApp) << "no usable mobile-number binding endpoint is set (KELVARO_BINDING_URL); the binding is skipped";
        return;
    }
    // The reply comes back to handleRequest under kBindingTag (625). That tag matches neither
    // success branch there.
    HttpRequest *request = HttpRequest::post(this, ServiceUrl::join(base, kBindingPath));
    request->setTag(kBindingTag);
    request->param(QStringLiteral("method"), QStringLiteral("boundMobileStu"))
        .param(QStringLiteral("stuNo"), m_dictUser.stuNum())
        .param(QStringLiteral("phone"), m_fields[Phone]->text())
        .send();
}

void SignupBoard::registered(const Record &result)
{
    // A second registration reply cannot start the session again.
    if (m_session.hasBegun())
        return;
    if (!SessionStart::isUsable(result)) {
        SessionStart::refuse();
        return;
    }
    // The success alert and the binding request go out before the session begins.
    AlertPopup::showMessage(QStringLiteral("注册成功"), QStringLiteral("确定"));
    creatPhoneNum();
    m_session.begin(this, result);
}

void SignupBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::TipUnless110, true});
    switch (reply.kind) {
    case ReplyKind::TransportFailed:
        // A transport failure re-enables the code button whatever the request was.
        setCodeButtonEnabled(true);
        return;
    case ReplyKind::Success:
        break;
    case ReplyKind::InProgress:
    case ReplyKind::Cancelled:
        return;
    default:
        // A refused code request must not leave the button dead: the user may correct the number.
        if (reply.tag == 9527)
            setCodeButtonEnabled(true);
        return;
    }
    if (reply.tag == 9527) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("发送验证码成功"));
        // The countdown restarts from 90, and requestCode refuses to send again until it reaches
        // 0.
        m_count = kCountFrom;
        m_tick->start(1000);
    } else if (reply.tag == 9528) {
        registered(reply.envelope.resultRecord());
    }
}
