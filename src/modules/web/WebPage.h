#pragma once

#include "platform/WebEngineModule.h"

#include <QWebEnginePage>

// The engine page of every view the module makes: each load the page starts is put to the view's
// navigation filter first, so a screen sees the addresses a server page loads to speak to the client
// and keeps such a load from replacing the page.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    WebPage(QWebEngineProfile *profile, WebEngineModule::NavigationFilter filter, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    WebEngineModule::NavigationFilter m_filter;
};
