#include "platform/HttpRequest.h"

#include "platform/Logging.h"
#include "platform/NetworkLane.h"
#include "platform/UserAction.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <algorithm>

namespace {
const char kUserAgentVersion[] = "0.6.0";

quint64 g_sentSoFar = 0;

// Every request sent and not yet gone, for the second press of a pair to look for its first press's.
QList<const HttpRequest *> &sentRequests()
{
    static QList<const HttpRequest *> all;
    return all;
}

// Multipart header values are quoted; a quote or a line break from a caller must not end them early.
QByteArray quotedHeaderValue(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (c == '"' || c == '\r' || c == '\n' || c == '\\')
            c = '_';
    }
    return '"' + bytes + '"';
}
} // namespace

QByteArray HttpRequest::userAgent()
{
    return QByteArray("quill/") + kUserAgentVersion;
}

HttpRequest::HttpRequest(QObject *owner, RequestResponder *responder, Method method, const QString &url)
    : QObject(owner), m_responder(responder), m_method(method), m_url(url)
{
    // The presses must be watched before the first one can be told from the program's own work.
    UserAction::install();
}

HttpRequest::~HttpRequest()
{
    sentRequests().removeOne(this);
    detachReply();
}

void HttpRequest::detachReply()
{
    if (!m_reply)
        return;
    // Aborting emits finished at once; disconnect first so a responder that is being destroyed
    // is never called back.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

HttpRequest &HttpRequest::param(const QString &name, const QString &value)
{
    if (!value.isNull())
        m_fields.append({name, value});
    return *this;
}

HttpRequest &HttpRequest::header(const QByteArray &name, const QString &value)
{
    m_headers.append({name, value});
    return *this;
}

HttpRequest &HttpRequest::credentialHeader(const QByteArray &name, const QString &value)
{
    m_sameOriginOnly = true;
    return header(name, value);
}

HttpRequest &HttpRequest::file(const QString &field, const QByteArray &bytes, const QString &fileName,
                               const QString &contentType)
{
    m_files.append({field, bytes, fileName, contentType, m_fields.size()});
    return *this;
}

HttpRequest &HttpRequest::setTag(int tag)
{
    m_tag = tag;
    return *this;
}

HttpRequest &HttpRequest::setTimeout(int ms)
{
    m_timeoutMs = ms;
    m_timeoutSet = true;
    return *this;
}

HttpRequest &HttpRequest::setMaxBodyBytes(qint64 bytes)
{
    m_maxBodyBytes = bytes;
    return *this;
}

HttpRequest &HttpRequest::saveBodyTo(QIODevice *sink)
{
    m_sink = sink;
    return *this;
}

HttpRequest &HttpRequest::setRepeatable(bool repeatable)
{
    m_repeatable = repeatable;
    return *this;
}

HttpRequest &HttpRequest::setPrecedence(NetworkLane::Precedence precedence)
{
    m_precedence = precedence;
    return *this;
}

QString HttpRequest::field(const QString &name) const
{
    for (const auto &field : m_fields) {
        if (field.first == name)
            return field.second;
    }
    return QString();
}

QByteArray HttpRequest::encodeForm(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &field : fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(QUrl::toPercentEncoding(field.first));
        body.append('=');
        body.append(QUrl::toPercentEncoding(field.second));
    }
    return body;
}

void HttpRequest::send()
{
    if (m_sent)
        return;
    m_sent = true;
    const quint64 press = UserAction::current();
    const UserAction::Activation activation = UserAction::activation();
    const bool repeat = !m_repeatable && (repeatsFirstOfPair(activation) || (press != 0 && repeatsAnotherPress(press)));
    if (repeat) {
        qCDebug(lcNet) << "request" << m_tag << "held back: the same one of another press is on its way";
        m_heldBack = true;
        m_responder = nullptr;
        deleteLater();
        return;
    }
    m_press = press;
    m_activation = activation.id;
    sentRequests().append(this);
    m_sequence = ++g_sentSoFar;
    if (!setState(State::Created))
        return;

    QUrl url = m_url;
    if (m_method == Method::Get && !m_fields.isEmpty()) {
        QUrlQuery query(url);
        const QByteArray encoded = encodeForm(m_fields);
        url.setQuery(query.isEmpty() ? QString::fromLatin1(encoded)
                                     : query.toString(QUrl::FullyEncoded) + u'&' + QString::fromLatin1(encoded),
                     QUrl::StrictMode);
    }
    // A body that goes to a file is a download: it travels apart from the service's requests.
    const NetworkLane::Kind lane = m_sink ? NetworkLane::Kind::Downloads : NetworkLane::Kind::Service;
    NetworkLane::of(lane).start(
        this, url, [this, url](QNetworkAccessManager &manager) { return startReply(manager, url); },
        NetworkLane::Sender{m_precedence, UserAction::underway()});
    qCDebug(lcNet) << "request" << m_tag << Logging::addressForLog(url);
    (void)setState(State::Sending);
}

