#include "views/account/FeedbackBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/NavBar.h"
#include "platform/SignalTextView.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountForms.h"
#include "views/account/AccountPages.h"

#include <QGuiApplication>
#include <QInputMethod>

FeedbackBoard::FeedbackBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvents([this](const UiSignal &signal) { handleEvent(signal); });
    onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) { send(); });
    onSignal(kClass, HIDE, [this](const UiSignal &) { toggleKeyboard(); });
}

void FeedbackBoard::handleEvent(const UiSignal &signal)
{
    const QString &event = signal.name();
    if (event == CREATE_VIEWS) {
        m_isHide = false;
        showNaviBar();
        buildContent();
        showBackBtn();
        setTitle(QStringLiteral("意见反馈"));
        setRightBarTitle(QStringLiteral("完成"));
    } else if (event == LAYOUT_VIEWS) {
        m_myTextView->setGeometry(rect());
    } else if (event == WILL_APPEAR) {
        AccountPages::showBar(this);
    }
}

void FeedbackBoard::buildContent()
{
    m_myTextView = new SignalTextView(this);
    m_myTextView->setGeometry(rect());
    m_myTextView->setPlaceholderText(QStringLiteral("您的宝贵意见是对我们最大的支持"));
    QFont font;
    font.setPixelSize(15);
    m_myTextView->setFont(font);
    m_myTextView->setAccessibleName(QStringLiteral("意见反馈"));
    m_myTextView->setTapSignal(kClass, HIDE);
    m_myTextView->setFocus();
}

void FeedbackBoard::toggleKeyboard()
{
    // A tap puts the on-screen keyboard away and brings it back. The text view keeps the focus
    // either way: a desktop keyboard never goes away, and what it types must not be lost because
    // the box was clicked a second time.
    m_myTextView->setFocus();
    if (m_isHide) {
        m_isHide = false;
        QGuiApplication::inputMethod()->show();
    } else {
        m_isHide = true;
        QGuiApplication::inputMethod()->hide();
    }
}

void FeedbackBoard::send()
{
    const QString text = m_myTextView->text();
    if (AccountForms::trimBlanks(text).isEmpty()) {
        TipsCenter::instance().presentFailureTips(QStringLiteral("请您输入意见反馈"));
        return;
    }
    HttpRequest &request = SchoolRequest::post(this, kPath, 9527)
                               .param(QStringLiteral("content"), text)
                               .param(QStringLiteral("id"), SchoolRequest::userId());
    // "完成" stays usable while the feedback is on its way, and every press sends it again.
    SchoolRequest::withSession(request).setRepeatable().send();
}

void FeedbackBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    if (!reply.isSuccess())
        return;
    TipsCenter::instance().presentSuccessTips(QStringLiteral("提交成功,感谢您的支持"));
    AccountPages::pop(this);
}
