#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// A TCP client socket that reports to its owner through signals on the main loop: the connection
// made, every read (whatever bytes have arrived, as they come), every write handed to the system,
// and the end of the connection. A connect that fails before it is made also ends in disconnected(),
// so the owner sees one event for "no connection" either way. The socket is reused for every
// connection and carries one integer mark for its owner.
class TcpClientSocket : public QObject
{
    Q_OBJECT
public:
    explicit TcpClientSocket(QObject *parent = nullptr);
    ~TcpClientSocket() override;

    // Drops whatever connection or attempt is under way without a disconnected() for it, then
    // connects asynchronously.
    void connectToHost(const QString &host, quint16 port);
    // A connection made, or one still being looked up or made.
    bool isLive() const;
    bool isConnected() const;
    // Closes the connection; disconnected() follows once it is closed.
    void close();

    // Queues bytes for the open connection; written() reports the tag once the system has them.
    // Without an open connection the bytes are dropped (and false returned): a keep-alive line or a
    // greeting belongs to one connection and means nothing on the next.
    bool write(const QByteArray &bytes, int tag);

    int mark() const { return m_mark; }
    void setMark(int mark) { m_mark = mark; }

signals:
    void connected();
    void bytesRead(const QByteArray &bytes);
    void written(int tag);
    void disconnected();

private:
    void attach();
    void finishWrite(qint64 bytes);

    QTcpSocket *m_socket = nullptr;
    int m_mark = 0;
    bool m_reported = true;   // the current attempt's end has been reported
    QList<QPair<qint64, int>> m_pending;   // bytes still to be written before each tag is done
};
