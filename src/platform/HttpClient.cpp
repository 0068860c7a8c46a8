#include "platform/HttpClient.h"

#include "platform/HttpRequest.h"
#include "platform/Logging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

HttpClient::HttpClient(QObject *context) : QObject(context) {}

HttpClient *HttpClient::make(QObject *context, bool post, const QString &url, const Params &params,
                             JsonSuccess onJson, RawSuccess onRaw, Failure onFailure, bool anyStatus)
{
    auto *client = new HttpClient(context);
    client->m_onJson = std::move(onJson);
    client->m_onRaw = std::move(onRaw);
    client->m_onFailure = std::move(onFailure);
    client->m_anyStatus = anyStatus;
    client->start(post, url, params);
    return client;
}

HttpClient *HttpClient::get(QObject *context, const QString &url, const Params &params,
                            JsonSuccess onSuccess, Failure onFailure)
{
    return make(context, false, url, params, std::move(onSuccess), {}, std::move(onFailure), false);
}

HttpClient *HttpClient::post(QObject *context, const QString &url, const Params &params,
                             JsonSuccess onSuccess, Failure onFailure)
{
    return make(context, true, url, params, std::move(onSuccess), {}, std::move(onFailure), false);
}

HttpClient *HttpClient::postForReply(QObject *context, const QString &url, const Params &params,
                                     JsonSuccess onReply, Failure onFailure)
{
    return make(context, true, url, params, std::move(onReply), {}, std::move(onFailure), true);
}

HttpClient *HttpClient::getRaw(QObject *context, const QString &url, RawSuccess onSuccess, Failure onFailure)
{
    return make(context, false, url, {}, {}, std::move(onSuccess), std::move(onFailure), false);
}

bool HttpClient::isJsonContentType(const QByteArray &contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type == "text/plain"
           || type == "text/javascript" || type == "text/html";
}

void HttpClient::start(bool post, const QString &url, const Params &params)
{
    QUrl target(url);
    const QByteArray form = HttpRequest::encodeForm(params);
    if (!post && !params.isEmpty()) {
        const QString existing = target.query(QUrl::FullyEncoded);
        target.setQuery(existing.isEmpty() ? QString::fromLatin1(form)
                                           : existing + u'&' + QString::fromLatin1(form),
                        QUrl::StrictMode);
    }
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::UserAgentHeader, HttpRequest::userAgent());
    request.setTransferTimeout(HttpRequest::kDefaultTimeoutMs);

    QNetworkReply *reply = nullptr;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        reply = HttpRequest::network().post(request, form);
    } else {
        reply = HttpRequest::network().get(request);
    }
    // The reply belongs to this client: if the context goes first, the reply is aborted unheard.
    reply->setParent(this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void HttpClient::finish(QNetworkReply *reply)
{
    deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        qCInfo(lcNet) << "request failed:" << reply->url().toString(QUrl::RemoveQuery) << reply->errorString();
        if (m_onFailure)
            m_onFailure(reply->errorString());
        return;
    }
    const QByteArray body = reply->readAll();
    if (m_onRaw) {
        m_onRaw(body);
        return;
    }
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const std::optional<Record> json = isJsonContentType(contentType) ? Record::fromJsonText(body)
                                                                      : std::nullopt;
    if (!json) {
        qCInfo(lcNet) << "unreadable reply of type" << contentType << "from"
                      << reply->url().toString(QUrl::RemoveQuery);
        if (m_onFailure)
            m_onFailure(QStringLiteral("unreadable reply"));
        return;
    }
    Logging::logReply(reply->url().path(), body);
    const QJsonValue statusValue = json->value(QStringLiteral("STATUS"));
    const bool ok = (statusValue.isString() && statusValue.toString() == QLatin1String("0"))
                    || (statusValue.isDouble() && statusValue.toDouble() == 0.0);
    if ((ok || m_anyStatus) && m_onJson)
        m_onJson(*json);
}
