#include "FakeSocketServer.h"

#include <QJsonDocument>
#include <QTcpSocket>

FakeSocketServer::FakeSocketServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeSocketServer::accept);
}

bool FakeSocketServer::start(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QList<QByteArray> FakeSocketServer::receivedLines() const
{
    QList<QByteArray> lines = m_received.split('\n');
    lines.removeLast(); // the unfinished tail, empty when the data ends in a line feed
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

void FakeSocketServer::send(const QByteArray &bytes)
{
    for (QTcpSocket *client : std::as_const(m_clients))
        client->write(bytes);
}

QByteArray FakeSocketServer::frame(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + Terminator;
}

void FakeSocketServer::sendFrame(const QJsonObject &message)
{
    send(frame(message));
}

void FakeSocketServer::dropClients()
{
    // Taken out of the list first: abort() emits disconnected(), whose handler edits m_clients.
    const QList<QTcpSocket *> clients = std::exchange(m_clients, {});
    for (QTcpSocket *client : clients) {
        client->abort();
        client->deleteLater();
    }
}

void FakeSocketServer::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        m_clients.append(client);
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            const QByteArray bytes = client->readAll();
            m_received += bytes;
            emit clientBytesReceived(client, bytes);
            emit bytesReceived();
        });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            // Also for a client that dropClients() has already taken out of the list.
            emit clientDisconnected(client);
            if (m_clients.removeOne(client))
                client->deleteLater();
        });
        emit clientConnected(client);
    }
}
