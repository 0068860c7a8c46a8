#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// Requests travel in lanes, each with connections of its own. Qt opens at most six connections to a
// host per access manager, and a request that finds them all busy waits for one: were pictures and
// downloads on the service's connections, ten thumbnails from a host that sends a byte a second
// would hold every school request back for as long as they last. So the school service's requests
// (and the few small ones of the second client) have a lane, pictures have one and downloads (files,
// courseware, voice notes) have one.
//
// Within a lane a request waits for a free connection here, not inside Qt: it reaches the network
// only when one of its host's connections is free for it, so everything that times a request (its
// deadline, the inactivity time-out) counts from when it is on its way, never the time it spent
// waiting behind others. Those others are each bounded by their own deadlines, so the wait ends.
// Low-priority requests (pictures fetched ahead of need) wait behind every normal one.
class NetworkLane : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Service, Pictures, Downloads };
    enum class Priority { Normal, Low };
    // Qt's own number of connections per host and access manager.
    static constexpr int kConnectionsPerHost = 6;

    using Send = std::function<QNetworkReply *(QNetworkAccessManager &manager)>;

    static NetworkLane &of(Kind kind);

    // Calls send, now or when a connection to url's host is free, with the lane's access manager;
    // send makes the reply and wires it (or returns nullptr when there is nothing to send any more).
    // A start whose owner has gone by its turn is dropped unsent.
    void start(QObject *owner, const QUrl &url, Send send, Priority priority = Priority::Normal);

    // Requests of this lane on the network, and waiting for a connection, to url's host.
    int runningFor(const QUrl &url) const;
    int waitingFor(const QUrl &url) const;

private:
    struct Waiting
    {
        QPointer<QObject> owner;
        Send send;
        Priority priority;
    };

    explicit NetworkLane(Kind kind);
    QNetworkAccessManager &manager();
    static QString hostKey(const QUrl &url);
    // True when a reply went out (and took a connection).
    bool launch(const QString &host, const Send &send);
    void release(QNetworkReply *reply, const QString &host);
    void startWaiting(const QString &host);

    Kind m_kind;
    QNetworkAccessManager *m_manager = nullptr;
    QHash<QString, int> m_running;
    QHash<QString, QList<Waiting>> m_waiting;
    QSet<QNetworkReply *> m_replies;
};
