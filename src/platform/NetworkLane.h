#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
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
//
// Waiting requests go by rank, and in the order they came within a rank. In the pictures' and the
// downloads' lanes low-priority requests (pictures fetched ahead of need) wait behind every normal
// one. The service's lane goes by who sends (see Sender and kServiceLimits), since a slow school must
// not hold up what cannot wait, and requests already on the network are never stopped for anyone:
// - what the user just pressed for is what they look at: each host has connections of the lane's own
//   that only the latest press may take, so neither the program's own slow requests nor earlier
//   presses' can be what it waits behind. Only when six requests of earlier presses still hold those
//   does it wait, for them or for a shared one in turn with the ordinary requests;
// - of the shared connections the check-in, with a window of a minute or two, always finds one, the
//   poll has one that ordinary requests never take, and everything else shares the rest.
class NetworkLane : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Service, Pictures, Downloads };
    enum class Priority { Normal, Low };
    // What a service request's sender may ask for. A request sent while a press is handled, the
    // latest press that sent one, may take the latest press's connections by that alone; once a newer
    // press has sent one, its requests that still wait are ordinary ones.
    enum class Precedence { Urgent, Periodic, Ordinary };
    struct Sender
    {
        Precedence precedence = Precedence::Ordinary;
        quint64 press = 0;   // the press it was sent in (UserAction), 0 for the program's own work
    };
    // Qt's own number of connections per host and access manager.
    static constexpr int kConnectionsPerHost = 6;

    using Send = std::function<QNetworkReply *(QNetworkAccessManager &manager)>;

    static NetworkLane &of(Kind kind);

    // Calls send, now or when a connection to url's host is free, with the lane's access manager;
    // send makes the reply and wires it (or returns nullptr when there is nothing to send any more).
    // A start whose owner has gone by its turn is dropped unsent.
    void start(QObject *owner, const QUrl &url, Send send, Priority priority = Priority::Normal);
    // The same, ranked by its sender in the service's lane (elsewhere as a normal request).
    void start(QObject *owner, const QUrl &url, Send send, const Sender &sender);

    // Requests of this lane on the network, and waiting for a connection, to url's host.
    int runningFor(const QUrl &url) const;
    int waitingFor(const QUrl &url) const;

private:
    // Highest first, the order in which waiting requests take a freed connection.
    enum Rank { Urgent, LatestPress, Periodic, Ordinary, AheadOfNeed, kRanks };
    // Which of the lane's connections a request went out on.
    enum class Pool { Shared, Presses };
    using Limits = std::array<int, kRanks>;
    using Counts = std::array<int, kRanks>;

    struct Waiting
    {
        QPointer<QObject> owner;
        Send send;
        Priority priority;
        Sender sender;
    };
    struct Running
    {
        QString host;
        Pool pool;
        Rank rank;   // as counted on the shared connections
    };

    explicit NetworkLane(Kind kind);
    QNetworkAccessManager &manager(Pool pool);
    static QString hostKey(const QUrl &url);
    void enqueue(QObject *owner, const QUrl &url, Send send, Priority priority, const Sender &sender);
    Rank rankOf(const Waiting &waiting) const;
    // The rank a request takes on the shared connections: there the latest press waits its turn
    // among the ordinary ones, having connections of its own.
    Rank sharedRankOf(const Waiting &waiting) const;
    // Whether a request of that rank may have one of the shared connections to host now.
    bool mayStartShared(const QString &host, Rank rank) const;
    bool pressConnectionFree(const QString &host) const;
    // Whether a request that waits would take a connection of that kind before one of that rank.
    bool waitsAhead(const QString &host, Pool pool, Rank rank) const;
    // True when a reply went out (and took a connection).
    bool launch(const QString &host, const Send &send, Pool pool, Rank rank);
    void release(QNetworkReply *reply);
    void startWaiting(const QString &host);

    Kind m_kind;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkAccessManager *m_pressManager = nullptr;
    // Per host, the requests on the shared connections by the rank they went out with, and the number
    // on the latest press's connections.
    QHash<QString, Counts> m_running;
    QHash<QString, int> m_runningForPresses;
    QHash<QString, QList<Waiting>> m_waiting;
    QHash<QNetworkReply *, Running> m_replies;
    // The latest press that sent a request on this lane.
    quint64 m_latestPress = 0;
};
