/*
 * Each navigation goes to the view's filter before the engine's default handling.
 */
#include "WebPage.h"

WebPage::WebPage(QWebEngineProfile *profile, WebEngineModule::NavigationFilter filter, QObject *parent)
    : QWebEnginePage(profile, parent), m_filter(std::move(filter))
{
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // With no filter set, every load goes on to the base class.
    if (m_filter && !m_filter(url))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
