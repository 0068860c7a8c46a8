#include "platform/NetworkLane.h"

#include "platform/Logging.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QUrl>

#include <algorithm>

namespace {
// One jar for every lane: a cookie that a server sets on one kind of request still goes with the
// others, as it did when every request went one way.
QNetworkCookieJar &sharedCookieJar()
{
    static QNetworkCookieJar *jar = new QNetworkCookieJar();
    return *jar;
}
} // namespace

NetworkLane &NetworkLane::of(Kind kind)
{
    // Never destroyed, as the access managers they hold: replies may still finish while the
    // application shuts down.
    static NetworkLane *service = new NetworkLane(Kind::Service);
    static NetworkLane *pictures = new NetworkLane(Kind::Pictures);
    static NetworkLane *downloads = new NetworkLane(Kind::Downloads);
    switch (kind) {
    case Kind::Pictures:
        return *pictures;
    case Kind::Downloads:
        return *downloads;
    case Kind::Service:
        break;
    }
    return *service;
}

NetworkLane::NetworkLane(Kind kind) : m_kind(kind) {}

QNetworkAccessManager &NetworkLane::manager(Pool pool)
{
    // Qt counts its connections per host within an access manager, so the connections kept for the
    // latest press are a manager's of their own.
    QNetworkAccessManager *&manager = pool == Pool::Presses ? m_pressManager : m_manager;
    if (!manager) {
        manager = new QNetworkAccessManager(this);
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        manager->setCookieJar(&sharedCookieJar());
        // The manager takes the jar as its child; the other lanes hold it too.
        sharedCookieJar().setParent(nullptr);
    }
    return *manager;
}

QString NetworkLane::hostKey(const QUrl &url)
{
    // As Qt keys its connections: the scheme, the host and the port.
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host().toLower() + u':' + QString::number(port);
}

namespace {
// How many of the shared connections to one host the requests of a rank and of every rank below it
// may hold together, highest rank first. In the service's lane everything else holds at most four of
// the six, the poll may take a fifth and only the check-in the last: each of those two senders has one
// request out at a time in use (an attempt per window, a poll in flight), while four connections keep
// the rest quick on a school that answers in milliseconds. The latest press takes the shared
// connections only as an ordinary request (it has its own), so its limit there is never reached first.
// So however slowly a host answers what fills its connections, a check-in attempt goes out at once and
// the poll before anything ordinary that waits. Nothing on the network is ever stopped for them.
constexpr std::array<int, 5> kServiceLimits{6, 5, 5, 4, 4};
constexpr std::array<int, 5> kSharedLimits{6, 6, 6, 6, 6};
static_assert(kServiceLimits[0] == NetworkLane::kConnectionsPerHost);
} // namespace

int NetworkLane::runningFor(const QUrl &url) const
{
    const QString host = hostKey(url);
    const Counts counts = m_running.value(host);
    int running = m_runningForPresses.value(host);
    for (int count : counts)
        running += count;
    return running;
}

int NetworkLane::waitingFor(const QUrl &url) const
{
    const QList<Waiting> waiting = m_waiting.value(hostKey(url));
    return int(std::count_if(waiting.cbegin(), waiting.cend(), [](const Waiting &w) { return !w.owner.isNull(); }));
}

void NetworkLane::start(QObject *owner, const QUrl &url, Send send, Priority priority)
{
    enqueue(owner, url, std::move(send), priority, Sender{});
}

void NetworkLane::start(QObject *owner, const QUrl &url, Send send, const Sender &sender)
{
    enqueue(owner, url, std::move(send), Priority::Normal, sender);
}

NetworkLane::Rank NetworkLane::rankOf(const Waiting &waiting) const
{
    if (waiting.priority == Priority::Low)
        return AheadOfNeed;
    if (m_kind != Kind::Service)
        return Ordinary;
    if (waiting.sender.precedence == Precedence::Urgent)
        return Urgent;
    if (waiting.sender.press != 0 && waiting.sender.press == m_latestPress)
        return LatestPress;
    return waiting.sender.precedence == Precedence::Periodic ? Periodic : Ordinary;
}

NetworkLane::Rank NetworkLane::sharedRankOf(const Waiting &waiting) const
{
    const Rank rank = rankOf(waiting);
    return rank == LatestPress ? Ordinary : rank;
}

bool NetworkLane::mayStartShared(const QString &host, Rank rank) const
{
    const Limits &limits = m_kind == Kind::Service ? kServiceLimits : kSharedLimits;
    const Counts running = m_running.value(host);
    // Rank by rank from the lowest up, what holds connections at or below each rank that this
    // request would join.
    int atOrBelow = 0;
    for (int r = kRanks - 1; r >= 0; --r) {
        atOrBelow += running[r];
        if (r <= rank && atOrBelow >= limits[r])
            return false;
    }
    return true;
}

