/*
 * Sends one GET or form POST per client object, a child of its context, and hands the reply to
 * callbacks. make creates the client, checks whether the call repeats another press's call or the
 * first press of a pair, and either deletes it at once or records the press and starts it. start
 * puts the client in the process-wide list and numbering used by those checks, then gives a
 * NetworkLane a function that builds the request. finish runs when the reply ends; it moves the
 * callbacks out and schedules its own deletion before any of them runs. The destructor takes the
 * client off the shared list.
 */
#include "platform/HttpClient.h"

#include "platform/HttpRequest.h"
#include "platform/Logging.h"
#include "platform/ReplyBody.h"
#include "platform/UserAction.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <algorithm>

namespace {
// Each started call gets the next number, from 1 up; repeatsAnotherPress keeps the highest number
// among a context's calls to the same place.
quint64 g_callsSoFar = 0;

// Every call on its way, for the second press of a pair to look for its first press's.
QList<const HttpClient *> &callsOnTheirWay()
{
    static QList<const HttpClient *> all;
    return all;
}
} // namespace

HttpClient::~HttpClient()
{
    // The list holds bare pointers, so a deleted client must leave it before repeatsFirstOfPair
    // can read it.
    callsOnTheirWay().removeOne(this);
}

HttpClient::HttpClient(QObject *context, bool post, const QString &url, const Params &params)
    : QObject(context), m_post(post), m_target(url), m_form(HttpRequest::encodeForm(params))
{
    // For a GET, the encoded parameters join any query already in the URL. For example, "…/a?x=1"
    // with y=2 becomes "…/a?x=1&y=2". The form is then emptied, so all GETs compare equal on
    // m_form and differ only by target.
    if (!post && !params.isEmpty()) {
        const QString existing = m_target.query(QUrl::FullyEncoded);
        m_target.setQuery(existing.isEmpty() ? QString::fromLatin1(m_form)
                                             : existing + u'&' + QString::fromLatin1(m_form),
                          QUrl::StrictMode);
        m_form.clear();
    }
}

HttpClient *HttpClient::make(QObject *context, bool post, const QString &url, const Params &params,
                             JsonReply onJson, RawSuccess onRaw, Failure onFailure, qint64 maxBytes,
                             NetworkLane::Kind lane, OnSecondPress secondPress)
{
    // Installed before the press and activation are read, as HttpRequest does.
    UserAction::install();
    auto *client = new HttpClient(context, post, url, params);
    const quint64 press = UserAction::current();
    const UserAction::Activation activation = UserAction::activation();
    // A call held back is deleted before its callbacks are stored, so none of them ever runs and
    // the caller gets nullptr. The press check applies only while a press is being handled (press
    // != 0).
    if (secondPress == OnSecondPress::HeldBack
        && (client->repeatsFirstOfPair(activation) || (press != 0 && client->repeatsAnotherPress(press)))) {
        qCDebug(lcNet) << "call held back: the same one of an earlier press is on its way";
        delete client;
        return nullptr;
    }
    // These are recorded only for calls that go, because later calls compare against them.
    client->m_press = press;
    client->m_activation = activation.id;
    client->m_onJson = std::move(onJson);
    client->m_onRaw = std::move(onRaw);
    client->m_onFailure = std::move(onFailure);
    client->start(maxBytes, lane, UserAction::underway());
    return client;
}

bool HttpClient::repeatsAnotherPress(quint64 press) const
{
    const QObject *context = parent();
    if (!context)
        return false;
    // As with HttpRequest: the latest call to the same place decides, and a press may mean two.
    const HttpClient *latest = nullptr;
    // The query is ignored when finding the latest call. After ?q=hot and then ?q=time, a new
    // ?q=hot finds the time call as latest. Its target differs, so the new call is sent.
    const QUrl place = m_target.adjusted(QUrl::RemoveQuery);
    for (const HttpClient *other : context->findChildren<HttpClient *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == this || !other->m_onItsWay || other->m_post != m_post
            || other->m_target.adjusted(QUrl::RemoveQuery) != place)
            continue;
        if (!latest || other->m_sequence > latest->m_sequence)
            latest = other;
    }
    // The same press sending the same call twice means it, so only a different press counts as a
    // repeat.
    return latest && latest->m_press != press && latest->m_target == m_target && latest->m_form == m_form;
}

