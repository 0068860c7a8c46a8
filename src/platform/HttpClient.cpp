#include "platform/HttpClient.h"

#include "platform/HttpRequest.h"
#include "platform/Logging.h"
#include "platform/ReplyBody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

HttpClient::HttpClient(QObject *context) : QObject(context) {}

HttpClient *HttpClient::make(QObject *context, bool post, const QString &url, const Params &params,
                             JsonReply onJson, RawSuccess onRaw, Failure onFailure, qint64 maxBytes,
                             NetworkLane::Kind lane)
{
    auto *client = new HttpClient(context);
    client->m_onJson = std::move(onJson);
    client->m_onRaw = std::move(onRaw);
    client->m_onFailure = std::move(onFailure);
    client->start(post, url, params, maxBytes, lane);
    return client;
}

HttpClient *HttpClient::get(QObject *context, const QString &url, const Params &params,
                            JsonReply onReply, Failure onFailure)
{
    return make(context, false, url, params, std::move(onReply), {}, std::move(onFailure));
}

HttpClient *HttpClient::post(QObject *context, const QString &url, const Params &params,
                             JsonReply onReply, Failure onFailure)
{
    return make(context, true, url, params, std::move(onReply), {}, std::move(onFailure));
}

HttpClient *HttpClient::getRaw(QObject *context, const QString &url, RawSuccess onSuccess, Failure onFailure,
                               qint64 maxBytes, NetworkLane::Kind lane)
{
    return make(context, false, url, {}, {}, std::move(onSuccess), std::move(onFailure), maxBytes, lane);
}

bool HttpClient::isJsonContentType(const QByteArray &contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type == "text/plain"
           || type == "text/javascript" || type == "text/html";
}

void HttpClient::start(bool post, const QString &url, const Params &params, qint64 maxBytes, NetworkLane::Kind lane)
{
    QUrl target(url);
    const QByteArray form = HttpRequest::encodeForm(params);
    if (!post && !params.isEmpty()) {
        const QString existing = target.query(QUrl::FullyEncoded);
        target.setQuery(existing.isEmpty() ? QString::fromLatin1(form)
                                           : existing + u'&' + QString::fromLatin1(form),
                        QUrl::StrictMode);
    }
    // The client is the owner: one whose context has gone before a connection was free sends nothing.
    NetworkLane::of(lane).start(this, target, [this, post, target, form, maxBytes](QNetworkAccessManager &manager) {
        QNetworkRequest request(target);
        request.setHeader(QNetworkRequest::UserAgentHeader, HttpRequest::userAgent());
        request.setTransferTimeout(HttpRequest::kDefaultTimeoutMs);
        QNetworkReply *reply = nullptr;
        if (post) {
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
            reply = manager.post(request, form);
        } else {
            reply = manager.get(request);
        }
        // The reply belongs to this client: if the context goes first, the reply is aborted unheard.
        reply->setParent(this);
        ReplyBody::attach(reply, maxBytes);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
        return reply;
    });
}

void HttpClient::finish(QNetworkReply *reply)
{
    // A callback may delete the context, and this client with it: the reply, still inside its own
    // finished signal, must outlive that, and so must the callback that runs. Nothing of this object
    // is touched once a callback has been called.
    reply->setParent(nullptr);
    reply->deleteLater();
    const JsonReply onJson = std::move(m_onJson);
    const RawSuccess onRaw = std::move(m_onRaw);
    const Failure onFailure = std::move(m_onFailure);
    deleteLater();

    const QString address = Logging::addressForLog(reply->url());
    ReplyBody *body = ReplyBody::of(reply);
    body->readRest();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299 || body->isTooLarge()) {
        QString error = Logging::networkErrorKind(reply->error());
        if (body->isTooLarge())
            error = QStringLiteral("reply too large");
        else if (body->isPastDeadline())
            error = QStringLiteral("timed out");
        else if (reply->error() == QNetworkReply::NoError)
            error = QStringLiteral("HTTP %1").arg(status); // answered, but not with a 2xx
        qCInfo(lcNet) << "request failed:" << address << error << "HTTP" << status;
        if (onFailure)
            onFailure(error);
        return;
    }
    const QByteArray bytes = body->take();
    if (onRaw) {
        onRaw(bytes);
        return;
    }
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const std::optional<Record> json = isJsonContentType(contentType) ? Record::fromJsonText(bytes)
                                                                      : std::nullopt;
    if (!json) {
        qCInfo(lcNet) << "unreadable reply of type" << contentType << "from" << address;
        if (onFailure)
            onFailure(QStringLiteral("unreadable reply"));
        return;
    }
    Logging::logReply(reply->url().path(), bytes);
    if (onJson)
        onJson(*json);
}
