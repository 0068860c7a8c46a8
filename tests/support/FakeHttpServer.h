#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpSocket;

struct UploadedFile
{
    QString fieldName;
    QString fileName;
    QByteArray contentType;
    QByteArray bytes;
};

// One request as the client sent it. Everything is copied out of Qt's request object at once, because
// that object is reused for the next request on the same keep-alive connection.
struct RecordedRequest
{
    QByteArray method;                              // "GET", "POST", ...
    QString path;                                   // decoded, without the leading '/'
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;   // names and values as sent
    QByteArray body;
    QByteArray contentType;                         // the whole header value, parameters included
    QList<QPair<QString, QString>> form;            // urlencoded or multipart text fields, in order
    QList<UploadedFile> files;                      // multipart parts that carry a filename

    QByteArray header(const QByteArray &name) const;    // case-insensitive; first match, else empty
    QString field(const QString &name) const;           // first form field of that name, else query item
    QStringList fieldNames() const;                     // form fields in order, then query item names
};

struct FakeReply
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;    // answer after a delay, without blocking the event loop
    bool drop = false;  // close the connection without answering
    bool raw = false;   // write body as-is, then close (truncated or garbled HTTP)
    bool keepOpen = false;   // with raw: leave the connection open, an answer that never ends
    bool acceptsRanges = false;   // a media file: a Range request gets 206 and the asked bytes
    int trickleMs = 0;  // > 0: a chunked 200 whose body never ends, one byte (body's first) every trickleMs
    QList<QPair<QByteArray, QByteArray>> extraHeaders;

    static FakeReply json(const QJsonObject &object);
    static FakeReply json(const QByteArray &text);
    // The school service's envelope: {"STATUS":"<status>","result":...,"ERRCODE":"0","ERRMSG":""}.
    static FakeReply envelope(const QJsonValue &result, int status = 0);
    // {"STATUS":"<status>","result":[],"ERRCODE":"<errcode>","ERRMSG":"<errmsg>"}
    static FakeReply failure(int status, const QString &errmsg, int errcode = 0);
    static FakeReply httpStatus(int code);
    static FakeReply dropped();
    static FakeReply rawBytes(const QByteArray &bytes);
    // An answer that starts at once and never ends: a byte now and then, which no inactivity
    // time-out trips, until the client goes.
    static FakeReply trickle(int everyMs = 200);
    // A file served with Range support (206 with Content-Range, 416 when out of range).
    static FakeReply media(const QByteArray &bytes, const QByteArray &contentType = "video/mp4");
    // This reply as the answer to a request carrying the given Range header (empty: unchanged).
    FakeReply forRange(const QByteArray &rangeHeader) const;

    FakeReply &delayed(int ms);
    FakeReply &withContentType(const QByteArray &type);
    FakeReply &keptOpen();
};

// An HTTP server on 127.0.0.1 that records every request and answers from per-test tables.
//
// For a path, the first queued one-shot reply wins, then a handler, then a steady reply, then the
// fallback (404 by default). Paths are compared without the leading '/' and without the query.
//
// QNetworkAccessManager resends, once and on a fresh connection, a request whose connection closed
// before any byte of answer. So a dropped request is seen twice, and a single queued dropped() lets
// the resend through to the next reply: use setReply(), or queue two, to make the client fail.
class FakeHttpServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    using Handler = std::function<FakeReply(const RecordedRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);

    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;
    QString url(const QString &path) const;

    void setReply(const QString &path, const FakeReply &reply);
    void enqueueReply(const QString &path, const FakeReply &reply);
    void setHandler(const QString &path, Handler handler);
    void setFallback(Handler handler);

    // Requests to path are recorded as they come but answered only by release(path), in the order
    // they came: the test, not the machine's speed, decides which answer the client reads first.
    void hold(const QString &path);
    // Answers what waits for path, oldest first, and returns how many; the path stays held unless
    // `keepHolding` is false.
    int release(const QString &path, bool keepHolding = true);
    // Answers the oldest request that waits for path, if any, and keeps holding the rest.
    bool releaseOldest(const QString &path);
    // The same among the waiting requests that `which` picks: requests sent over several connections
    // reach the server in an order the machine decides, not the test.
    bool releaseOldest(const QString &path, const std::function<bool(const RecordedRequest &)> &which);

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString &path) const;
    int requestCount(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // The parsers, public so that other fakes and tests can reuse them.
    static QList<QPair<QString, QString>> parseUrlEncoded(const QByteArray &body);
    static void parseMultipart(const QByteArray &body, const QByteArray &contentType,
                               QList<QPair<QString, QString>> *form, QList<UploadedFile> *files);

signals:
    void requestReceived(const RecordedRequest &request);
    // The answer to that request has been written (or, for a dropped one, the connection closed): what
    // the client does with it comes after.
    void answered(const RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    FakeReply replyFor(const RecordedRequest &request);
    void answer(QTcpSocket *socket, const FakeReply &reply, bool closeAfter, const RecordedRequest &request);

    struct Held
    {
        QPointer<QTcpSocket> socket;
        FakeReply reply;
        bool closeAfter = false;
        RecordedRequest request;
    };

    quint16 m_port = 0;
    QHash<QString, QList<Held>> m_held;   // by path; a held path has an entry, perhaps empty
    QList<RecordedRequest> m_requests;
    QHash<QString, QQueue<FakeReply>> m_queued;
    QHash<QString, Handler> m_handlers;
    QHash<QString, FakeReply> m_steady;
    Handler m_fallback;
};

Q_DECLARE_METATYPE(RecordedRequest)
Q_DECLARE_METATYPE(FakeReply)
