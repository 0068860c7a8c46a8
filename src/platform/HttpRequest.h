#pragma once

#include "platform/NetworkLane.h"
#include "platform/ReplyBody.h"
#include "platform/UserAction.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <type_traits>

class HttpRequest;
class QNetworkAccessManager;

// The receiver of a request's state changes. Every reply of an object goes to this one callback,
// which tells its requests apart by their tags.
class RequestResponder
{
public:
    virtual ~RequestResponder() = default;
    virtual void handleRequest(HttpRequest &request) = 0;
};

// One HTTP request in the school service's convention: form fields sent in the order they are added,
// a value that is absent (a null QString) left out and an empty one sent, multipart once a file is
// attached (its parts keep the order in which fields and files were added), the client's User-Agent,
// a 120 s time-out and no retry. Only HTTP 200 succeeds. A body larger than its cap (a JSON reply's,
// unless set) is not read: the request fails as a transport failure.
//
// The time-out bounds the whole request, from the moment it is on its way to the last byte, not only a
// silence: a server that trickles its answer fails the request at the time-out all the same. A request
// that waits for a free connection (see NetworkLane) starts its time-out when it gets one. The
// service's requests have connections of their own, so pictures and downloads never hold them up;
// a request whose body goes to a file travels with the downloads. Among the service's requests the
// check-in, the latest press and the poll have their turn first.
//
// The request is a child of its responder: when the responder goes away the request is aborted with
// it, and no state change reaches it afterwards. A request deletes itself after its last state.
//
// One press sends one request: a request sent while the user's press or key is being handled (see
// UserAction) is held back when its responder's latest request of the same method, address and tag
// is still on its way with the same fields and files and came from another press: a double click, a
// bouncing button or Enter pressed twice would do the same thing twice. A held-back request is
// dropped without a word; its responder hears nothing of it. What the program sends by itself (a
// screen appearing, a list paging, a reply's follow-up) is never held back, nor is a request set
// repeatable.
//
// The second press of a pair (see PressTarget) is the first one again: a request it sends, by itself
// or through what it set going, is held back while the first press's request of the same method,
// address, tag and fields is on its way, whatever the bytes of its files (a multipart boundary, a
// picture encoded again), and it cancels none of the first press's requests. One that asks for
// something else goes. Set repeatable, a request is sent on every press.
class HttpRequest : public QObject
{
    Q_OBJECT
public:
    enum class State { Created, Sending, Receiving, Succeeded, Failed, Cancelled, Redirected };
    enum class Method { Get, Post };

    static constexpr int kDefaultTimeoutMs = 120000;
    // A body that goes to a file is a download (a handout, courseware) of up to a few hundred
    // megabytes, which a slow network takes minutes over: its whole deadline is longer, unless a
    // time-out is set. Silences within it are still bounded by the time-out.
    static constexpr int kDownloadDeadlineMs = 10 * 60 * 1000;
    static constexpr qint64 kDefaultMaxBodyBytes = ReplyBody::kJsonMaxBytes;
    static QByteArray userAgent();

    template <typename T>
    static HttpRequest *post(T *responder, const QString &url)
    {
        static_assert(std::is_base_of_v<QObject, T> && std::is_base_of_v<RequestResponder, T>,
                      "a responder is a QObject that implements RequestResponder");
        return new HttpRequest(responder, responder, Method::Post, url);
    }
    template <typename T>
    static HttpRequest *get(T *responder, const QString &url)
    {
        static_assert(std::is_base_of_v<QObject, T> && std::is_base_of_v<RequestResponder, T>,
                      "a responder is a QObject that implements RequestResponder");
        return new HttpRequest(responder, responder, Method::Get, url);
    }

    ~HttpRequest() override;

