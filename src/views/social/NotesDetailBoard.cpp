#include "views/social/NotesDetailBoard.h"

#include "core/SchoolRequest.h"
#include "platform/HttpRequest.h"
#include "platform/ScreenStack.h"
#include "platform/WebView.h"

NotesDetailBoard::NotesDetailBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
}

QUrl NotesDetailBoard::detailUrl(const QString &noticeId)
{
    QUrl url(SchoolRequest::url(kDetailPath));
    url.setQuery(QString::fromLatin1(HttpRequest::encodeForm({{QStringLiteral("id"), noticeId}})), QUrl::StrictMode);
    return url;
}

bool NotesDetailBoard::acceptsLoad(const QUrl &url)
{
    // A notice is written by school staff: a link in it must not start an application or reach a file.
    return WebView::isWebUrl(url);
}

void NotesDetailBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("详情"));
    const QSize screen = screenSize();
    // The engine view itself is made by the load, not before: the notices tab never pays for it.
    m_webView = new WebView(this);
    m_webView->setGeometry(0, 0, screen.width(), screen.height() - kBarsHeight);
    m_webView->setAccessibleName(QStringLiteral("通知详情"));
    m_webView->setNavigationFilter(&NotesDetailBoard::acceptsLoad);
    m_webView->show();
    m_webView->load(detailUrl(m_strId));
}
