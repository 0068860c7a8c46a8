/*
 * Runs a local HTTP test server. Each incoming request is copied into a RecordedRequest (method,
 * path without leading slashes, query, headers, body, and parsed form fields or uploaded files)
 * and appended to the log, and replyFor picks a FakeReply for it. The reply is then parked in the
 * hold list for its path, sent later by a single-shot timer tied to the socket, or passed straight
 * to answer. answer writes it as one of four shapes: a dropped connection, raw bytes, a chunked
 * body that never ends, or a full response with Content-Length. FakeReply's builders and chainable
 * setters fill the fields answer reads, and forRange turns a media reply into a 206 or 416 before
 * it is stored or sent.
 */
#include "FakeHttpServer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Strips every leading slash, so "//a/b", "/a/b" and "a/b" all key the same tables; inner and
// trailing slashes stay.
QString normalisedPath(const QString &path)
{
    QString result = path;
    while (result.startsWith(QLatin1Char('/')))
        result.remove(0, 1);
    return result;
}

// Any enum value not listed is recorded as "UNKNOWN".
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// Only the listed codes get their phrase; any other, say 418, goes out as "418 Status", and
// httpStatus uses the same text as its body.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Splits "value; key=val; key2="quoted; val"" into the leading value and its parameters. Keys are
// lower-cased; quoted values lose their quotes and backslash escapes.
QList<QPair<QByteArray, QByteArray>> headerParameters(const QByteArray &header, QByteArray *leading)
{
    // The first pass splits on semicolons outside quotes. Inside quotes a backslash copies the
    // next byte and is itself dropped, while the quote marks stay in the piece for the second pass
    // to strip. Example: `form-data; name="a;b"` gives the pieces "form-data" and `name="a;b"`.
    QList<QByteArray> pieces;
    QByteArray current;
    bool quoted = false;
    for (int i = 0; i < header.size(); ++i) {
        const char c = header.at(i);
        if (quoted && c == '\\' && i + 1 < header.size()) {
            current += header.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted) {
            pieces.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    // The last piece is appended even when empty, so an empty header yields an empty leading value
    // and no parameters.
    pieces.append(current.trimmed());

    if (leading)
        *leading = pieces.value(0);
    QList<QPair<QByteArray, QByteArray>> parameters;
    // Pieces without '=' are skipped; the key is lower-cased, but the value keeps its case and
    // loses only one surrounding pair of quotes.
    for (int i = 1; i < pieces.size(); ++i) {
        const int equals = pieces[i].indexOf('=');
        if (equals < 0)
            continue;
        QByteArray value = pieces[i].mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        parameters.append({pieces[i].left(equals).trimmed().toLower(), value});
    }
    return parameters;
}

// The first match wins; an absent key returns an empty array, the same as an empty value.
QByteArray parameter(const QList<QPair<QByteArray, QByteArray>> &parameters, const QByteArray &key)
{
    for (const auto &[name, value] : parameters) {
        if (name == key)
            return value;
    }
    return {};
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Form fields are searched before the query, so a POST with "id" in both its body and its URL
// returns the body's value.
QString RecordedRequest::field(const QString &name) const
{
    for (const auto &[key, value] : form) {
        if (key == name)
            return value;
    }
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// Duplicate names are kept, once per occurrence.
QStringList RecordedRequest::fieldNames() const
{
    QStringList names;
    for (const auto &entry : form)
        names.append(entry.first);
    for (const auto &item : query.queryItems())
        names.append(item.first);
    return names;
}

FakeReply FakeReply::json(const QJsonObject &object)
{
    return json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeReply FakeReply::json(const QByteArray &text)
{
    FakeReply reply;
    reply.body = text;
    return reply;
}

// STATUS is sent as a string, so the default status 0 becomes "0".
FakeReply FakeReply::envelope(const QJsonValue &result, int status)
{
    return json(QJsonObject{{"STATUS", QString::number(status)},
                            {"result", result},
                            {"ERRCODE", "0"},
                            {"ERRMSG", ""}});
}

FakeReply FakeReply::failure(int status, const QString &errmsg, int errcode)
{
    return json(QJsonObject{{"STATUS", QString::number(status)},
                            {"result", QJsonArray()},
                            {"ERRCODE", QString::number(errcode)},
                            {"ERRMSG", errmsg}});
}

// The body is the reason phrase, e.g. 404 gives the plain-text body "Not Found" with
// Content-Length 9.
FakeReply FakeReply::httpStatus(int code)
{
    FakeReply reply;
    reply.status = code;
    reply.contentType = "text/plain";
    reply.body = reasonPhrase(code);
    return reply;
}

FakeReply FakeReply::dropped()
{
    FakeReply reply;
    reply.drop = true;
    return reply;
}

FakeReply FakeReply::rawBytes(const QByteArray &bytes)
{
    FakeReply reply;
    reply.raw = true;
    reply.body = bytes;
    return reply;
}

// The body "[" supplies the byte that answer repeats in every chunk.
FakeReply FakeReply::trickle(int everyMs)
{
    FakeReply reply;
    reply.body = "[";
    reply.trickleMs = everyMs;
    return reply;
}

// Each setter returns the reply itself so calls chain, e.g.
// FakeReply::json(x).delayed(500).keptOpen().
FakeReply &FakeReply::delayed(int ms)
{
    delayMs = ms;
    return *this;
}

FakeReply &FakeReply::withContentType(const QByteArray &type)
{
    contentType = type;
    return *this;
}

FakeReply &FakeReply::keptOpen()
{
    keepOpen = true;
    return *this;
}

FakeHttpServer::FakeHttpServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
    // Registering the type lets RecordedRequest travel through queued signal connections.
    qRegisterMetaType<RecordedRequest>();
}

// Port 0 asks the system for a free port; listen returns the port actually bound, or 0 on failure.
bool FakeHttpServer::start(quint16 port)
{
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QUrl FakeHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

QString FakeHttpServer::url(const QString &path) const
{
    return baseUrl().toString() + normalisedPath(path);
}

void FakeHttpServer::setReply(const QString &path, const FakeReply &reply)
{
    // replyFor checks handlers before steady replies, so a handler left on the path would hide the
    // new reply; queued replies are left alone.
    m_handlers.remove(normalisedPath(path));
    m_steady.insert(normalisedPath(path), reply);
}

void FakeHttpServer::enqueueReply(const QString &path, const FakeReply &reply)
{
    // Queued replies are consumed one per request, ahead of any handler or steady reply for the
    // path.
    m_queued[normalisedPath(path)].enqueue(reply);
}

void FakeHttpServer::setHandler(const QString &path, Handler handler)
{
    // The mirror of setReply: a steady reply is dropped so that tables never hold both for one
    // path.
    m_steady.remove(normalisedPath(path));
    m_handlers.insert(normalisedPath(path), std::move(handler));
}

void FakeHttpServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

QList<RecordedRequest> FakeHttpServer::requests(const QString &path) const
{
    // The path is normalised the same way, so "/x" and "x" find the same requests.
    const QString wanted = normalisedPath(path);
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_requests) {
        if (request.path == wanted)
            matching.append(request);
    }
    return matching;
}

int FakeHttpServer::requestCount(const QString &path) const
{
    return requests(path).size();
}

QList<QPair<QString, QString>> FakeHttpServer::parseUrlEncoded(const QByteArray &body)
{
    // QUrlQuery would neither keep '+' apart from "%2B" nor promise the order, so decode by hand.
    const auto decode = [](QByteArray text) {
        // '+' becomes a space before percent-decoding, so an encoded "%2B" survives as '+'.
        // Example: "a=1+2&&b=%2B&c" gives ("a","1 2"), ("b","+"), ("c",""), with the empty pair
        // skipped.
        text.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
    };
    QList<QPair<QString, QString>> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const int equals = pair.indexOf('=');
        if (equals < 0)
            fields.append({decode(pair), QString()});
        else
            fields.append({decode(pair.left(equals)), decode(pair.mid(equals + 1))});
    }
    return fields;
}

void FakeHttpServer::parseMultipart(const QByteArray &body, const QByteArray &contentType,
                                    QList<QPair<QString, QString>> *form, QList<UploadedFile> *files)
{
    // Without a boundary parameter nothing is parsed and both lists stay as they were.
    const QByteArray boundary = parameter(headerParameters(contentType, nullptr), "boundary");
    if (boundary.isEmpty())
        return;
    // For boundary "xyz" the first delimiter is "--xyz", and each later one is "\r\n--xyz",
    // because the CRLF before a delimiter belongs to it and not to the part's content.
    const QByteArray delimiter = "--" + boundary;
    const QByteArray nextDelimiter = "\r\n" + delimiter;

    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            break; // closing delimiter
        const qsizetype partStart = body.indexOf("\r\n", position);
        if (partStart < 0)
            break;
        const qsizetype partEnd = body.indexOf(nextDelimiter, partStart + 2);
        if (partEnd < 0)
            break; // truncated body: keep what was complete
        const QByteArray part = body.mid(partStart + 2, partEnd - partStart - 2);
        // partEnd + 2 lands on the "--" of the next delimiter, which the loop then steps over.
        position = partEnd + 2;

        // A part with no blank line is all headers and has empty content.
        const qsizetype headerEnd = part.indexOf("\r\n\r\n");
        const QByteArray headerBlock = headerEnd < 0 ? part : part.left(headerEnd);
        const QByteArray content = headerEnd < 0 ? QByteArray() : part.mid(headerEnd + 4);

        QList<QPair<QByteArray, QByteArray>> disposition;
        QByteArray partType;
        // Splitting on '\n' leaves a '\r' at each line's end, which trimmed() removes.
        for (const QByteArray &line : headerBlock.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition")
                disposition = headerParameters(value, nullptr);
            else if (name == "content-type")
                partType = value;
        }

        const QString name = QString::fromUtf8(parameter(disposition, "name"));
        QByteArray fileName = parameter(disposition, "filename");
        const QByteArray extended = parameter(disposition, "filename*");
        if (!extended.isEmpty()) {
            // RFC 5987: charset'language'percent-encoded
            const qsizetype quote = extended.lastIndexOf('\'');
            fileName = QByteArray::fromPercentEncoding(extended.mid(quote + 1));
        }
        // Any parameter beginning with "filename", even an empty filename="", makes the part a
        // file.
        bool isFile = false;
        for (const auto &entry : disposition)
            isFile = isFile || entry.first.startsWith("filename");

        // A null form or files pointer discards that kind of part.
        if (isFile && files)
            files->append({name, QString::fromUtf8(fileName), partType, content});
        else if (!isFile && form)
            form->append({name, QString::fromUtf8(content)});
    }
}

// Always returns true, so every request is answered from the tables here.
bool FakeHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = normalisedPath(request.url().path());
    recorded.query = request.query();
    recorded.headers = request.headers();
    recorded.body = request.body();
    recorded.contentType = recorded.header("Content-Type");
    // The type is compared without parameters and in lower case: "Multipart/Form-Data; boundary=x"
    // becomes "multipart/form-data".
    const QByteArray mimeType = recorded.contentType.split(';').first().trimmed().toLower();
    if (mimeType == "application/x-www-form-urlencoded")
        recorded.form = parseUrlEncoded(recorded.body);
    else if (mimeType == "multipart/form-data")
        parseMultipart(recorded.body, recorded.contentType, &recorded.form, &recorded.files);

    // The request is logged before the reply is chosen, so a handler calling requestCount already
    // counts it, and held, delayed or dropped requests are all recorded.
    m_requests.append(recorded);
    FakeReply reply = replyFor(recorded);
    // The range is applied now, so a held or delayed reply already carries its 206 or 416 form.
    if (reply.acceptsRanges)
        reply = reply.forRange(recorded.header("Range"));
    // Emitted before any answer is written, including for held requests.
    emit requestReceived(recorded);

    // Only an explicit "Connection: close" closes the socket after a normal answer; anything else
    // keeps it alive.
    const bool closeAfter = recorded.header("Connection").toLower() == "close";
    // The reply is fixed before holding: a queued reply is consumed now, not at release.
    if (const auto held = m_held.find(recorded.path); held != m_held.end()) {
        held->append(Held{socket, reply, closeAfter, recorded});
        return true;
    }
    if (reply.delayMs <= 0) {
        answer(socket, reply, closeAfter, recorded);
    } else {
        // Bound to the socket: if the client has gone and the socket was deleted, nothing fires.
        QPointer<QTcpSocket> guarded(socket);
        QPointer<FakeHttpServer> server(this);
        QTimer::singleShot(reply.delayMs, socket, [server, guarded, reply, closeAfter, recorded] {
            if (server && guarded && guarded->state() == QAbstractSocket::ConnectedState)
                server->answer(guarded, reply, closeAfter, recorded);
        });
    }
    return true;
}

void FakeHttpServer::hold(const QString &path)
{
    // operator[] creates an empty entry that marks the path held; holding it again keeps what
    // already waits.
    m_held[normalisedPath(path)];
}

int FakeHttpServer::release(const QString &path, bool keepHolding)
{
    const QString key = normalisedPath(path);
    // The waiting list is copied and reset before any answer is written, so code reacting to
    // answered that touches this path works on the new list, not the one being walked.
    const QList<Held> waiting = m_held.value(key);
    if (keepHolding)
        m_held[key].clear();
    else
        m_held.remove(key);
    int answered = 0;
    for (const Held &held : waiting) {
        // Requests whose socket has gone or disconnected are dropped without an answer and are not
        // counted.
        if (held.socket && held.socket->state() == QAbstractSocket::ConnectedState) {
            answer(held.socket, held.reply, held.closeAfter, held.request);
            ++answered;
        }
    }
    return answered;
}

bool FakeHttpServer::releaseOldest(const QString &path)
{
    return releaseOldest(path, [](const RecordedRequest &) { return true; });
}

bool FakeHttpServer::releaseOldest(const QString &path, const std::function<bool(const RecordedRequest &)> &which)
{
    const auto waiting = m_held.find(normalisedPath(path));
    if (waiting == m_held.end())
        return false;
    // Dead entries passed on the way are purged; live ones that `which` rejects stay in place.
    for (auto it = waiting->begin(); it != waiting->end();) {
        if (!it->socket || it->socket->state() != QAbstractSocket::ConnectedState) {
            it = waiting->erase(it);
            continue;
        }
        if (!which(it->request)) {
            ++it;
            continue;
        }
        const Held held = *it;
        // The entry is erased before answering, so a hold or release triggered by answered never
        // sees it.
        waiting->erase(it);
        answer(held.socket, held.reply, held.closeAfter, held.request);
        return true;
    }
    return false;
}

void FakeHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    // Not reached (handleRequest answers everything), but a socket must never be left hanging.
    answer(socket, FakeReply::httpStatus(404), true, RecordedRequest());
}

