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

int NetworkLane::runningFor(const QUrl &url) const
{
    return m_running.value(hostKey(url));
}

int NetworkLane::waitingFor(const QUrl &url) const
{
    const QList<Waiting> waiting = m_waiting.value(hostKey(url));
    return int(std::count_if(waiting.cbegin(), waiting.cend(), [](const Waiting &w) { return !w.owner.isNull(); }));
}

void NetworkLane::start(QObject *owner, const QUrl &url, Send send, Priority priority)
{
    const QString host = hostKey(url);
    // Never ahead of one already waiting (a connection freed a moment ago is theirs first).
    if (m_running.value(host) < kConnectionsPerHost && !m_waiting.contains(host)) {
        launch(host, send);
        return;
    }
    QList<Waiting> &waiting = m_waiting[host];
    // Behind every request of its priority or a higher one, ahead of the lower ones.
    auto at = waiting.end();
    if (priority == Priority::Normal) {
        at = std::find_if(waiting.begin(), waiting.end(),
                          [](const Waiting &w) { return w.priority == Priority::Low; });
    }
    waiting.insert(at, Waiting{owner, std::move(send), priority});
    qCDebug(lcNet) << "request waits for a connection:" << waiting.size() << "waiting for"
                   << Logging::addressForLog(url);
}

bool NetworkLane::launch(const QString &host, const Send &send)
{
    QNetworkReply *reply = send(manager());
    // A reply that ended before it was handed back holds no connection.
    if (!reply || reply->isFinished())
        return false;
    ++m_running[host];
    m_replies.insert(reply);
    // A reply ends by finishing, or by going without finishing (its owner deleted it while it ran):
    // whichever comes first frees its connection.
    connect(reply, &QNetworkReply::finished, this, [this, reply, host] { release(reply, host); });
    connect(reply, &QObject::destroyed, this, [this, reply, host] { release(reply, host); });
    return true;
}

void NetworkLane::release(QNetworkReply *reply, const QString &host)
{
    if (!m_replies.remove(reply))
        return;
    if (--m_running[host] <= 0)
        m_running.remove(host);
    // On the next turn of the loop, not inside the reply's end: an owner that is going (a closed screen
    // with its pictures) has dropped all its waiting requests by then, and none is sent just to be
    // aborted.
    if (m_waiting.contains(host))
        QMetaObject::invokeMethod(this, [this, host] { startWaiting(host); }, Qt::QueuedConnection);
}

void NetworkLane::startWaiting(const QString &host)
{
    if (!m_waiting.contains(host))
        return;
    // Taken one at a time: a send may start or end other requests of this host.
    while (m_running.value(host) < kConnectionsPerHost) {
        QList<Waiting> &waiting = m_waiting[host];
        if (waiting.isEmpty()) {
            m_waiting.remove(host);
            return;
        }
        const Waiting next = waiting.takeFirst();
        if (next.owner)
            launch(host, next.send);
    }
}
