#pragma once

#include "views/account/WebPageController.h"

// "金币规则": the school service's page on how credits are earned, for users with or without a club.
class GlodRuleViewController : public WebPageController
{
    Q_OBJECT
    Q_PROPERTY(QString hasPub READ hasPub WRITE setHasPub)
public:
    explicit GlodRuleViewController(QWidget *parent = nullptr);

    void setHasPub(const QString &hasPub) { m_hasPub = hasPub; }
    QString hasPub() const { return m_hasPub; }
    WebView *glodWebView() const { return webView(); }

    // The rules address for the stored school; a club flag not yet known asks for the personal rules.
    static QUrl rulesUrl(const QString &hasPub);

private:
    QString m_hasPub;
};