FakeReply FakeReply::media(const QByteArray &bytes, const QByteArray &contentType)
{
    FakeReply reply;
    reply.contentType = contentType;
    reply.body = bytes;
    reply.acceptsRanges = true;
    return reply;
}

FakeReply FakeReply::forRange(const QByteArray &rangeHeader) const
{
    // One range of the form "bytes=first-[last]" or "bytes=-suffix"; anything else gets the whole body.
    const QByteArray byteRange = rangeHeader.trimmed();
    if (status != 200 || !byteRange.startsWith("bytes=") || byteRange.contains(','))
        return *this;
    const QByteArray range = byteRange.mid(6);
    const int dash = range.indexOf('-');
    if (dash < 0)
        return *this;
    const qint64 size = body.size();
    bool okFirst = false, okLast = false;
    qint64 first = range.left(dash).toLongLong(&okFirst);
    qint64 last = range.mid(dash + 1).toLongLong(&okLast);
    // "bytes=-20" on a 10-byte body starts at 0 and returns all of it; "bytes=-" parses neither
    // number and falls to the unchanged reply.
    if (!okFirst && okLast) {          // the last `last` bytes
        first = std::max<qint64>(0, size - last);
        last = size - 1;
    } else if (okFirst && !okLast) {   // from first to the end
        last = size - 1;
    } else if (!okFirst) {
        return *this;
    }
    FakeReply partial = *this;
    if (first >= size || first > last) {
        partial.status = 416;
        partial.body.clear();
        partial.extraHeaders.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        return partial;
    }
    last = std::min(last, size - 1);
    partial.status = 206;
    partial.body = body.mid(first, last - first + 1);
    partial.extraHeaders.append({"Content-Range", "bytes " + QByteArray::number(first) + '-'
                                                      + QByteArray::number(last) + '/' + QByteArray::number(size)});
    return partial;
}

