#include "platform/TcpClientSocket.h"

#include <QTcpSocket>

TcpClientSocket::TcpClientSocket(QObject *parent) : QObject(parent)
{
    attach();
}

TcpClientSocket::~TcpClientSocket()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void TcpClientSocket::attach()
{
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] { emit connected(); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = m_socket->readAll();
        if (!bytes.isEmpty())
            emit bytesRead(bytes);
    });
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TcpClientSocket::finishWrite);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_reported)
            return;
        m_reported = true;
        m_pending.clear();
        emit disconnected();
    });
    // A connect that fails (refused, no such host, timed out) reports an error and never a
    // disconnect: for the owner both mean the same.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_reported || m_socket->state() == QAbstractSocket::ConnectedState)
            return;
        m_reported = true;
        m_pending.clear();
        emit disconnected();
    });
}

void TcpClientSocket::connectToHost(const QString &host, quint16 port)
{
    // A socket still looking up or connecting ignores a new connect: drop that attempt first,
    // without telling the owner about an end it did not ask to hear of.
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_reported = true;
        m_socket->abort();
    }
    m_pending.clear();
    m_reported = false;
    m_socket->connectToHost(host, port);
}

bool TcpClientSocket::isLive() const
{
    const auto state = m_socket->state();
    return state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState
           || state == QAbstractSocket::ConnectedState;
}

bool TcpClientSocket::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void TcpClientSocket::close()
{
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->disconnectFromHost();
        return;
    }
    // An attempt not yet connected has nothing to flush: end it now, and say so.
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_socket->abort();
        if (!m_reported) {
            m_reported = true;
            emit disconnected();
        }
    }
}

bool TcpClientSocket::write(const QByteArray &bytes, int tag)
{
    if (!isConnected() || bytes.isEmpty())
        return false;
    const qint64 queued = m_socket->write(bytes);
    if (queued != bytes.size())
        return false;
    m_pending.append({queued, tag});
    return true;
}

void TcpClientSocket::finishWrite(qint64 bytes)
{
    while (bytes > 0 && !m_pending.isEmpty()) {
        auto &front = m_pending.first();
        const qint64 taken = std::min(bytes, front.first);
        front.first -= taken;
        bytes -= taken;
        if (front.first == 0) {
            const int tag = front.second;
            m_pending.removeFirst();
            emit written(tag);
        }
    }
}