bool NetworkLane::pressConnectionFree(const QString &host) const
{
    return m_kind == Kind::Service && m_runningForPresses.value(host) < kConnectionsPerHost;
}

bool NetworkLane::waitsAhead(const QString &host, Pool pool, Rank rank) const
{
    const auto queued = m_waiting.constFind(host);
    if (queued == m_waiting.cend())
        return false;
    return std::any_of(queued->cbegin(), queued->cend(), [this, pool, rank](const Waiting &w) {
        if (!w.owner)
            return false;
        return pool == Pool::Presses ? rankOf(w) == LatestPress : sharedRankOf(w) <= rank;
    });
}

void NetworkLane::enqueue(QObject *owner, const QUrl &url, Send send, Priority priority, const Sender &sender)
{
    if (sender.press > m_latestPress)
        m_latestPress = sender.press;
    const QString host = hostKey(url);
    Waiting request{owner, std::move(send), priority, sender};
    // Never ahead of one that waits for the same connections with the same rank or a higher one (a
    // connection freed a moment ago is theirs first).
    if (rankOf(request) == LatestPress && pressConnectionFree(host) && !waitsAhead(host, Pool::Presses, LatestPress)) {
        launch(host, request.send, Pool::Presses, LatestPress);
        return;
    }
    const Rank rank = sharedRankOf(request);
    if (!waitsAhead(host, Pool::Shared, rank) && mayStartShared(host, rank)) {
        launch(host, request.send, Pool::Shared, rank);
        return;
    }
    m_waiting[host].append(std::move(request));
    qCDebug(lcNet) << "request waits for a connection:" << m_waiting[host].size() << "waiting for"
                   << Logging::addressForLog(url);
}

bool NetworkLane::launch(const QString &host, const Send &send, Pool pool, Rank rank)
{
    QNetworkReply *reply = send(manager(pool));
    // A reply that ended before it was handed back holds no connection.
    if (!reply || reply->isFinished())
        return false;
    if (pool == Pool::Presses)
        ++m_runningForPresses[host];
    else
        ++m_running[host][rank];
    m_replies.insert(reply, {host, pool, rank});
    // A reply ends by finishing, or by going without finishing (its owner deleted it while it ran):
    // whichever comes first frees its connection.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { release(reply); });
    connect(reply, &QObject::destroyed, this, [this, reply] { release(reply); });
    return true;
}

void NetworkLane::release(QNetworkReply *reply)
{
    const auto it = m_replies.constFind(reply);
    if (it == m_replies.cend())
        return;
    const Running ended = it.value();
    m_replies.erase(it);
    if (ended.pool == Pool::Presses) {
        if (--m_runningForPresses[ended.host] <= 0)
            m_runningForPresses.remove(ended.host);
    } else {
        Counts &running = m_running[ended.host];
        --running[ended.rank];
        if (std::all_of(running.cbegin(), running.cend(), [](int count) { return count <= 0; }))
            m_running.remove(ended.host);
    }
    // On the next turn of the loop, not inside the reply's end: an owner that is going (a closed screen
    // with its pictures) has dropped all its waiting requests by then, and none is sent just to be
    // aborted.
    if (m_waiting.contains(ended.host))
        QMetaObject::invokeMethod(this, [this, host = ended.host] { startWaiting(host); }, Qt::QueuedConnection);
}

void NetworkLane::startWaiting(const QString &host)
{
    // Taken one at a time: a send may start or end other requests of this host.
    for (;;) {
        const auto found = m_waiting.find(host);
        if (found == m_waiting.end())
            return;
        QList<Waiting> &waiting = found.value();
        waiting.removeIf([](const Waiting &w) { return w.owner.isNull(); });
        if (waiting.isEmpty()) {
            m_waiting.erase(found);
            return;
        }
        // The latest press's connections go to the first of its requests that waits.
        if (pressConnectionFree(host)) {
            const auto press = std::find_if(waiting.cbegin(), waiting.cend(),
                                            [this](const Waiting &w) { return rankOf(w) == LatestPress; });
            if (press != waiting.cend()) {
                const Waiting next = waiting.takeAt(press - waiting.cbegin());
                launch(host, next.send, Pool::Presses, LatestPress);
                continue;
            }
        }
        // The shared ones to the first of the highest rank. When it may not start, nothing below it may
        // either: each rank's limit is within the one above it.
        qsizetype best = 0;
        Rank bestRank = sharedRankOf(waiting.first());
        for (qsizetype i = 1; i < waiting.size() && bestRank != Urgent; ++i) {
            const Rank rank = sharedRankOf(waiting.at(i));
            if (rank < bestRank) {
                best = i;
                bestRank = rank;
            }
        }
        if (!mayStartShared(host, bestRank))
            return;
        const Waiting next = waiting.takeAt(best);
        launch(host, next.send, Pool::Shared, bestRank);
    }
}
