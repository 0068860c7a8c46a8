#include "platform/WebView.h"

#include "platform/ImageLoader.h"
#include "platform/Logging.h"

#include <QWebEngineView>

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("WebView { background: white; }"));
}

void WebView::load(const QUrl &url)
{
    m_requested = url;
    if (!m_view) {
        m_view = new QWebEngineView(this);
        m_view->setGeometry(rect());
        m_view->show();
        connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (!ok)
                qCInfo(lcNet) << "page did not load:" << Logging::addressForLog(m_view->url());
            emit loadFinished(ok);
        });
    }
    m_view->load(url);
}

bool WebView::isWebUrl(const QUrl &url)
{
    // The same rule as for remote pictures.
    return ImageLoader::isFetchable(url);
}

QUrl WebView::url() const
{
    return m_view ? m_view->url() : QUrl();
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
}