QNetworkReply *HttpRequest::startReply(QNetworkAccessManager &manager, const QUrl &url)
{
    // Cancelled while it waited for a connection.
    if (m_state != State::Created && m_state != State::Sending)
        return nullptr;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setTransferTimeout(m_timeoutMs);
    if (m_sameOriginOnly)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &header : std::as_const(m_headers))
        request.setRawHeader(header.first, header.second.toUtf8());

    if (m_method == Method::Get) {
        m_reply = manager.get(request);
    } else if (m_files.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        m_reply = manager.post(request, encodeForm(m_fields));
    } else {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        const auto appendFile = [multipart](const FilePart &file) {
            QHttpPart part;
            part.setRawHeader("Content-Disposition", "form-data; name=" + quotedHeaderValue(file.field)
                                                         + "; filename=" + quotedHeaderValue(file.fileName));
            part.setRawHeader("Content-Type", file.contentType.toUtf8());
            part.setBody(file.bytes);
            multipart->append(part);
        };
        qsizetype nextFile = 0;
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            while (nextFile < m_files.size() && m_files[nextFile].fieldsBefore <= i)
                appendFile(m_files[nextFile++]);
            QHttpPart part;
            part.setRawHeader("Content-Disposition", "form-data; name=" + quotedHeaderValue(m_fields[i].first));
            part.setBody(m_fields[i].second.toUtf8());
            multipart->append(part);
        }
        while (nextFile < m_files.size())
            appendFile(m_files[nextFile++]);
        m_reply = manager.post(request, multipart);
        multipart->setParent(m_reply);
    }

    // First, so that a body over the cap is stopped before anyone hears of it.
    const int deadlineMs = m_sink && !m_timeoutSet ? kDownloadDeadlineMs : m_timeoutMs;
    ReplyBody::attach(m_reply, m_maxBodyBytes, m_sink, deadlineMs);
    connect(m_reply, &QNetworkReply::finished, this, &HttpRequest::onFinished);
    // A reply that has finished has nothing more to tell, even inside the signal that the cap
    // stopped it in.
    connect(m_reply, &QNetworkReply::redirected, this, [this] {
        if (m_reply)
            (void)setState(State::Redirected);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (m_reply && m_state != State::Receiving)
            (void)setState(State::Receiving);
    });
    return m_reply;
}

void HttpRequest::cancel()
{
    if (!m_sent || m_state == State::Succeeded || m_state == State::Failed || m_state == State::Cancelled)
        return;
    // The second press of a pair is the first one again: it does not take back what the first sent
    // (which the server may well have by now) only to send it once more.
    const UserAction::Activation activation = UserAction::activation();
    if (!m_repeatable && activation.repeats != 0 && activation.repeats == m_activation) {
        qCDebug(lcNet) << "request" << m_tag << "kept: the press that would cancel it repeats the one that sent it";
        return;
    }
    detachReply();
    if (setState(State::Cancelled))
        deleteLater();
}

bool HttpRequest::hasPending(const QObject *owner, int tag)
{
    if (!owner)
        return false;
    const auto requests = owner->findChildren<HttpRequest *>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(requests.cbegin(), requests.cend(), [tag](const HttpRequest *request) {
        const State state = request->state();
        return request->tag() == tag && !request->m_heldBack && state != State::Succeeded && state != State::Failed
               && state != State::Cancelled;
    });
}