FakeReply FakeHttpServer::replyFor(const RecordedRequest &request)
{
    // A queue emptied by earlier requests stays in the table but is treated as absent.
    const auto queued = m_queued.find(request.path);
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->dequeue();
    if (const auto handler = m_handlers.constFind(request.path); handler != m_handlers.constEnd())
        return (*handler)(request);
    if (const auto steady = m_steady.constFind(request.path); steady != m_steady.constEnd())
        return *steady;
    if (m_fallback)
        return m_fallback(request);
    return FakeReply::httpStatus(404);
}

// Every branch emits answered once the bytes are handed to the socket or the close is begun.
void FakeHttpServer::answer(QTcpSocket *socket, const FakeReply &reply, bool closeAfter,
                            const RecordedRequest &request)
{
    if (reply.drop) {
        socket->disconnectFromHost();
        emit answered(request);
        return;
    }
    if (reply.raw) {
        // Closing is what makes a truncated answer visible; disconnectFromHost flushes first.
        socket->write(reply.body);
        if (!reply.keepOpen)
            socket->disconnectFromHost();
        emit answered(request);
        return;
    }
    // The headers carry no Content-Length, and the terminating zero-size chunk is never sent, so
    // the body never ends. Each chunk "1\r\n<byte>\r\n" holds one byte, a space when the body is
    // empty. The first chunk is written at once so the client sees the answer start.
    if (reply.trickleMs > 0) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType
                      + "\r\nTransfer-Encoding: chunked\r\n\r\n");
        // A child of the socket: it stops when the client closes the connection.
        auto *drip = new QTimer(socket);
        const QByteArray chunk = "1\r\n" + (reply.body.isEmpty() ? QByteArray(" ") : reply.body.left(1)) + "\r\n";
        QObject::connect(drip, &QTimer::timeout, socket, [socket, chunk] {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(chunk);
        });
        socket->write(chunk);
        drip->start(reply.trickleMs);
        emit answered(request);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status)
            + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    // Content-Length always follows the body, so a 416 with its cleared body sends 0.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (reply.acceptsRanges)
        head += "Accept-Ranges: bytes\r\n";
    for (const auto &header : reply.extraHeaders)
        head += header.first + ": " + header.second + "\r\n";
    // The Connection header states what happens next: the socket closes only when closeAfter is
    // set.
    head += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";
    socket->write(head + reply.body);
    if (closeAfter)
        socket->disconnectFromHost();
    emit answered(request);
}
