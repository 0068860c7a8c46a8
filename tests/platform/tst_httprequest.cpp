#include "platform/HttpRequest.h"
#include "support/FakeHttpServer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

class Responder : public QObject, public RequestResponder
{
public:
    void handleRequest(HttpRequest &request) override
    {
        states.append(request.state());
        if (request.state() == HttpRequest::State::Succeeded || request.state() == HttpRequest::State::Failed
            || request.state() == HttpRequest::State::Cancelled) {
            finished.append({request.tag(), request.state()});
            lastBody = request.body();
            lastTimedOut = request.timedOut();
        }
    }

    QList<HttpRequest::State> states;
    QList<QPair<int, HttpRequest::State>> finished;
    QByteArray lastBody;
    bool lastTimedOut = false;
};

} // namespace

class TestHttpRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
    }

    void init()
    {
        m_server.clearRequests();
    }

    void formBodyIsExactAndOrdered()
    {
        m_server.setReply("form", FakeReply::json(QByteArray("{}")));
        Responder responder;
        HttpRequest::post(&responder, m_server.url("form"))
            ->param("zeta", "a+b&c=d e")
            .param("alpha", QStringLiteral("张三 李四"))
            .param("absent", QString())
            .param("empty", QStringLiteral(""))
            .param("n", 42)
            .send();
        QTRY_COMPARE(responder.finished.size(), 1);
        const RecordedRequest request = m_server.requests("form").value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.body, QByteArray("zeta=a%2Bb%26c%3Dd%20e&alpha=%E5%BC%A0%E4%B8%89%20%E6%9D%8E%E5%9B%9B"
                                          "&empty=&n=42"));
        QCOMPARE(request.fieldNames(), (QStringList{"zeta", "alpha", "empty", "n"}));
        QCOMPARE(request.field("zeta"), QStringLiteral("a+b&c=d e"));
        QVERIFY(request.contentType.startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(request.header("User-Agent"), QByteArray("quill/0.6.0"));
    }

    void headersAndTagTravel()
    {
        m_server.setReply("h", FakeReply::json(QByteArray("{}")));
        Responder responder;
        HttpRequest::post(&responder, m_server.url("h"))
            ->param("id", "7")
            .header("sessionId", "S-123")
            .setTag(9528)
            .send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.first().first, 9528);
        QCOMPARE(m_server.requests("h").value(0).header("sessionId"), QByteArray("S-123"));
        QCOMPARE(responder.states.first(), HttpRequest::State::Created);
        QCOMPARE(responder.states.at(1), HttpRequest::State::Sending);
        QCOMPARE(responder.states.last(), HttpRequest::State::Succeeded);
    }

    void fileMakesMultipart()
    {
        m_server.setReply("upload", FakeReply::json(QByteArray("{}")));
        Responder responder;
        const QByteArray picture("\x89PNG\r\n\x1a\n\0\x01binary", 16);
        HttpRequest::post(&responder, m_server.url("upload"))
            ->param("id", "7")
            .param("type", QStringLiteral("头像"))
            .file("file", picture, QStringLiteral("a\"b.png"), QStringLiteral("image/png"))
            .send();
        QTRY_COMPARE(responder.finished.size(), 1);
        const RecordedRequest request = m_server.requests("upload").value(0);
        QVERIFY(request.contentType.startsWith("multipart/form-data"));
        QCOMPARE(request.form, (QList<QPair<QString, QString>>{{"id", "7"}, {"type", QStringLiteral("头像")}}));
        QCOMPARE(request.files.size(), 1);
        QCOMPARE(request.files.first().fieldName, QStringLiteral("file"));
        QCOMPARE(request.files.first().fileName, QStringLiteral("a_b.png"));
        QCOMPARE(request.files.first().contentType, QByteArray("image/png"));
        QCOMPARE(request.files.first().bytes, picture);
    }

    void onlyHttp200Succeeds_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("200") << FakeReply::json(QByteArray("{\"STATUS\":\"0\"}")) << true;
        QTest::newRow("201") << FakeReply::httpStatus(201) << false;
        QTest::newRow("404") << FakeReply::httpStatus(404) << false;
        QTest::newRow("500") << FakeReply::httpStatus(500) << false;
        QTest::newRow("truncated body")
            << FakeReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"STA")
            << false;
    }

    void onlyHttp200Succeeds()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, succeeds);
        m_server.setReply("status", reply);
        Responder responder;
        HttpRequest::post(&responder, m_server.url("status"))->send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.first().second,
                 succeeds ? HttpRequest::State::Succeeded : HttpRequest::State::Failed);
    }

    void refusedConnectionFails()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(probe.serverPort());
        probe.close();
        Responder responder;
        HttpRequest::post(&responder, url)->send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.first().second, HttpRequest::State::Failed);
    }

    void timeOutIsAFailure()
    {
        m_server.setReply("slow", FakeReply::json(QByteArray("{}")).delayed(2000));
        Responder responder;
        HttpRequest::post(&responder, m_server.url("slow"))->setTimeout(100).send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.first().second, HttpRequest::State::Failed);
        QVERIFY(responder.lastTimedOut);
    }

    void destroyedResponderHearsNothing()
    {
        m_server.setReply("late", FakeReply::json(QByteArray("{}")).delayed(150));
        auto *responder = new Responder;
        QPointer<HttpRequest> request = HttpRequest::post(responder, m_server.url("late"));
        request->send();
        QTRY_COMPARE(m_server.requestCount("late"), 1);
        delete responder; // a crash or a call into freed memory would show here or under a sanitizer
        QVERIFY(request.isNull());
        // Let the delayed answer arrive at a client that no longer waits for it.
        QTest::qWait(300);
    }

    void cancelReachesResponderOnce()
    {
        m_server.setReply("hold", FakeReply::json(QByteArray("{}")).delayed(500));
        Responder responder;
        HttpRequest::post(&responder, m_server.url("hold"))->setTag(1).send();
        HttpRequest::post(&responder, m_server.url("hold"))->setTag(2).send();
        HttpRequest::cancelAllOf(&responder);
        QCOMPARE(responder.finished.size(), 2);
        QCOMPARE(responder.finished.at(0).second, HttpRequest::State::Cancelled);
        QTest::qWait(700);
        QCOMPARE(responder.finished.size(), 2);
    }

    void repliesAreToldApartByTag()
    {
        m_server.enqueueReply("pair", FakeReply::json(QByteArray("{\"n\":1}")).delayed(200));
        m_server.enqueueReply("pair", FakeReply::json(QByteArray("{\"n\":2}")));
        Responder responder;
        HttpRequest::post(&responder, m_server.url("pair"))->setTag(9527).send();
        QTRY_COMPARE(m_server.requestCount("pair"), 1);
        HttpRequest::post(&responder, m_server.url("pair"))->setTag(9528).send();
        QTRY_COMPARE(responder.finished.size(), 2);
        QCOMPARE(responder.finished.at(0).first, 9528);
        QCOMPARE(responder.finished.at(1).first, 9527);
    }

private:
    FakeHttpServer m_server;
};

QTEST_GUILESS_MAIN(TestHttpRequest)
#include "tst_httprequest.moc"