bool HttpRequest::isOnItsWay() const
{
    return m_sent && !m_heldBack && m_state != State::Succeeded && m_state != State::Failed
           && m_state != State::Cancelled;
}

bool HttpRequest::repeatsAnotherPress(quint64 press) const
{
    const QObject *owner = parent();
    if (!owner)
        return false;
    // Only the latest of its kind counts: after "hot", "time", a press for "hot" again is no repeat,
    // and holding it back would leave "time" as the last answer.
    const HttpRequest *latest = nullptr;
    for (const HttpRequest *other : owner->findChildren<HttpRequest *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == this || !other->isOnItsWay() || other->m_tag != m_tag || other->m_method != m_method
            || other->m_url != m_url)
            continue;
        if (!latest || other->m_sequence > latest->m_sequence)
            latest = other;
    }
    // A press that sends the same request twice means it; only another press repeats it. What the
    // program asked for by itself (a list loading as the screen appears) is no answer to this press:
    // the student who presses 刷新 meanwhile wants the answer of the press.
    return latest && latest->m_press != 0 && latest->m_press != press && latest->m_fields == m_fields
           && latest->m_files == m_files;
}

bool HttpRequest::repeatsFirstOfPair(UserAction::Activation activation) const
{
    if (activation.repeats == 0)
        return false;
    // The same request, whatever its bytes (a multipart boundary, a picture encoded again) and whoever
    // sends it (the second press may have made its sender anew). One that asks for something else is
    // what the second press changed, as 下一讲 pressed twice asks for the lecture after next: it goes,
    // or the screen would show what it was not sent for.
    const QList<const HttpRequest *> &sent = sentRequests();
    return std::any_of(sent.cbegin(), sent.cend(), [this, activation](const HttpRequest *other) {
        return other->m_activation == activation.repeats && other->isOnItsWay() && other->m_tag == m_tag
               && other->m_method == m_method && other->m_url == m_url && other->m_fields == m_fields;
    });
}

void HttpRequest::cancelAllOf(QObject *owner)
{
    if (!owner)
        return;
    // A responder that hears Cancelled may delete itself and its other requests with it.
    QList<QPointer<HttpRequest>> requests;
    for (HttpRequest *request : owner->findChildren<HttpRequest *>(QString(), Qt::FindDirectChildrenOnly))
        requests.append(request);
    for (const QPointer<HttpRequest> &request : std::as_const(requests)) {
        if (request)
            request->cancel();
    }
}

void HttpRequest::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();

    m_httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ReplyBody *body = ReplyBody::of(reply);
    body->readRest();
    const QNetworkReply::NetworkError error = reply->error();
    m_bodyTooLarge = body->isTooLarge();
    // Only the cap, a sink that refused bytes, the deadline and the transfer time-out abort a reply
    // that is still attached.
    if (body->isPastDeadline()
        || (error == QNetworkReply::OperationCanceledError && !m_bodyTooLarge && !body->sinkFailed()))
        m_timedOut = true;
    bool succeeded = false;
    if (m_bodyTooLarge) {
        m_errorText = QStringLiteral("reply too large");
    } else if (body->sinkFailed()) {
        m_errorText = QStringLiteral("reply not stored");
    } else if (error == QNetworkReply::NoError && m_httpStatus == 200) {
        m_body = body->take();
        succeeded = true;
    } else if (m_timedOut) {
        m_errorText = QStringLiteral("timed out");
    } else if (error == QNetworkReply::NoError) {
        m_errorText = QStringLiteral("HTTP %1").arg(m_httpStatus); // a 2xx that is not 200
    } else {
        m_errorText = Logging::networkErrorKind(error);
    }
    if (!succeeded) {
        qCInfo(lcNet) << "request" << m_tag << "failed:" << m_errorText << "HTTP" << m_httpStatus
                      << Logging::addressForLog(reply->url());
    }
    if (setState(succeeded ? State::Succeeded : State::Failed))
        deleteLater();
}

bool HttpRequest::setState(State state)
{
    m_state = state;
    if (!m_responder)
        return true;
    const QPointer<HttpRequest> alive(this);
    const UserAction::Answering answering(m_press);
    m_responder->handleRequest(*this);
    return !alive.isNull();
}
