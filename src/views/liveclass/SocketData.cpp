/*
 * Keeps one classroom connection: connect fetches the server's host and port with an authenticated
 * request, handleRequest opens the TCP connection from the reply, didConnect sends the greeting
 * and starts the keep-alive timer, and didRead cuts the bytes into frames that PushDispatch acts
 * on. A mark on the socket tells a close the client made from a drop; only a drop, or a failed
 * info request, arms the single-shot reconnect timer, which calls connect again. The group id is
 * set from the info reply, replaced by group-id pushes, and sent in the greeting and keep-alive
 * lines.
 */
#include "views/liveclass/SocketData.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/TcpClientSocket.h"
#include "platform/TipsCenter.h"
#include "views/liveclass/PushDispatch.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Marks on the socket: whether the client itself is closing the connection, so its end is expected.
constexpr int kOpenedByClient = 0;
constexpr int kClosedByClient = 1;

// Never deleted but by a test: the client outlives every screen that reaches it, up to the process's
// end.
SocketData *g_instance = nullptr;
} // namespace

SocketData &SocketData::sharedInstance()
{
    if (!g_instance)
        g_instance = new SocketData;
    return *g_instance;
}

void SocketData::resetSharedInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

void SocketData::registerAsClassroomSocket()
{
    ClassroomSocket::setProvider([]() -> ClassroomSocket * { return &sharedInstance(); });
}

// The timer and the dispatch are children of this object and go with it.
SocketData::SocketData() : m_reconnect(new Timer(this)), m_dispatch(new PushDispatch(this))
{
    m_reconnect->setSingleShot(true);
    m_reconnect->setInterval(kReconnectMs);
    QObject::connect(m_reconnect, &Timer::timeout, this, &SocketData::connect);
    // A group-id push overwrites the course schedule id that the info reply stored, so later
    // greetings and keep-alive lines carry it.
    m_dispatch->setGroupIdSink([this](const QString &gid) { m_strGid = gid; });
}

void SocketData::setDictSocket(const Record &socketInfo)
{
    m_dictSocket = socketInfo;
}

bool SocketData::isTestResultShow() const
{
    return m_dispatch->isTestResultShow();
}

void SocketData::setIsTestResultShow(bool show)
{
    m_dispatch->setIsTestResultShow(show);
}

bool SocketData::isReconnectPending() const
{
    return m_reconnect->isActive();
}

void SocketData::makeSocket()
{
    m_socket = new TcpClientSocket(this);
    QObject::connect(m_socket, &TcpClientSocket::connected, this, &SocketData::didConnect);
    QObject::connect(m_socket, &TcpClientSocket::bytesRead, this, &SocketData::didRead);
    QObject::connect(m_socket, &TcpClientSocket::disconnected, this, &SocketData::didDisconnect);
}

void SocketData::connect()
{
    // Counts every attempt, including those the reconnect timer makes.
    ++m_connectCount;
    // This is the connect a waiting reconnect would make; two would fetch twice.
    m_reconnect->stop();
    if (!m_socket)
        makeSocket();
    getSocketInfoBeforeConnect();
    // The old connection is closed marked as the client's own, so its disconnect arms no
    // reconnect; the info reply opens the new one.
    if (m_socket->isLive())
        closeItself();
}

void SocketData::getSocketInfoBeforeConnect()
{
    SchoolRequest::authPost(this, kSocketInfoPath, kSocketInfoTag).send();
}

void SocketData::closeItself()
{
    m_socket->setMark(kClosedByClient);
    // With the keep-alive timer gone, the next didConnect makes a new one and writes a line
    // straight after the greeting.
    delete m_connectTimer;
    m_connectTimer = nullptr;
    m_socket->close();
}

void SocketData::scheduleConnect()
{
    // At most one reconnect waits: a new one replaces it.
    m_reconnect->start();
}

void SocketData::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::Silent, ServerFailure::Silent, true});
    // A reply still running or cancelled leaves any tip shown and arms no retry.
    if (reply.kind == ReplyKind::InProgress || reply.kind == ReplyKind::Cancelled)
        return;
    TipsCenter::instance().dismissTips();
    if (reply.kind == ReplyKind::TransportFailed) {
        scheduleConnect();
        return;
    }
    // A server failure, or a reply to another request, is not retried.
    if (!reply.isSuccess() || reply.tag != kSocketInfoTag)
        return;
    m_dictSocket = reply.envelope.resultRecord();
    m_strGid = m_dictSocket.text(QStringLiteral("courseSchedId"));
    if (m_socket->isLive())
        closeItself();
    // Reset so that a drop on the new connection counts as a loss and reconnects.
    m_socket->setMark(kOpenedByClient);
    // Drops any half frame left from the old connection.
    m_assembler.reset();
    // Only the low 16 bits are kept: a port of 70000 becomes 4464.
    const quint16 port = quint16(m_dictSocket.integer(QStringLiteral("port")) & 0xFFFF);
    qCInfo(lcSocket) << "connecting to the classroom server" << m_dictSocket.text(QStringLiteral("host")) << port;
    m_socket->connectToHost(m_dictSocket.text(QStringLiteral("host")), port);
}

QByteArray SocketData::helloFrame() const
{
    const QJsonObject hello{{QStringLiteral("FLAG"), QStringLiteral("0")},
                            {QStringLiteral("GID"), m_strGid},
                            {QStringLiteral("SUBJECT"), Session::userInfo().text(QStringLiteral("id"))},
                            {QStringLiteral("INFO"), QString()}};
    // The assembler's terminator ends the greeting as it ends every frame read back.
    return QJsonDocument(hello).toJson(QJsonDocument::Compact) + FrameAssembler::kTerminator.toByteArray();
}

QByteArray SocketData::keepAliveLine() const
{
    return QStringLiteral("iOS ### tessaly_client keep socket alive, host:%1, classRoomName:%2, userID:%3, GID:%4.%5")
        .arg(m_dictSocket.text(QStringLiteral("host")), m_dictSocket.text(QStringLiteral("classRoomName")),
             m_dictSocket.text(QStringLiteral("id")), m_strGid, QStringLiteral("\r\n"))
        .toUtf8();
}

void SocketData::didConnect()
{
    qCInfo(lcSocket) << "classroom server connected";
    m_assembler.reset();
    m_socket->write(helloFrame(), kHelloTag);
    // A timer that survived a drop keeps its rhythm; a new connection after the client's own close
    // starts a new one, whose first line follows the greeting at once.
    if (!m_connectTimer) {
        m_connectTimer = new Timer(this);
        m_connectTimer->setInterval(kKeepAliveMs);
        QObject::connect(m_connectTimer, &Timer::timeout, this, &SocketData::keeplive);
        m_connectTimer->start();
        keeplive();
    }
}

void SocketData::keeplive()
{
    // Written only on an open connection; the socket drops the line otherwise.
    if (m_socket)
        m_socket->write(keepAliveLine(), kKeepAliveTag);
}

void SocketData::didRead(const QByteArray &bytes)
{
    // Only complete frames come back; a frame split across reads waits in the assembler for its
    // rest.
    const QStringList frames = m_assembler.append(bytes);
    for (const QString &frame : frames)
        handleReceiveMessage(frame);
}

void SocketData::handleReceiveMessage(const QString &text)
{
    m_dispatch->handleReceiveMessage(text);
}

void SocketData::didDisconnect()
{
    // A close the client made itself is expected and not retried.
    if (m_socket->mark() == kClosedByClient)
        return;
    qCInfo(lcSocket) << "classroom server connection lost; reconnecting in" << kReconnectMs << "ms";
    scheduleConnect();
}
