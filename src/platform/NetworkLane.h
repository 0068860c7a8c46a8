#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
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
// one. The service's lane ranks a request by who sends it (see Sender and kServiceLimits), since a
// slow school must not hold up what cannot wait: the check-in that has a window of a minute or two,
// then what the user just pressed for, then the poll, then everything else.
class NetworkLane : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Service, Pictures, Downloads };
    enum class Priority { Normal, Low };
    // What a service request's sender may ask for. A request sent while a press is handled, the
    // latest press that sent one, ranks above the poll by that alone; a request of an earlier press
    // ranks as Ordinary while it waits.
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
    // Highest first. A request keeps the rank it went out with until it ends.
    enum Rank { Urgent, LatestPress, Periodic, Ordinary, AheadOfNeed, kRanks };
    using Limits = std::array<int, kRanks>;
    using Counts = std::array<int, kRanks>;

    struct Waiting
    {
        QPointer<QObject> owner;
        Send send;
        Priority priority;
        Sender sender;
    };

    explicit NetworkLane(Kind kind);
    QNetworkAccessManager &manager();
    static QString hostKey(const QUrl &url);
    void enqueue(QObject *owner, const QUrl &url, Send send, Priority priority, const Sender &sender);
    Rank rankOf(const Waiting &waiting) const;
    // Whether a request of that rank may have a connection to host now.
    bool mayStart(const QString &host, Rank rank) const;
    // True when a reply went out (and took a connection).
    bool launch(const QString &host, const Send &send, Rank rank);
    void release(QNetworkReply *reply);
    void startWaiting(const QString &host);

    Kind m_kind;
    QNetworkAccessManager *m_manager = nullptr;
    // Per host, the requests on the network by the rank they went out with.
    QHash<QString, Counts> m_running;
    QHash<QString, QList<Waiting>> m_waiting;
    QHash<QNetworkReply *, QPair<QString, Rank>> m_replies;
    // The latest press that sent a request on this lane.
    quint64 m_latestPress = 0;
};
