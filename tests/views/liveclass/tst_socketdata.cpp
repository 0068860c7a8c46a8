#include "platform/Clock.h"
#include "platform/HttpRequest.h"
#include "platform/TcpClientSocket.h"
#include "platform/TipsCenter.h"
#include "support/FakeHttpServer.h"
#include "support/FakeSocketServer.h"
#include "support/TestHome.h"
#include "support/TestSession.h"
#include "views/liveclass/SocketData.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString kInfo = QStringLiteral("school/") + SocketData::kSocketInfoPath;
const QByteArray kEnd = FrameAssembler::kTerminator.toByteArray();

} // namespace

// The classroom socket client on its road: socket information, connection, greeting, keep-alive
// lines on the test clock, reconnects, and the failures that stop or retry it.
class TestSocketData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_http.start());
        QVERIFY(m_classroom.start());
        TestSession::signIn(m_http.url(QStringLiteral("school/")));
        Clock::useManualClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    }

    // Each test meets a client of its own, as the process's first.
    void init()
    {
        SocketData::resetSharedInstance();
        m_http.clearRequests();
        m_classroom.clearReceived();
    }

    void theRoad()
    {
        m_http.setReply(kInfo, FakeReply::envelope(info(QString::number(m_classroom.port()), 4711)));
        SocketData &client = SocketData::sharedInstance();
        client.connect();
        const QByteArray hello = R"({"FLAG":"0","GID":"4711","INFO":"","SUBJECT":"1024"})" + kEnd;
        const QByteArray line = QStringLiteral("iOS ### tessaly_client keep socket alive, host:127.0.0.1, "
                                               "classRoomName:信息楼305, userID:88, GID:4711.\r\n").toUtf8();
        QTRY_COMPARE(m_classroom.received(), hello + line);
        const RecordedRequest request = m_http.requests(kInfo).first();
        QCOMPARE(request.fieldNames(), QStringList{"id"});
        QCOMPARE(request.header("sessionId"), QByteArray("SESSION-1"));

        // The line due at 20 s carries a group id no earlier line could: whatever reaches the server
        // before it was written before it.
        Clock::advance(SocketData::kKeepAliveMs - 1);
        client.setStrGid(QStringLiteral("4712"));
        Clock::advance(1);
        QTRY_VERIFY(m_classroom.received().endsWith(keepAlive("4712")));
        QCOMPARE(m_classroom.received(), hello + line + keepAlive("4712"));

        // A drop: 3 s later the information is fetched again, and the new connection only greets;
        // the timer keeps its rhythm.
        m_classroom.clearReceived();
        m_classroom.dropClients();
        QTRY_VERIFY(client.isReconnectPending());
        Clock::advance(SocketData::kReconnectMs);
        QTRY_COMPARE(m_http.requestCount(kInfo), 2);
        QTRY_COMPARE(m_classroom.received(), hello);
        client.setStrGid(QStringLiteral("4713"));
        Clock::advance(SocketData::kKeepAliveMs - SocketData::kReconnectMs);
        QTRY_VERIFY(m_classroom.received().endsWith(keepAlive("4713")));
        QCOMPARE(m_classroom.received(), hello + keepAlive("4713"));
    }

    void ownCloseMakesANewTimer()
    {
        m_http.setReply(kInfo, FakeReply::envelope(info(QString::number(m_classroom.port()), 4711)));
        SocketData &client = SocketData::sharedInstance();
        client.connect();
        QTRY_VERIFY(client.socket()->isConnected());
        QVERIFY(client.hasKeepAliveTimer());
        client.connect();
        QVERIFY(!client.hasKeepAliveTimer());
        QTRY_VERIFY(client.socket()->isConnected());
        QTRY_VERIFY(m_classroom.received().endsWith("GID:4711.\r\n"));
        QVERIFY(!client.isReconnectPending());
    }

    void framesReachTheDispatchWhole()
    {
        m_http.setReply(kInfo, FakeReply::envelope(info(QString::number(m_classroom.port()), 4711)));
        SocketData &client = SocketData::sharedInstance();
        client.connect();
        QTRY_COMPARE(client.strGid(), QStringLiteral("4711"));
        QTRY_VERIFY(client.socket()->isConnected());
        // Two group ids in one write: both are handled, in order.
        m_classroom.send(R"({"FLAG":"0","GID":"77"})" + kEnd + R"({"FLAG":0,"GID":"78"})" + kEnd);
        QTRY_COMPARE(client.strGid(), QStringLiteral("78"));
        // One frame in two writes, cut inside its terminator.
        const QByteArray frame = R"({"FLAG":"0","GID":"79"})" + kEnd;
        // The client acts on what it reads before anyone else hears of the read.
        QSignalSpy reads(client.socket(), &TcpClientSocket::bytesRead);
        m_classroom.send(frame.first(frame.size() - 5));
        QTRY_COMPARE(joined(reads), frame.first(frame.size() - 5));
        QCOMPARE(client.strGid(), QStringLiteral("78"));
        m_classroom.send(frame.sliced(frame.size() - 5));
        QTRY_COMPARE(client.strGid(), QStringLiteral("79"));
        m_classroom.clearReceived();
        client.keeplive();
        QTRY_VERIFY(m_classroom.received().endsWith("GID:79.\r\n"));
    }

    void portAsTextOrNumber_data()
    {
        QTest::addColumn<QJsonValue>("port");
        QTest::addColumn<bool>("connects");
        const int port = m_classroom.port();
        QTest::newRow("text") << QJsonValue(QString::number(port)) << true;
        QTest::newRow("number") << QJsonValue(port) << true;
        QTest::newRow("above 16 bits") << QJsonValue(port + 65536) << true;
        QTest::newRow("port 0") << QJsonValue(0) << false;
    }

    void portAsTextOrNumber()
    {
        QFETCH(QJsonValue, port);
        QFETCH(bool, connects);
        m_http.setReply(kInfo, FakeReply::envelope(info(port, 12)));
        SocketData &client = SocketData::sharedInstance();
        client.connect();
        if (connects) {
            QTRY_VERIFY(m_classroom.received().contains(R"("GID":"12")"));
            QTRY_VERIFY(client.socket()->isConnected());
        } else {
            // Refused: the drop schedules the next attempt.
            QTRY_VERIFY(client.isReconnectPending());
        }
    }

    void nothingFoundStaysIdle()
    {
        m_http.setReply(kInfo, FakeReply::failure(2, QString()));
        SocketData &client = SocketData::sharedInstance();
        client.connect();
        QTRY_COMPARE(m_http.requestCount(kInfo), 1);
        // The reply has been handled once its request is gone; a retry, due or made at once, would
        // be the client's next request.
        QTRY_VERIFY(client.findChildren<HttpRequest *>().isEmpty());
        QVERIFY(!client.socket()->isLive());
        QVERIFY(!client.isReconnectPending());
        Clock::advance(60000);
        QVERIFY(client.findChildren<HttpRequest *>().isEmpty());
        QCOMPARE(m_http.requestCount(kInfo), 1);
        QVERIFY(!client.isReconnectPending());
    }

    void transportFailureRetriesQuietly()
    {
        m_http.setReply(kInfo, FakeReply::dropped());
        TipsCenter::instance().presentLoadingTips(QStringLiteral("正在加载"));
        SocketData &client = SocketData::sharedInstance();
        client.connect();
        QTRY_VERIFY(client.isReconnectPending());
        QVERIFY(!TipsCenter::instance().isShowing());
        m_http.setReply(kInfo, FakeReply::envelope(info(QString::number(m_classroom.port()), 5)));
        const int before = m_http.requestCount(kInfo);
        Clock::advance(SocketData::kReconnectMs);
        QTRY_COMPARE(m_http.requestCount(kInfo), before + 1);
        QTRY_VERIFY(client.socket()->isConnected());
    }

private:
    // The keep-alive line of the test's classroom with the given group id.
    static QByteArray keepAlive(const QString &gid)
    {
        return QStringLiteral("iOS ### tessaly_client keep socket alive, host:127.0.0.1, classRoomName:信息楼305, "
                              "userID:88, GID:%1.\r\n").arg(gid).toUtf8();
    }

    static QByteArray joined(const QSignalSpy &spy)
    {
        QByteArray bytes;
        for (const QList<QVariant> &arguments : spy)
            bytes += arguments.first().toByteArray();
        return bytes;
    }

    static QJsonObject info(const QJsonValue &port, const QJsonValue &group)
    {
        return {{"host", "127.0.0.1"}, {"port", port}, {"courseSchedId", group},
                {"classRoomName", QStringLiteral("信息楼305")}, {"id", "88"}, {"courseId", "c-201"}};
    }

    TestHome m_home;
    FakeHttpServer m_http;
    FakeSocketServer m_classroom;
};

QTEST_MAIN(TestSocketData)
#include "tst_socketdata.moc"
