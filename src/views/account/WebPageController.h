#pragma once

#include "platform/Screen.h"

#include <QUrl>

class WebView;

// A plain page that shows one web page under the navigation bar: the credits rules and the mall.
class WebPageController : public Screen
{
    Q_OBJECT
public:
    explicit WebPageController(const QString &title, QWidget *parent = nullptr);

    WebView *webView() const { return m_webView; }
    void loadUrl(const QUrl &url);

private:
    QString m_title;
    WebView *m_webView = nullptr;
};
