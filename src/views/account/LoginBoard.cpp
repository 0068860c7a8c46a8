/*
 * Builds the login form and routes every signal sent under kClass through handleSignal. DONE posts
 * the typed number and password to the school's login path. FORGET and APPEAL push the recovery or
 * appeal screen with the number as it stands in the field. A successful reply carrying the login
 * tag hands its result record to SessionStart, which begins the session from this board.
 */
#include "views/account/LoginBoard.h"

#include "core/ReplyHandling.h"
#include "platform/ScreenStack.h"
#include "platform/ServiceUrl.h"
#include "views/account/AccountForms.h"
#include "views/account/AppealBoard.h"
#include "views/account/FindPasswordBoard.h"
#include "widgets/BaseButton.h"

#include <QLineEdit>

LoginBoard::LoginBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("登录"));
        buildContent();
    });
    // One handler for the whole kClass group: the big button sends DONE, and the two text links
    // send APPEAL and FORGET.
    onSignals(kClass, [this](const UiSignal &signal) { handleSignal(signal.name()); });
}

void LoginBoard::buildContent()
{
    m_phone = AccountForms::borderedInput(this, QRect(20, 20, 280, 35), 0);
    AccountForms::setLeftView(m_phone, QStringLiteral("login1"), 35);
    m_phone->setAccessibleName(QStringLiteral("手机号"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setText(m_dictUser.phoneText());

    m_password = AccountForms::borderedInput(this, QRect(20, 70, 280, 35), 0);
    AccountForms::setLeftView(m_password, QStringLiteral("login2"), 35);
    m_password->setAccessibleName(QStringLiteral("密码"));
    m_password->setEchoMode(QLineEdit::Password);

    AccountForms::bigButton(this, QStringLiteral("登录"), QRect(10, 145, 300, 40), kClass, DONE);

    // Links drawn as plain centred text; they are buttons underneath, so the keyboard reaches them.
    struct Link
    {
        QString text;
        QString signal;
        int x;
    };
    QFont font;
    font.setPixelSize(16);
    // Both links share y 205 and width 120; x 10 puts one at the left and x 200 the other at the
    // right of the 320-wide form.
    for (const Link &link : {Link{QStringLiteral("手机号占用"), APPEAL, 10}, Link{QStringLiteral("忘记密码"), FORGET, 200}}) {
        auto *button = new BaseButton(this);
        button->setTitle(link.text);
        button->setTitleColor(Qt::black);
        button->setTitleFont(font);
        button->setGeometry(link.x, 205, 120, 25);
        button->setSignal(kClass, link.signal);
    }
}

void LoginBoard::handleSignal(const QString &name)
{
    // The stack is needed only to push screens. With no stack, DONE still logs in, while FORGET
    // and APPEAL do nothing.
    ScreenStack *own = stack();
    if (name == DONE) {
        login();
    } else if (name == FORGET && own) {
        auto *find = new FindPasswordBoard;
        // The number is passed unchecked; FindPasswordBoard shows it read-only and applies the
        // 11-character check itself.
        find->setStrPhone(m_phone->text());
        own->push(find, true);
    } else if (name == APPEAL && own) {
        auto *appeal = new AppealBoard;
        appeal->setStrPhone(m_phone->text());
        appeal->setStrUid(m_dictUser.id());
        own->push(appeal, true);
    }
}

void LoginBoard::login()
{
    // As the inputs stand: the server judges the number and the password.
    HttpRequest *request = HttpRequest::post(this, ServiceUrl::join(m_dictSchool.schoolServiceURL(), kPath));
    // handleRequest looks for this tag, so a reply to any other request of this board starts no
    // session.
    request->setTag(9527);
    request->param(QStringLiteral("phone"), AccountForms::typed(m_phone->text()))
        .param(QStringLiteral("password"), AccountForms::typed(m_password->text()))
        .param(QStringLiteral("verificationType"), m_dictSchool.verificationType())
        .param(QStringLiteral("verificationUrl"), m_dictSchool.verificationUrl())
        .param(QStringLiteral("userLevel"), m_dictUser.userLevel())
        .send();
}

void LoginBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::TipUnless110, true});
    // Both a success and the login tag are required before the reply's result record is used.
    if (reply.isSuccess() && reply.tag == 9527)
        m_session.begin(this, reply.envelope.resultRecord());
}