    HttpRequest &param(const QString &name, const QString &value);
    HttpRequest &param(const QString &name, const char *value) { return param(name, QString::fromUtf8(value)); }
    HttpRequest &param(const QString &name, int value) { return param(name, QString::number(value)); }
    HttpRequest &header(const QByteArray &name, const QString &value);
    // A header that tells the server who the user is. It must never reach another server, so the
    // request then follows a redirect only within its own origin (scheme, host and port); one that
    // leads elsewhere fails the request.
    HttpRequest &credentialHeader(const QByteArray &name, const QString &value);
    HttpRequest &file(const QString &field, const QByteArray &bytes, const QString &fileName,
                      const QString &contentType);
    HttpRequest &setTag(int tag);
    // The request's deadline, and the longest silence within it.
    HttpRequest &setTimeout(int ms);
    HttpRequest &setMaxBodyBytes(qint64 bytes);
    // The body goes into sink as it arrives instead of into body(). The sink is not owned and must
    // stay open until the request's last state; a sink that refuses bytes fails the request.
    HttpRequest &saveBodyTo(QIODevice *sink);
    // Sent on every press, even while the same request of the same responder is on its way.
    HttpRequest &setRepeatable(bool repeatable = true);
    // Whose turn it is when the school's connections are busy (see NetworkLane): a request sent
    // during the latest press takes the connections kept for that press by that alone.
    HttpRequest &setPrecedence(NetworkLane::Precedence precedence);

    void send();
    void cancel();

    int tag() const { return m_tag; }
    State state() const { return m_state; }
    bool succeeded() const { return m_state == State::Succeeded; }
    bool failed() const { return m_state == State::Failed; }
    QUrl url() const { return m_url; }
    Method method() const { return m_method; }
    const QList<QPair<QString, QString>> &fields() const { return m_fields; }
    QString field(const QString &name) const;
    int httpStatus() const { return m_httpStatus; }
    QByteArray body() const { return m_body; }
    QString errorText() const { return m_errorText; }
    bool timedOut() const { return m_timedOut; }
    bool bodyTooLarge() const { return m_bodyTooLarge; }

    // The exact url-encoded form body of the fields (also the query of a GET).
    static QByteArray encodeForm(const QList<QPair<QString, QString>> &fields);
    // Aborts every request that owner has in flight; its responder hears Cancelled.
    static void cancelAllOf(QObject *owner);
    // Whether owner has a request with that tag that has not reached its last state (one held back
    // has none to reach). For waiting on an answer: a second press needs no guard of its own.
    static bool hasPending(const QObject *owner, int tag);

private:
    HttpRequest(QObject *owner, RequestResponder *responder, Method method, const QString &url);

    struct FilePart
    {
        QString field;
        QByteArray bytes;
        QString fileName;
        QString contentType;
        qsizetype fieldsBefore = 0; // where the part goes among the fields

        bool operator==(const FilePart &) const = default;
    };

    // False when the responder has deleted this request (or itself) on hearing the state.
    [[nodiscard]] bool setState(State state);
    // Makes the reply once a connection is free for it; nullptr when it was cancelled meanwhile.
    QNetworkReply *startReply(QNetworkAccessManager &manager, const QUrl &url);
    void onFinished();
    void detachReply();
    bool isOnItsWay() const;
    // Whether this request, sent now, would repeat the one of another press still on its way.
    bool repeatsAnotherPress(quint64 press) const;
    // Whether the first press of the pair that activation repeats has this request (the same fields,
    // whatever the files' bytes) on its way.
    bool repeatsFirstOfPair(UserAction::Activation activation) const;

    RequestResponder *m_responder;
    Method m_method;
    QUrl m_url;
    QList<QPair<QString, QString>> m_fields;
    QList<QPair<QByteArray, QString>> m_headers;
    QList<FilePart> m_files;
    int m_tag = 0;
    int m_timeoutMs = kDefaultTimeoutMs;
    bool m_timeoutSet = false;
    qint64 m_maxBodyBytes = kDefaultMaxBodyBytes;
    QPointer<QIODevice> m_sink;
    bool m_sameOriginOnly = false;
    State m_state = State::Created;
    QPointer<QNetworkReply> m_reply;
    int m_httpStatus = 0;
    QByteArray m_body;
    QString m_errorText;
    bool m_timedOut = false;
    bool m_bodyTooLarge = false;
    bool m_sent = false;
    bool m_repeatable = false;
    NetworkLane::Precedence m_precedence = NetworkLane::Precedence::Ordinary;
    bool m_heldBack = false;
    quint64 m_sequence = 0;   // the order in which requests went out
    quint64 m_press = 0;      // the press that sent it (UserAction), 0 when none
    quint64 m_activation = 0; // the activation that sent it (UserAction), 0 when none
};
