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

QNetworkAccessManager &NetworkLane::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        m_manager->setCookieJar(&sharedCookieJar());
        // The manager takes the jar as its child; the other lanes hold it too.
        sharedCookieJar().setParent(nullptr);
    }
    return *m_manager;
}

QString NetworkLane::hostKey(const QUrl &url)
{
    // As Qt keys its connections: the scheme, the host and the port.
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host().toLower() + u':' + QString::number(port);
}

namespace {
// How many connections to one host the requests of a rank and of every rank below it may hold
// together, highest rank first. In the service's lane each rank keeps one connection that nothing
// below it can take: everything else holds at most three of the six, the poll may take a fourth, the
// latest press a fifth and only the check-in the last. One each is enough, because each of those
// senders has one request out at a time in use (an attempt per window, a poll in flight, one request
// per press), while three connections keep the rest quick on a school that answers in milliseconds.
// So however slowly a host answers what fills its connections, a check-in attempt goes out at once,
// and a press and the poll go before anything ordinary that waits. Nothing on the network is ever
// stopped for them.
constexpr std::array<int, 5> kServiceLimits{6, 5, 4, 3, 3};
constexpr std::array<int, 5> kSharedLimits{6, 6, 6, 6, 6};
static_assert(kServiceLimits[0] == NetworkLane::kConnectionsPerHost);
} // namespace

int NetworkLane::runningFor(const QUrl &url) const
{
    const Counts counts = m_running.value(hostKey(url));
    int running = 0;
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

bool NetworkLane::mayStart(const QString &host, Rank rank) const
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

void NetworkLane::enqueue(QObject *owner, const QUrl &url, Send send, Priority priority, const Sender &sender)
{
    if (sender.press > m_latestPress)
        m_latestPress = sender.press;
    const QString host = hostKey(url);
    Waiting request{owner, std::move(send), priority, sender};
    const Rank rank = rankOf(request);
    // Never ahead of one of its rank or a higher one that waits (a connection freed a moment ago is
    // theirs first).
    const auto queued = m_waiting.constFind(host);
    const bool waitsBehind = queued != m_waiting.cend()
                             && std::any_of(queued->cbegin(), queued->cend(), [this, rank](const Waiting &w) {
                                    return w.owner && rankOf(w) <= rank;
                                });
    if (!waitsBehind && mayStart(host, rank)) {
        launch(host, request.send, rank);
        return;
    }
    m_waiting[host].append(std::move(request));
    qCDebug(lcNet) << "request waits for a connection:" << m_waiting[host].size() << "waiting for"
                   << Logging::addressForLog(url);
}

bool NetworkLane::launch(const QString &host, const Send &send, Rank rank)
{
    QNetworkReply *reply = send(manager());
    // A reply that ended before it was handed back holds no connection.
    if (!reply || reply->isFinished())
        return false;
    ++m_running[host][rank];
    m_replies.insert(reply, {host, rank});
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
    const auto [host, rank] = it.value();
    m_replies.erase(it);
    Counts &running = m_running[host];
    --running[rank];
    if (std::all_of(running.cbegin(), running.cend(), [](int count) { return count <= 0; }))
        m_running.remove(host);
    // On the next turn of the loop, not inside the reply's end: an owner that is going (a closed screen
    // with its pictures) has dropped all its waiting requests by then, and none is sent just to be
    // aborted.
    if (m_waiting.contains(host))
        QMetaObject::invokeMethod(this, [this, host] { startWaiting(host); }, Qt::QueuedConnection);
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
        // The first of the highest rank. When it may not start, nothing below it may either: each
        // rank's limit is within the one above it.
        qsizetype best = 0;
        Rank bestRank = rankOf(waiting.first());
        for (qsizetype i = 1; i < waiting.size() && bestRank != Urgent; ++i) {
            const Rank rank = rankOf(waiting.at(i));
            if (rank < bestRank) {
                best = i;
                bestRank = rank;
            }
        }
        if (!mayStart(host, bestRank))
            return;
        const Waiting next = waiting.takeAt(best);
        launch(host, next.send, bestRank);
    }
}