bool HttpClient::repeatsFirstOfPair(UserAction::Activation activation) const
{
    // An activation with repeats == 0 repeats no earlier one.
    if (activation.repeats == 0)
        return false;
    // As with HttpRequest: the same call, asking for the same thing.
    const QList<const HttpClient *> &calls = callsOnTheirWay();
    // Searches every client still listed, whatever its context, for one from the repeated
    // activation that asks for the same thing.
    return std::any_of(calls.cbegin(), calls.cend(), [this, activation](const HttpClient *other) {
        return other->m_activation == activation.repeats && other->m_onItsWay && other->m_post == m_post
               && other->m_target == m_target && other->m_form == m_form;
    });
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
                               qint64 maxBytes, NetworkLane::Kind lane, OnSecondPress secondPress)
{
    return make(context, false, url, {}, {}, std::move(onSuccess), std::move(onFailure), maxBytes, lane,
                secondPress);
}

bool HttpClient::isJsonContentType(const QByteArray &contentType)
{
    // Only the media type before any ';' is compared, lower-cased. For example, "Text/HTML;
    // charset=utf-8" becomes "text/html", which is accepted.
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || type == "text/plain"
           || type == "text/javascript" || type == "text/html";
}

void HttpClient::start(qint64 maxBytes, NetworkLane::Kind lane, quint64 pressUnderway)
{
    // Marked and numbered before the lane starts it, so a call made in the meantime already finds
    // this one.
    m_onItsWay = true;
    m_sequence = ++g_callsSoFar;
    callsOnTheirWay().append(this);
    const bool post = m_post;
    const QUrl target = m_target;
    const QByteArray form = m_form;
    // The client is the owner: one whose context has gone before a connection was free sends nothing.
    const auto send = [this, post, target, form, maxBytes](QNetworkAccessManager &manager) {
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
        // Attached before finished is connected, so finish can always find the body with
        // ReplyBody::of.
        ReplyBody::attach(reply, maxBytes);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
        return reply;
    };
    NetworkLane::of(lane).start(this, target, send,
                                NetworkLane::Sender{NetworkLane::Precedence::Ordinary, pressUnderway});
}

void HttpClient::finish(QNetworkReply *reply)
{
    // A callback may delete the context, and this client with it: the reply, still inside its own
    // finished signal, must outlive that, and so must the callback that runs. Nothing of this object
    // is touched once a callback has been called.
    reply->setParent(nullptr);
    // Deferred because this runs inside the reply's own finished signal.
    reply->deleteLater();
    m_onItsWay = false;
    const JsonReply onJson = std::move(m_onJson);
    const RawSuccess onRaw = std::move(m_onRaw);
    const Failure onFailure = std::move(m_onFailure);
    // Deferred like the reply; the callbacks were moved into locals first, so they outlive the
    // client if a callback deletes the context.
    deleteLater();

    const QString address = Logging::addressForLog(reply->url());
    ReplyBody *body = ReplyBody::of(reply);
    // The rest of the body is read before judging, so isTooLarge and take cover all of it.
    body->readRest();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any 2xx status succeeds here, where HttpRequest accepts only 200.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299 || body->isTooLarge()) {
        QString error = Logging::networkErrorKind(reply->error());
        // The cap is reported before the deadline. A bare status is reported only when the
        // transport gave no error of its own.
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
    // Raw callers get the bytes whatever their type; no JSON is parsed for them.
    if (onRaw) {
        onRaw(bytes);
        return;
    }
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // Other content types are never parsed, so like text that does not parse into a Record they
    // fail as "unreadable reply".
    const std::optional<Record> json = isJsonContentType(contentType) ? Record::fromJsonText(bytes)
                                                                      : std::nullopt;
    if (!json) {
        qCInfo(lcNet) << "unreadable reply of type" << contentType << "from" << address;
        if (onFailure)
            onFailure(QStringLiteral("unreadable reply"));
        return;
    }
    // Only replies that parsed are logged.
    Logging::logReply(reply->url().path(), bytes);
    if (onJson)
        onJson(*json);
}
