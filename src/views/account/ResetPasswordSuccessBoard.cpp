/*
 * Runs the last recovery screen. CREATE_VIEWS builds a success label and a button that sends the
 * LOGIN signal. login shows a loading tip and posts the stored phone and password with tag 9527.
 * handleRequest starts the session through m_session only for a successful reply with that tag,
 * cutting the stack back to its first screen.
 */
#include "views/account/ResetPasswordSuccessBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountForms.h"

ResetPasswordSuccessBoard::ResetPasswordSuccessBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvents([this](const UiSignal &signal) {
        if (signal.name() != CREATE_VIEWS)
            return;
        // The grey page without the common bar look; the bar itself stays as the screen before left it.
        setStyleSheet(QStringLiteral("ResetPasswordSuccessBoard { background-color: rgb(242, 242, 242); }"));
        showBackBtn();
        setTitle(QStringLiteral("重置密码"));
        buildContent();
    });
    onSignal(kClass, LOGIN, [this](const UiSignal &) { login(); });
}

void ResetPasswordSuccessBoard::buildContent()
{
    QFont font;
    font.setPixelSize(30);
    font.setBold(true);
    // 99 points below the top of the phone screen, which is 35 below the bar.
    TextLabel *done = AccountForms::label(this, QStringLiteral("重置密码成功!"), 30, QColor::fromRgbF(0.945, 0.263, 0.157),
                                          Qt::AlignHCenter, QRect(0, 35, screenSize().width(), 30));
    // This bold 30-pixel font replaces whatever font the label helper set.
    done->setFont(font);
    // The label's bottom is 35 + 30 - 1 = 64, so the button's top is 64 + 1 + 30 = 95.
    AccountForms::bigButton(this, QStringLiteral("直接登录"), QRect(30, done->geometry().bottom() + 1 + 30, 270, 40),
                            kClass, LOGIN);
}

void ResetPasswordSuccessBoard::login()
{
    TipsCenter::instance().presentLoadingTips(QStringLiteral("正在登录"));
    SchoolRequest::post(this, kPath, 9527)
        .param(QStringLiteral("phone"), AccountForms::typed(m_strPhone))
        .param(QStringLiteral("password"), AccountForms::typed(m_strPassword))
        .send();
}

void ResetPasswordSuccessBoard::handleRequest(HttpRequest &request)
{
    // Transport failures raise the network alert.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::TipUnless110, true});
    // m_session starts at most once, so a second successful reply opens nothing more.
    if (reply.isSuccess() && reply.tag == 9527)
        m_session.begin(this, reply.envelope.resultRecord(), SessionStart::Over::FirstScreen);
}
