#pragma once

#include "platform/NetworkLane.h"
#include "platform/Record.h"
#include "platform/ReplyBody.h"
#include "platform/UserAction.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

// The second HTTP client: a GET with query parameters or a POST with form parameters to a full URL,
// with callbacks instead of a responder. Each call is its own client object, a child of context, so
// a closed screen never receives its reply. It sends no session header. A body larger than a JSON
// reply's cap is not read: the call fails.
//
// One press sends one call, as with HttpRequest: a call made while a press is being handled is held
// back (and returns nullptr, its callbacks never called) when the context's latest call of the same
// method and address is still on its way with the same parameters and came from another press. On the
// service's connections a call takes its turn by the same rule as HttpRequest's. The second press of a
// pair sends no call of the same method, address and parameters while its first press's is on its way,
// as with HttpRequest.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Params = QList<QPair<QString, QString>>;
    ~HttpClient() override;
    using JsonReply = std::function<void(const Record &reply)>;
    using RawSuccess = std::function<void(const QByteArray &body)>;
    // A few words on what went wrong, never the address.
    using Failure = std::function<void(const QString &error)>;

    // The reply is read as JSON when served as JSON, text, JavaScript or HTML; onReply hears every
    // reply that reads as a JSON object. onFailure hears transport failures (an HTTP status outside
    // 2xx among them) and replies that cannot be read. A callback may delete context.
    static HttpClient *get(QObject *context, const QString &url, const Params &params,
                           JsonReply onReply, Failure onFailure = {});
    static HttpClient *post(QObject *context, const QString &url, const Params &params,
                            JsonReply onReply, Failure onFailure = {});
    // Whether a second press sends its call again while the first is on its way.
    enum class OnSecondPress { HeldBack, SentAgain };

    // The body's bytes as they came, whatever their type; a body over maxBytes fails the call. A file
    // (a voice note) goes on the downloads' lane, never in the way of the service's requests.
    static HttpClient *getRaw(QObject *context, const QString &url, RawSuccess onSuccess,
                              Failure onFailure = {}, qint64 maxBytes = ReplyBody::kJsonMaxBytes,
                              NetworkLane::Kind lane = NetworkLane::Kind::Service,
                              OnSecondPress secondPress = OnSecondPress::HeldBack);

    static bool isJsonContentType(const QByteArray &contentType);

private:
    HttpClient(QObject *context, bool post, const QString &url, const Params &params);
    static HttpClient *make(QObject *context, bool post, const QString &url, const Params &params,
                            JsonReply onJson, RawSuccess onRaw, Failure onFailure,
                            qint64 maxBytes = ReplyBody::kJsonMaxBytes,
                            NetworkLane::Kind lane = NetworkLane::Kind::Service,
                            OnSecondPress secondPress = OnSecondPress::HeldBack);
    bool repeatsAnotherPress(quint64 press) const;
    bool repeatsFirstOfPair(UserAction::Activation activation) const;
    void start(qint64 maxBytes, NetworkLane::Kind lane, quint64 pressUnderway);
    void finish(QNetworkReply *reply);

    JsonReply m_onJson;
    RawSuccess m_onRaw;
    Failure m_onFailure;
    bool m_post;
    QUrl m_target;        // with the query of a GET
    QByteArray m_form;    // the body of a POST
    bool m_onItsWay = false;
    quint64 m_sequence = 0;
    quint64 m_press = 0;
    quint64 m_activation = 0;
};
