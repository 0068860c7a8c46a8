#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// The classroom socket on 127.0.0.1: records every byte its clients write and pushes frames to all
// of them on demand.
class FakeSocketServer : public QObject
{
    Q_OBJECT

public:
    // What ends every classroom frame; there is no length prefix.
    static constexpr const char *Terminator = "abcdefghijklmnopqrstuvwxyz\n";

    explicit FakeSocketServer(QObject *parent = nullptr);

    bool start(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    int clientCount() const { return int(m_clients.size()); }

    QByteArray received() const { return m_received; }
    // received() split at line feeds, each line without its "\n" (and without a "\r" before it); an
    // unfinished last line is left out.
    QList<QByteArray> receivedLines() const;
    void clearReceived() { m_received.clear(); }

    // The bytes of one frame: the compact JSON text and the terminator.
    static QByteArray frame(const QJsonObject &message);

    void send(const QByteArray &bytes);
    void sendFrame(const QJsonObject &message);
    void dropClients();

signals:
    // The client arguments tell the connections apart, for whoever follows each one's stream.
    void clientConnected(QTcpSocket *client);
    void clientBytesReceived(QTcpSocket *client, const QByteArray &bytes);
    void clientDisconnected(QTcpSocket *client);
    void bytesReceived();

private:
    void accept();

    QTcpServer m_server;
    QList<QTcpSocket *> m_clients;
    QByteArray m_received;
};
