#include "views/account/GlodRuleViewController.h"

#include "core/SchoolRequest.h"


GlodRuleViewController::GlodRuleViewController(QWidget *parent)
    : WebPageController(QStringLiteral("金币规则"), parent)
{
    onEvent(LOAD_DATAS, [this](const UiSignal &) { loadUrl(rulesUrl(m_hasPub)); });
}

QUrl GlodRuleViewController::rulesUrl(const QString &hasPub)
{
    QUrl url(SchoolRequest::url(QStringLiteral("app/integral/integral_rules.action")));
    // The flag comes from a reply: percent-encoded as a value, it can never add parameters of its own.
    const QByteArray flag = QUrl::toPercentEncoding(hasPub.isEmpty() ? QStringLiteral("0") : hasPub);
    url.setQuery(QStringLiteral("userType=1&hasPub=") + QString::fromLatin1(flag), QUrl::StrictMode);
    return url;
}
