#include "platform/TcpClientSocket.h"
#include "support/FakeSocketServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// The TCP client socket's promises to its owner: one disconnected() for every way a connection
// ends or fails, none for an attempt it replaced, writes only on an open connection.
class TestTcpClientSocket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    void connectWriteReadClose()
    {
        TcpClientSocket socket;
        QSignalSpy connected(&socket, &TcpClientSocket::connected);
        QSignalSpy written(&socket, &TcpClientSocket::written);
        QSignalSpy read(&socket, &TcpClientSocket::bytesRead);
        QSignalSpy ended(&socket, &TcpClientSocket::disconnected);
        QVERIFY(!socket.write("early", 1));
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
        QVERIFY(socket.isLive());
        QTRY_COMPARE(connected.count(), 1);
        QVERIFY(socket.write("hello", 1000));
        QVERIFY(socket.write("line\r\n", 1080));
        QTRY_COMPARE(written.count(), 2);
        QCOMPARE(written.at(0).at(0).toInt(), 1000);
        QCOMPARE(written.at(1).at(0).toInt(), 1080);
        QTRY_VERIFY(m_server.received().endsWith("hello" "line\r\n"));
        QVERIFY(!m_server.received().contains("early"));

        m_server.send("pushed");
        QTRY_COMPARE(read.count(), 1);
        QCOMPARE(read.first().first().toByteArray(), QByteArray("pushed"));

        socket.close();
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!socket.isLive());
        QVERIFY(!socket.write("late", 1));
    }

    void failedConnectEndsOnce()
    {
        // A port that was just free: the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closed = probe.serverPort();
        probe.close();

        TcpClientSocket socket;
        QSignalSpy ended(&socket, &TcpClientSocket::disconnected);
        socket.connectToHost(QStringLiteral("127.0.0.1"), closed);
        QTRY_COMPARE(ended.count(), 1);
        // A second attempt refused the same way ends after whatever the first one's end still had
        // queued.
        TcpClientSocket later;
        QSignalSpy laterEnded(&later, &TcpClientSocket::disconnected);
        later.connectToHost(QStringLiteral("127.0.0.1"), closed);
        QTRY_COMPARE(laterEnded.count(), 1);
        QCOMPARE(ended.count(), 1);
    }

    void newConnectReplacesTheOldSilently()
    {
        TcpClientSocket socket;
        QSignalSpy connected(&socket, &TcpClientSocket::connected);
        QSignalSpy written(&socket, &TcpClientSocket::written);
        QSignalSpy ended(&socket, &TcpClientSocket::disconnected);
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
        QTRY_COMPARE(connected.count(), 1);
        // Connected, then still connecting: each replaced attempt ends without a word.
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
        QTRY_COMPARE(connected.count(), 2);
        // A round trip on the connection that stayed comes after anything the replaced ones had left.
        QVERIFY(socket.write("after", 7));
        QTRY_COMPARE(written.count(), 1);
        QTRY_VERIFY(m_server.received().endsWith("after"));
        QCOMPARE(ended.count(), 0);

        // The server dropping the connection is an end the owner hears of.
        m_server.dropClients();
        QTRY_COMPARE(ended.count(), 1);
    }

private:
    FakeSocketServer m_server;
};

QTEST_MAIN(TestTcpClientSocket)
#include "tst_tcpclientsocket.moc"
