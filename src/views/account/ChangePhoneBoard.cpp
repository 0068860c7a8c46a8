/*
 * Moves the account to a new phone number in two requests that share one handler. CREATE_VIEWS
 * builds three labelled inputs, a code button and a countdown label. Signals under kClass go to
 * handleSignal: CODE asks for an SMS code (tag 9527), DONE posts the change (tag 9528), and HIDE
 * drops focus. handleRequest branches on the tag, either starting the one-second timer that drives
 * tick or storing the new number and closing the page. m_count doubles as the gate that blocks new
 * code requests while a countdown runs.
 */
#include "views/account/ChangePhoneBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountForms.h"
#include "views/account/AccountPages.h"
#include "views/account/SmsCode.h"
#include "widgets/BaseButton.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace {
const QString kBadPhone = QStringLiteral("请输入正确的手机号码");
// Used both as the input's maximum length and as the exact length required before a code is
// requested or the change is sent; only the length is checked here.
constexpr int kPhoneLength = 11;
} // namespace

ChangePhoneBoard::ChangePhoneBoard(QWidget *parent) : BaseBoard(parent), m_tick(new Timer(this))
{
    // Single-shot: tick restarts the timer for each second, so the countdown stops simply when
    // tick does not restart it.
    m_tick->setSingleShot(true);
    m_tick->setInterval(1000);
    connect(m_tick, &Timer::timeout, this, &ChangePhoneBoard::tick);
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        setTitle(QStringLiteral("更换手机号"));
        showNaviBar();
        showBackBtn();
        buildContent();
    });
    onSignals(kClass, [this](const UiSignal &signal) { handleSignal(signal.name()); });
}

void ChangePhoneBoard::buildContent()
{
    struct Row
    {
        QString caption;
        int top;
        int inputWidth;
    };
    // The rows are 45 px apart; input widths differ so the code button (x 200) and the countdown
    // label fit beside the shorter inputs.
    const Row rows[] = {
        {QStringLiteral("原密码:"), 20, 235},
        {QStringLiteral("手机:"), 65, 120},
        {QStringLiteral("验证码:"), 110, 65},
    };
    for (int i = 0; i < 3; ++i) {
        AccountForms::label(this, rows[i].caption, 14, Qt::black, Qt::AlignLeft, QRect(20, rows[i].top, 100, 30));
        m_field[i] = AccountForms::borderedInput(this, QRect(75, rows[i].top, rows[i].inputWidth, 30), 4);
        // chopped(1) drops the trailing colon, so "手机:" gives the accessible name "手机".
        m_field[i]->setAccessibleName(rows[i].caption.chopped(1));
    }
    m_field[0]->setEchoMode(QLineEdit::Password);
    m_field[1]->setMaxLength(kPhoneLength);
    m_field[1]->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field[2]->setInputMethodHints(Qt::ImhDigitsOnly);

    QFont font;
    font.setPixelSize(14);
    auto *code = new BaseButton(this);
    code->setGeometry(200, 63, 110, 35);
    code->setTitle(QStringLiteral("获取验证码"));
    code->setTitleColor(Qt::white);
    code->setTitleFont(font);
    code->setBackgroundColor(QColor::fromRgbF(0.227, 0.643, 0.157));
    code->setCornerRadius(3);
    code->setSignal(kClass, CODE);
    // The keyboard goes along the rows as the eye does: the code is asked for beside the number.
    QWidget::setTabOrder(m_field[1], code);

    // At rest the label shows kCountFrom (60); tick rewrites it each second.
    m_time = AccountForms::label(this, QString::number(kCountFrom), 12, Qt::red, Qt::AlignRight, QRect(145, 110, 25, 30));
    // right() is x + width - 1 = 169, so the hint starts at 169 + 1 + 2 = 172, 2 px after the
    // number.
    AccountForms::label(this, QStringLiteral("秒后点击重新发送验证码"), 12, Qt::gray, Qt::AlignLeft,
                        QRect(m_time->geometry().right() + 1 + 2, 110, 200, 30));

    AccountForms::bigButton(this, QStringLiteral("完 成"), QRect(10, 180, 300, 40), kClass, DONE);
}

