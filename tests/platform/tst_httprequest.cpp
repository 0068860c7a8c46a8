#include "platform/Clock.h"
#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Screen.h"
#include "platform/UserAction.h"
#include "support/FakeHttpServer.h"
#include "support/UserPause.h"

#include <QBuffer>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <functional>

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
            lastTooLarge = request.bodyTooLarge();
        }
    }

    QList<HttpRequest::State> states;
    QList<QPair<int, HttpRequest::State>> finished;
    QByteArray lastBody;
    bool lastTimedOut = false;
    bool lastTooLarge = false;
};

// A responder that deletes itself on hearing the state it waits for, as a screen that closes on a
// reply may.
class SelfDeleting : public QObject, public RequestResponder
{
public:
    explicit SelfDeleting(HttpRequest::State last) : m_last(last) {}
    void handleRequest(HttpRequest &request) override
    {
        if (request.state() == m_last)
            delete this;
    }

private:
    HttpRequest::State m_last;
};

// A sink that takes nothing, as a full disk would.
class FullDisk : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

FakeReply redirectTo(const QString &url)
{
    FakeReply reply = FakeReply::httpStatus(302);
    reply.extraHeaders.append({"Location", url.toUtf8()});
    return reply;
}

QByteArray httpHead(const QByteArray &headers)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + headers + "\r\n";
}

// What a press on the button sends, and how.
struct PressSends
{
    bool otherFields = false;    // each press asks for another page
    bool otherOwner = false;     // each press has a responder of its own
    bool repeatable = false;
    bool fromScreenEvent = false;   // the press makes a screen appear, which asks
    bool fromPaging = false;        // the press refreshes a list, which asks
    bool twicePerPress = false;
    bool programFirst = false;      // the program asked the same by itself just before the presses
};

// A button whose press sends the request of PressSends, and what the server and the responders saw.
class PressBench
{
public:
    PressBench(FakeHttpServer &server, const PressSends &sends) : m_server(server), m_sends(sends)
    {
        m_button.resize(100, 40);
        m_button.show();
        m_screen.onEvent(Screen::WILL_APPEAR, [this](const UiSignal &) { send(); });
        m_list.addPullToRefresh([this] { send(); });
        QObject::connect(&m_button, &QPushButton::clicked, &m_button, [this] { pressed(); });
    }

    void pressed()
    {
        ++m_presses;
        if (m_sends.fromScreenEvent) {
            m_screen.sendEvent(Screen::WILL_APPEAR);
        } else if (m_sends.fromPaging) {
            m_list.endRefreshing();
            m_list.beginRefreshing();
        } else {
            send();
            if (m_sends.twicePerPress)
                send();
        }
    }

    void send()
    {
        Responder *responder = m_sends.otherOwner ? &m_others[m_presses % 2] : &m_responder;
        HttpRequest::post(responder, m_server.url("press"))
            ->param("page", m_sends.otherFields ? m_presses : 1)
            .setTag(9527)
            .setRepeatable(m_sends.repeatable)
            .send();
    }

    int heard() const
    {
        return int(m_responder.finished.size() + m_others[0].finished.size() + m_others[1].finished.size());
    }
    // A request that went out told its responder it was made; a held-back one told nothing.
    int created() const
    {
        return int(m_responder.states.count(HttpRequest::State::Created) + m_others[0].states.count(HttpRequest::State::Created)
                   + m_others[1].states.count(HttpRequest::State::Created));
    }

    QPushButton m_button{QStringLiteral("发送")};

private:
    FakeHttpServer &m_server;
    PressSends m_sends;
    Responder m_responder;
    Responder m_others[2];
    Screen m_screen;
    ListView m_list;
    int m_presses = 0;
};

// A control in a window whose press uploads afresh: new bytes each time (another boundary, the picture
// encoded again), after cancelling what it sent before when it starts over as the avatar's uploader does.
class UploadBench
{
public:
    UploadBench(FakeHttpServer &server, bool startsOver, bool asksAnew = false)
        : m_server(server), m_startsOver(startsOver), m_asksAnew(asksAnew)
    {
        m_window.resize(200, 100);
        button = new QPushButton(QStringLiteral("确 定"), &m_window);
        button->setGeometry(10, 10, 100, 40);
        m_window.show();
        QObject::connect(button, &QPushButton::clicked, button, [this] {
            if (m_startsOver)
                HttpRequest::cancelAllOf(&responder);
            HttpRequest::post(&responder, m_server.url("upload"))
                ->param("bisType", m_asksAnew ? m_presses + 1 : 1)
                .file("file", QByteArray::number(++m_presses), "image.jpg", "image/jpeg")
                .setTag(9527)
                .send();
        });
    }

