/*
 * Builds a titled page whose web view is made on the first view creation and sized to the page on
 * every layout. loadUrl forces that creation first, so a load before the page shows still finds a
 * view.
 */
#include "views/account/WebPageController.h"

#include "platform/WebView.h"
#include "views/account/AccountPages.h"

WebPageController::WebPageController(const QString &title, QWidget *parent) : Screen(parent), m_title(title)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        AccountPages::setUpPlainBar(this, m_title);
        m_webView = new WebView(this);
        m_webView->setUnavailableText(QStringLiteral("网页无法打开"));
        m_webView->setGeometry(rect());
    });
    onEvent(LAYOUT_VIEWS, [this](const UiSignal &) { m_webView->setGeometry(rect()); });
}

void WebPageController::loadUrl(const QUrl &url)
{
    ensureViews();
    m_webView->load(url);
}