void ChangePhoneBoard::mousePressEvent(QMouseEvent *event)
{
    // A touch on the bare background puts the keyboard away.
    UiSignal::send(this, kClass, HIDE);
    // The press is accepted so it is not passed on to the parent widget.
    event->accept();
}

void ChangePhoneBoard::handleSignal(const QString &name)
{
    if (name == CODE) {
        requestCode();
    } else if (name == DONE) {
        changePhone();
    } else if (name == HIDE) {
        for (QLineEdit *input : m_field)
            input->clearFocus();
    }
}

void ChangePhoneBoard::requestCode()
{
    const QString phone = m_field[1]->text();
    if (phone.size() != kPhoneLength) {
        TipsCenter::instance().presentMessageTips(kBadPhone);
        return;
    }
    // m_count equals kCountFrom only when no countdown is running, or during the first second
    // after a reply, so presses during a running count do nothing.
    if (m_count != kCountFrom)
        return;
    // The count starts with the reply, so until then every press asks for another code.
    if (HttpRequest *code = SmsCode::request(this, phone, SmsCode::kPhoneChange, 9527))
        code->setRepeatable().send();
}

void ChangePhoneBoard::changePhone()
{
    const QString password = m_field[0]->text();
    const QString phone = m_field[1]->text();
    const QString code = m_field[2]->text();
    QString problem;
    // The checks run in order, and only the first one that fails is shown.
    if (password.isEmpty())
        problem = QStringLiteral("请输入原密码");
    else if (phone.size() != kPhoneLength)
        problem = kBadPhone;
    else if (code.isEmpty())
        problem = QStringLiteral("请输入验证码");
    if (!problem.isEmpty()) {
        TipsCenter::instance().presentMessageTips(problem);
        return;
    }
    // A plain post with the session added by withSession; tag 9528 lets handleRequest tell this
    // reply apart from the code request.
    HttpRequest &request = SchoolRequest::post(this, kResetPath, 9528)
                               .param(QStringLiteral("phone"), phone)
                               .param(QStringLiteral("id"), SchoolRequest::userId())
                               .param(QStringLiteral("password"), password)
                               .param(QStringLiteral("validCode"), code);
    SchoolRequest::withSession(request).send();
}

void ChangePhoneBoard::handleRequest(HttpRequest &request)
{
    // Every failing STATUS, 2 and 110 included, shows the server's message unless ERRCODE is 110.
    const Reply reply = readReply(request, {TransportFailure::Silent, ServerFailure::Silent, false});
    if (reply.kind == ReplyKind::NothingFound || reply.kind == ReplyKind::ServerFailed) {
        if (reply.envelope.errorCode() != 110) {
            // A malformed envelope gets the fixed malformed-reply text; a well-formed one with an
            // empty message falls back to kUnexplainedFailureText.
            QString message = reply.envelope.isWellFormed() ? reply.envelope.errorMessage() : kMalformedReplyText;
            FeedbackPresenter::current().showFailureTip(message.isEmpty() ? kUnexplainedFailureText : message);
        }
        return;
    }
    // Any other failure stays silent, because both failure options above are Silent.
    if (!reply.isSuccess())
        return;
    if (reply.tag == 9527) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("验证码发送成功"));
        m_count = kCountFrom;
        // One timer: a second code arriving within the first second restarts the count instead of
        // running two countdowns side by side.
        m_tick->start();
    } else if (reply.tag == 9528) {
        // The number the server accepted, whatever the input holds by now.
        Session::setUserInfoField(QStringLiteral("phone"), request.field(QStringLiteral("phone")));
        // The success alert is shown before the page is popped.
        AlertPopup::showMessage(QStringLiteral("更改手机号成功"), QStringLiteral("确定"));
        AccountPages::pop(this);
    }
}

void ChangePhoneBoard::tick()
{
    --m_count;
    // Trace: the reply sets 60, and ticks show 59 down to 0; the next tick reaches -1, stops, and
    // shows 60 again. A new code can therefore be asked for about 61 seconds after the reply.
    if (m_count < 0) {
        m_tick->stop();
        m_count = kCountFrom;
        m_time->setText(QString::number(kCountFrom));
        return;
    }
    m_time->setText(QString::number(m_count));
    m_tick->start();
}