    QPushButton *button = nullptr;
    Responder responder;

private:
    FakeHttpServer &m_server;
    bool m_startsOver;
    bool m_asksAnew;
    QWidget m_window;
    int m_presses = 0;
};

} // namespace

class TestHttpRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        UserAction::install();
    }

    void init()
    {
        m_server.clearRequests();
    }

    void cleanup()
    {
        Clock::useRealClock();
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

    // A reply held until the request has failed: how fast the machine is decides nothing.
    void timeOutIsAFailure()
    {
        m_server.setReply("slow", FakeReply::json(QByteArray("{}")));
        m_server.hold("slow");
        Responder responder;
        HttpRequest::post(&responder, m_server.url("slow"))->setTimeout(100).send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.first().second, HttpRequest::State::Failed);
        QVERIFY(responder.lastTimedOut);
        m_server.release("slow", false);
    }

    // Six endless answers hold every connection Qt opens to one host (urgent ones may take them all):
    // each fails at its deadline, on the test clock, and a request queued behind them then goes through.
    void trickleEndsAtTheDeadlineAndFreesItsConnection_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<qint64>("deadlineMs");
        QTest::newRow("reply") << false << qint64(HttpRequest::kDefaultTimeoutMs);
        QTest::newRow("download into a file") << true << qint64(HttpRequest::kDownloadDeadlineMs);
    }

    void trickleEndsAtTheDeadlineAndFreesItsConnection()
    {
        QFETCH(bool, download);
        QFETCH(qint64, deadlineMs);
        Clock::useManualClock(QDateTime::currentDateTime());
        m_server.setReply("trickle", FakeReply::trickle(50));
        m_server.setReply("next", FakeReply::json(QByteArray("{\"n\":7}")));
        Responder trickling;
        QList<QBuffer *> sinks;
        for (int i = 0; i < 6; ++i) {
            HttpRequest *request = HttpRequest::get(&trickling, m_server.url("trickle"));
            if (download) {
                sinks.append(new QBuffer(&trickling));
                sinks.last()->open(QIODevice::WriteOnly);
                request->saveBodyTo(sinks.last());
            }
            request->setTag(i).setPrecedence(NetworkLane::Precedence::Urgent).send();
        }
        QTRY_COMPARE(trickling.states.count(HttpRequest::State::Receiving), 6);

        Clock::advance(deadlineMs / 2);
        Responder next;
        QBuffer nextSink;
        nextSink.open(QIODevice::WriteOnly);
        HttpRequest *nextRequest = HttpRequest::get(&next, m_server.url("next"));
        if (download)
            nextRequest->saveBodyTo(&nextSink);
        nextRequest->setTag(7).send();
        Clock::advance(deadlineMs / 2 - 1);
        QVERIFY(trickling.finished.isEmpty());
        QCOMPARE(m_server.requestCount("next"), 0);

        Clock::advance(1);
        QCOMPARE(trickling.finished.size(), 6);
        for (const auto &finished : std::as_const(trickling.finished))
            QCOMPARE(finished.second, HttpRequest::State::Failed);
        QVERIFY(trickling.lastTimedOut);
        QTRY_COMPARE(next.finished.size(), 1);
        QCOMPARE(next.finished.first().second, HttpRequest::State::Succeeded);
        QCOMPARE(download ? nextSink.data() : next.lastBody, QByteArray("{\"n\":7}"));
    }

    void destroyedResponderHearsNothing()
    {
        m_server.setReply("late", FakeReply::json(QByteArray("{}")));
        auto *responder = new Responder;
        QPointer<HttpRequest> request = HttpRequest::post(responder, m_server.url("late"));
        // The answer is on its way, not yet read, when the responder goes.
        const QMetaObject::Connection goes = connect(&m_server, &FakeHttpServer::answered, this, [&] {
            delete responder; // a crash or a call into freed memory would show here or under a sanitizer
            responder = nullptr;
        });
        request->send();
        QTRY_VERIFY(!responder);
        disconnect(goes);
        QVERIFY(request.isNull());
        // The client takes in what was written to it before it answers the next request.
        QVERIFY(clientCaughtUp());
    }

    void cancelReachesResponderOnce()
    {
        m_server.setReply("hold", FakeReply::json(QByteArray("{}")));
        Responder responder;
        QPointer<HttpRequest> first = HttpRequest::post(&responder, m_server.url("hold"));
        QPointer<HttpRequest> second = HttpRequest::post(&responder, m_server.url("hold"));
        first->setTag(1);
        second->setTag(2);
        // Cancelled when the first answer is written: neither answer has been read yet.
        const QMetaObject::Connection cancels = connect(&m_server, &FakeHttpServer::answered, this, [&] {
            if (responder.finished.isEmpty())
                HttpRequest::cancelAllOf(&responder);
        });
        first->send();
        second->send();
        QTRY_COMPARE(responder.finished.size(), 2);
        disconnect(cancels);
        QCOMPARE(responder.finished.at(0).second, HttpRequest::State::Cancelled);
        QCOMPARE(responder.finished.at(1).second, HttpRequest::State::Cancelled);
        QTRY_VERIFY(first.isNull() && second.isNull());
        QVERIFY(clientCaughtUp());
        QCOMPARE(responder.finished.size(), 2);
    }

    void responderMayDeleteItselfOnAState_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<HttpRequest::State>("last");
        QTest::newRow("succeeded") << FakeReply::json(QByteArray("{}")) << HttpRequest::State::Succeeded;
        QTest::newRow("failed") << FakeReply::httpStatus(500) << HttpRequest::State::Failed;
        QTest::newRow("receiving") << FakeReply::json(QByteArray("{}")) << HttpRequest::State::Receiving;
        QTest::newRow("sending") << FakeReply::json(QByteArray("{}")) << HttpRequest::State::Sending;
        QTest::newRow("created") << FakeReply::json(QByteArray("{}")) << HttpRequest::State::Created;
    }

    // A request must not touch itself once its responder has deleted it.
    void responderMayDeleteItselfOnAState()
    {
        QFETCH(FakeReply, reply);
        QFETCH(HttpRequest::State, last);
        m_server.setReply("self", reply);
        QPointer<SelfDeleting> responder = new SelfDeleting(last);
        QPointer<HttpRequest> request = HttpRequest::post(responder.data(), m_server.url("self"));
        request->send();
        QTRY_VERIFY(responder.isNull());
        QVERIFY(request.isNull());
        QVERIFY(clientCaughtUp());
    }

    void responderMayDeleteItselfOnCancel()
    {
        QPointer<SelfDeleting> responder = new SelfDeleting(HttpRequest::State::Cancelled);
        QPointer<HttpRequest> first = HttpRequest::post(responder.data(), m_server.url("hold"));
        QPointer<HttpRequest> second = HttpRequest::post(responder.data(), m_server.url("hold"));
        first->send();
        second->send();
        // The first cancel deletes the responder and the second request with it.
        HttpRequest::cancelAllOf(responder.data());
        QVERIFY(responder.isNull());
        QVERIFY(first.isNull() && second.isNull());
    }

    void sessionHeaderStaysWithinItsOrigin_data()
    {
        QTest::addColumn<bool>("credential");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("credential, same origin") << true << false << true;
        QTest::newRow("credential, another origin") << true << true << false;
        // What the rule takes away: an ordinary header goes wherever the redirect leads.
        QTest::newRow("ordinary header, another origin") << false << true << true;
    }

    void sessionHeaderStaysWithinItsOrigin()
    {
        QFETCH(bool, credential);
        QFETCH(bool, elsewhere);
        QFETCH(bool, succeeds);
        FakeHttpServer other; // another port: another origin
        QVERIFY(other.start());
        other.setReply("landing", FakeReply::json(QByteArray("{}")));
        m_server.setReply("landing", FakeReply::json(QByteArray("{}")));
        FakeHttpServer &target = elsewhere ? other : m_server;
        m_server.setReply("moved", redirectTo(target.url("landing")));

        Responder responder;
        HttpRequest *request = HttpRequest::post(&responder, m_server.url("moved"));
        if (credential)
            request->credentialHeader("sessionId", "S-123");
        else
            request->header("sessionId", "S-123");
        request->send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.first().second,
                 succeeds ? HttpRequest::State::Succeeded : HttpRequest::State::Failed);
        QCOMPARE(m_server.requests("moved").value(0).header("sessionId"), QByteArray("S-123"));
        QCOMPARE(target.requestCount("landing"), succeeds ? 1 : 0);
        if (succeeds)
            QCOMPARE(target.requests("landing").first().header("sessionId"), QByteArray("S-123"));
        QVERIFY(responder.states.contains(HttpRequest::State::Redirected) == succeeds);
    }

    void bodyOverItsCapIsATransportFailure_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<qint64>("maxBytes"); // 0: the JSON reply's cap
        QTest::addColumn<bool>("tooLarge");
        // The connection stays open: only the announcement can end the request in time.
        QTest::newRow("announced over the JSON cap")
            << FakeReply::rawBytes(httpHead("Content-Length: " + QByteArray::number(20 * 1024 * 1024 + 1) + "\r\n")
                                   + "{\"STATUS\":").keptOpen()
            << qint64(0) << true;
        QTest::newRow("received past the cap, no length")
            << FakeReply::rawBytes(httpHead("Connection: close\r\n") + QByteArray(1001, 'x')) << qint64(1000) << true;
        QTest::newRow("received up to the cap, no length")
            << FakeReply::rawBytes(httpHead("Connection: close\r\n") + QByteArray(1000, 'x')) << qint64(1000)
            << false;
        QTest::newRow("announced at the cap") << FakeReply::json(QByteArray(1000, 'x')) << qint64(1000) << false;
    }

    void bodyOverItsCapIsATransportFailure()
    {
        QFETCH(FakeReply, reply);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, tooLarge);
        m_server.setReply("big", reply);
        Responder responder;
        HttpRequest *request = HttpRequest::post(&responder, m_server.url("big"));
        if (maxBytes > 0)
            request->setMaxBodyBytes(maxBytes);
        if (tooLarge)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("reply larger than .* bytes dropped"));
        request->send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.first().second,
                 tooLarge ? HttpRequest::State::Failed : HttpRequest::State::Succeeded);
        QCOMPARE(responder.lastTooLarge, tooLarge);
        QVERIFY(!responder.lastTimedOut);
        QCOMPARE(responder.lastBody.size(), tooLarge ? 0 : 1000);
    }

    void bodyGoesIntoTheSinkAsItArrives()
    {
        QByteArray bytes(600 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 % 251);
        m_server.setReply("file", FakeReply::json(bytes).withContentType("application/pdf"));
        QBuffer sink;
        QVERIFY(sink.open(QIODevice::WriteOnly));
        Responder responder;
        HttpRequest::get(&responder, m_server.url("file"))->saveBodyTo(&sink).send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.first().second, HttpRequest::State::Succeeded);
        QVERIFY(responder.lastBody.isEmpty());
        QCOMPARE(sink.data(), bytes);
    }

    void sinkThatRefusesBytesFailsTheRequest()
    {
        m_server.setReply("file", FakeReply::json(QByteArray(4096, 'x')));
        FullDisk sink;
        QVERIFY(sink.open(QIODevice::WriteOnly));
        Responder responder;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("reply body could not be stored"));
        HttpRequest::get(&responder, m_server.url("file"))->saveBodyTo(&sink).send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.first().second, HttpRequest::State::Failed);
        QVERIFY(!responder.lastTimedOut);
    }

    // The first reply is held until the second has come: the test, not the machine, orders them.
    void repliesAreToldApartByTag()
    {
        m_server.setReply("first", FakeReply::json(QByteArray("{\"n\":1}")));
        m_server.hold("first");
        m_server.setReply("second", FakeReply::json(QByteArray("{\"n\":2}")));
        Responder responder;
        HttpRequest::post(&responder, m_server.url("first"))->setTag(9527).send();
        QTRY_COMPARE(m_server.requestCount("first"), 1);
        HttpRequest::post(&responder, m_server.url("second"))->setTag(9528).send();
        QTRY_COMPARE(responder.finished.size(), 1);
        QCOMPARE(responder.finished.at(0).first, 9528);
        QCOMPARE(responder.lastBody, QByteArray("{\"n\":2}"));
        m_server.release("first", false);
        QTRY_COMPARE(responder.finished.size(), 2);
        QCOMPARE(responder.finished.at(1).first, 9527);
        QCOMPARE(responder.lastBody, QByteArray("{\"n\":1}"));
    }

    // One press sends one request: a second click or key while the first press's request is on its way
    // sends nothing, unless the second asks for something else or the program asks by itself.
    void aSecondPressWhileTheFirstIsOnItsWay_data()
    {
        QTest::addColumn<PressSends>("sends");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("sent");
        QTest::newRow("the same request, clicked") << PressSends{} << false << 1;
        QTest::newRow("the same request, by key") << PressSends{} << true << 1;
        QTest::newRow("other fields") << PressSends{true} << false << 2;
        QTest::newRow("another responder") << PressSends{false, true} << false << 2;
        QTest::newRow("repeatable") << PressSends{false, false, true} << false << 2;
        QTest::newRow("a screen appearing") << PressSends{false, false, false, true} << false << 2;
        QTest::newRow("a list paging") << PressSends{false, false, false, false, true} << false << 2;
        // One press that asks twice means it: 2 from the first press, none from the second.
        QTest::newRow("twice by one press") << PressSends{false, false, false, false, false, true} << false << 2;
        // The program's own request on its way answers no press: the first press goes, the second not.
        QTest::newRow("after the program's own") << PressSends{false, false, false, false, false, false, true} << false << 2;
    }

    void aSecondPressWhileTheFirstIsOnItsWay()
    {
        QFETCH(PressSends, sends);
        QFETCH(bool, byKey);
        QFETCH(int, sent);
        m_server.setReply("press", FakeReply::json(QByteArray("{}")).delayed(300));
        PressBench bench(m_server, sends);
        if (sends.programFirst)
            bench.send();
        for (int i = 0; i < 2; ++i) {
            if (byKey)
                QTest::keyClick(&bench.m_button, Qt::Key_Space, {}, 1);
            else
                QTest::mouseClick(&bench.m_button, Qt::LeftButton, {}, QPoint(), 1);
        }
        QTRY_COMPARE(bench.heard(), sent);
        QCOMPARE(bench.created(), sent);
        QVERIFY(clientCaughtUp());
        QCOMPARE(m_server.requestCount("press"), sent);
        QCOMPARE(bench.heard(), sent);
    }

    // The second press of a pair on the same control sends nothing its first press has on its way,
    // whatever its bytes, and takes back nothing of it: the server hears one upload and the uploader
    // hears its answer. A press after a look uploads again.
    void aPairSendsItsRequestOnce_data()
    {
        QTest::addColumn<bool>("startsOver");
        QTest::addColumn<bool>("looked");
        QTest::addColumn<bool>("asksAnew");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QList<HttpRequest::State>>("heard");
        using S = HttpRequest::State;
        QTest::newRow("new bytes") << false << false << false << 1 << QList<S>{S::Succeeded};
        QTest::newRow("new bytes, starting over") << true << false << false << 1 << QList<S>{S::Succeeded};
        QTest::newRow("pressed again after a look") << false << true << false << 2
                                                    << QList<S>{S::Succeeded, S::Succeeded};
        QTest::newRow("started over after a look") << true << true << false << 2 << QList<S>{S::Cancelled, S::Succeeded};
        // The first press moved on (the next lecture), the second asks for the one after that.
        QTest::newRow("asking for something else") << false << false << true << 2
                                                   << QList<S>{S::Succeeded, S::Succeeded};
    }

    void aPairSendsItsRequestOnce()
    {
        QFETCH(bool, startsOver);
        QFETCH(bool, looked);
        QFETCH(bool, asksAnew);
        QFETCH(int, sent);
        QFETCH(QList<HttpRequest::State>, heard);
        m_server.setReply("upload", FakeReply::json(QByteArray("{}")).delayed(300));
        UploadBench bench(m_server, startsOver, asksAnew);
        for (int i = 0; i < 2; ++i) {
            if (i == 1 && looked)
                aimAnew();
            QTest::mouseClick(bench.button, Qt::LeftButton, {}, QPoint(), 1);
        }
        QTRY_COMPARE(bench.responder.finished.size(), heard.size());
        QVERIFY(clientCaughtUp());
        QList<HttpRequest::State> states;
        for (const auto &[tag, state] : std::as_const(bench.responder.finished))
            states.append(state);
        QCOMPARE(states, heard);
        QCOMPARE(m_server.requestCount("upload"), sent);
    }

    // Pressed again once answered, or asked again by the program itself, it goes again.
    void theSameRequestGoesAgainOutsideAPress()
    {
        m_server.setReply("press", FakeReply::json(QByteArray("{}")).delayed(100));
        PressBench bench(m_server, PressSends{});
        QTest::mouseClick(&bench.m_button, Qt::LeftButton);
        QTRY_COMPARE(bench.heard(), 1);
        QTest::mouseClick(&bench.m_button, Qt::LeftButton);
        QTRY_COMPARE(bench.heard(), 2);

        // A timer, a reply's follow-up: no press is being handled.
        bench.pressed();
        bench.pressed();
        QVERIFY(!UserAction::isActive());
        QTRY_COMPARE(bench.heard(), 4);
        QCOMPARE(m_server.requestCount("press"), 4);
    }

    // Only the latest request of its kind counts: a press back to the first page after a press for
    // another must go, or the other page's answer would be the last one shown.
    void aPressBackToAnEarlierRequestGoes()
    {
        m_server.setReply("press", FakeReply::json(QByteArray("{}")).delayed(300));
        Responder responder;
        QPushButton button;
        int page = 0;
        QObject::connect(&button, &QPushButton::clicked, &button, [&] {
            HttpRequest::post(&responder, m_server.url("press"))->param("page", page).setTag(9527).send();
        });
        for (const int next : {1, 2, 1}) {
            page = next;
            QTest::mouseClick(&button, Qt::LeftButton);
        }
        QTRY_COMPARE(responder.finished.size(), 3);
        QCOMPARE(m_server.requestCount("press"), 3);
    }

    // What a press sets going is that press's own, also when the screen it opens or the list it
    // refreshes asks: when the shared connections are full and an earlier press's requests hold the
    // ones kept for the latest press, the first of those to end goes to it, not to the earlier press's
    // request that waits.
    void whatTheLatestPressSetsGoingGoesFirst_data()
    {
        QTest::addColumn<PressSends>("sends");
        QTest::newRow("sent by the press") << PressSends{};
        QTest::newRow("by the screen it opens") << PressSends{false, false, false, true};
        QTest::newRow("by the list it refreshes") << PressSends{false, false, false, false, true};
    }

    void whatTheLatestPressSetsGoingGoesFirst()
    {
        QFETCH(PressSends, sends);
        m_server.setReply("full", FakeReply::json(QByteArray("{}")));
        m_server.hold("full");
        m_server.setReply("press", FakeReply::json(QByteArray("{}")));
        m_server.setReply("earlier", FakeReply::json(QByteArray("{}")));
        m_server.hold("earlier");
        Responder holding;
        for (int i = 0; i < NetworkLane::kConnectionsPerHost; ++i)
            HttpRequest::get(&holding, m_server.url("full"))->setPrecedence(NetworkLane::Precedence::Urgent).send();
        QTRY_COMPARE(m_server.requestCount("full"), NetworkLane::kConnectionsPerHost);
        Responder earlier;
        QPushButton other;
        QObject::connect(&other, &QPushButton::clicked, &other, [&] {
            for (int i = 0; i <= NetworkLane::kConnectionsPerHost; ++i)
                HttpRequest::get(&earlier, m_server.url("earlier"))->param("n", i).send();
        });
        QTest::mouseClick(&other, Qt::LeftButton);
        QTRY_COMPARE(m_server.requestCount("earlier"), NetworkLane::kConnectionsPerHost);
        PressBench bench(m_server, sends);
        QTest::mouseClick(&bench.m_button, Qt::LeftButton);
        QCOMPARE(m_server.requestCount("press"), 0);

        QVERIFY(m_server.releaseOldest("earlier"));
        QTRY_COMPARE(bench.heard(), 1);
        m_server.release("earlier", false);
        m_server.release("full", false);
        QTRY_COMPARE(earlier.finished.size(), NetworkLane::kConnectionsPerHost + 1);
        QStringList order;
        for (const RecordedRequest &request : m_server.requests()) {
            if (request.path != QLatin1String("full"))
                order.append(request.path);
        }
        const QStringList expected = QStringList(NetworkLane::kConnectionsPerHost, QStringLiteral("earlier"))
                                     + QStringList{"press", "earlier"};
        QCOMPARE(order, expected);
        QTRY_COMPARE(holding.finished.size(), NetworkLane::kConnectionsPerHost);
    }

private:
    // Whatever the server wrote before now reaches the client before the answer to a later request.
    bool clientCaughtUp()
    {
        Responder probe;
        HttpRequest::get(&probe, m_server.url("probe"))->send();
        return QTest::qWaitFor([&] { return !probe.finished.isEmpty(); });
    }

    FakeHttpServer m_server;
};

QTEST_MAIN(TestHttpRequest)
#include "tst_httprequest.moc"
