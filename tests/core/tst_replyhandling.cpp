/*
 * Tests how replies to school requests are read and shown. Requests go through SchoolRequest or
 * EnvelopeClient to a FakeHttpServer. The Screen responder turns each finished reply into a Reply
 * with readReply under its ReplyStyle. RecordingPresenter is current for the whole run and logs
 * the alerts and tips shown. The cases cover reading STATUS from the envelope and mapping each
 * failure to a ReplyKind and a tip. They also cover the fields and session header a signed request
 * carries, the second client's reading by content type and its deleted owner, and redirects off
 * the school's origin.
 */
#include "core/EnvelopeClient.h"
#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/UserDefaults.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "support/TestSession.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

// Stands in for the on-screen feedback: each call is logged as kind:text, so a test compares the
// exact order shown.
class RecordingPresenter : public FeedbackPresenter
{
public:
    void showNetworkAlert() override { shown.append(QStringLiteral("alert")); }
    void showFailureTip(const QString &text) override { shown.append("failure:" + text); }
    void showMessageTip(const QString &text) override { shown.append("message:" + text); }
    void dismissTips() override { ++dismissed; }

    QStringList shown;
    int dismissed = 0;
};

class Screen : public QObject, public RequestResponder
{
public:
    void handleRequest(HttpRequest &request) override
    {
        // Only replies past InProgress are kept, so each finished request adds one entry.
        const Reply reply = readReply(request, style);
        if (reply.kind != ReplyKind::InProgress)
            replies.append(reply);
    }

    // Default style; tests set its server and transport failure modes before sending.
    ReplyStyle style;
    QList<Reply> replies;
};

} // namespace

class TestReplyHandling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The server, presenter and signed-in session are set once for all tests. The convention
        // test expects that session to send user id 1024 and sessionId SESSION-1.
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        FeedbackPresenter::setCurrent(&m_presenter);
        TestSession::signIn(m_server.url("school/"), false);
    }

    void cleanupTestCase()
    {
        // Clears the presenter pointer before m_presenter is destroyed with the test object.
        FeedbackPresenter::setCurrent(nullptr);
    }

    void init()
    {
        m_server.clearRequests();
        m_presenter.shown.clear();
        m_presenter.dismissed = 0;
    }

    // STATUS may be a number or text, read by its leading digits after spaces: 2abc reads as 2, so
    // it is well formed but not a success. A body that is not a JSON object, or a STATUS with no
    // digits, is not well formed.
    void envelopeStatusReading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("wellFormed");
        QTest::addColumn<int>("status");
        QTest::newRow("text 0") << QByteArray(R"({"STATUS":"0","result":{}})") << true << 0;
        QTest::newRow("number 0") << QByteArray(R"({"STATUS":0})") << true << 0;
        QTest::newRow("leading spaces") << QByteArray(R"({"STATUS":"  0"})") << true << 0;
        QTest::newRow("digits then text") << QByteArray(R"({"STATUS":"2abc"})") << true << 2;
        QTest::newRow("absent") << QByteArray(R"({"result":{}})") << false << -1;
        QTest::newRow("no digits") << QByteArray(R"({"STATUS":"abc"})") << false << -1;
        QTest::newRow("empty text") << QByteArray(R"({"STATUS":""})") << false << -1;
        QTest::newRow("null") << QByteArray(R"({"STATUS":null})") << false << -1;
        QTest::newRow("array body") << QByteArray(R"([{"STATUS":"0"}])") << false << -1;
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << false << -1;
        QTest::newRow("empty body") << QByteArray() << false << -1;
    }

    void envelopeStatusReading()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, wellFormed);
        QFETCH(int, status);
        const ReplyEnvelope envelope = ReplyEnvelope::parse(body);
        QCOMPARE(envelope.isWellFormed(), wellFormed);
        QCOMPARE(envelope.isSuccess(), wellFormed && status == 0);
        // status is compared only for well-formed bodies, so the -1 in the other rows is never
        // read.
        if (wellFormed)
            QCOMPARE(envelope.status(), status);
    }

    // Each row gives the reply sent, the server failure mode, the expected ReplyKind and what the
    // presenter logs. HTTP errors, drops and truncated bodies are transport failures and show the
    // network alert whatever the server mode.
    void repliesGiveTheirVariant_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("server");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("shown");
        const int tip110 = int(ServerFailure::TipUnless110);
        const int failureTip = int(ServerFailure::FailureTip);
        const int messageTip = int(ServerFailure::MessageTip);
        const int silent = int(ServerFailure::Silent);
        const QStringList alert{"alert"};
        QTest::newRow("HTTP 500") << FakeReply::httpStatus(500) << failureTip << int(ReplyKind::TransportFailed) << alert;
        QTest::newRow("HTTP 404") << FakeReply::httpStatus(404) << failureTip << int(ReplyKind::TransportFailed) << alert;
        QTest::newRow("dropped") << FakeReply::dropped() << failureTip << int(ReplyKind::TransportFailed) << alert;
        // A Content-Length of 80 with a shorter body and a closed connection gives a truncated
        // reply, read as a transport failure, not as a malformed body.
        QTest::newRow("truncated")
            << FakeReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 80\r\nConnection: close\r\n\r\n{\"STATUS\":")
            << failureTip << int(ReplyKind::TransportFailed) << alert;
        // A whole body that is not a JSON object is a server failure carrying the malformed-reply
        // text. It is shown as the mode asks: a failure tip here, a message tip for the array row,
        // nothing in Silent mode.
        QTest::newRow("not JSON") << FakeReply::json(QByteArray("Service Unavailable")) << failureTip
                                  << int(ReplyKind::ServerFailed) << QStringList{"failure:" + kMalformedReplyText};
        QTest::newRow("JSON array") << FakeReply::json(QByteArray("[1,2]")) << messageTip
                                    << int(ReplyKind::ServerFailed) << QStringList{"message:" + kMalformedReplyText};
        QTest::newRow("STATUS absent") << FakeReply::json(QByteArray(R"({"result":{}})")) << silent
                                       << int(ReplyKind::ServerFailed) << QStringList();
        QTest::newRow("STATUS abc") << FakeReply::json(QByteArray(R"({"STATUS":"abc"})")) << failureTip
                                    << int(ReplyKind::ServerFailed) << QStringList{"failure:" + kMalformedReplyText};
        QTest::newRow("STATUS 1") << FakeReply::failure(1, QStringLiteral("密码错误")) << failureTip
                                  << int(ReplyKind::ServerFailed) << QStringList{QStringLiteral("failure:密码错误")};
        // An empty ERRMSG falls back to kUnexplainedFailureText.
        QTest::newRow("STATUS 1 no message") << FakeReply::failure(1, QString()) << failureTip
                                             << int(ReplyKind::ServerFailed)
                                             << QStringList{"failure:" + kUnexplainedFailureText};
        // STATUS 2 becomes NothingFound and shows nothing, even in FailureTip mode.
        QTest::newRow("STATUS 2") << FakeReply::failure(2, QStringLiteral("无")) << failureTip
                                  << int(ReplyKind::NothingFound) << QStringList();
        // In TipUnless110 mode, STATUS 110 gets its own kind and no tip, while an ERRCODE of 110
        // with STATUS 1 stays ServerFailed but also shows no tip. In FailureTip mode both are
        // ordinary server failures that show ERRMSG.
        QTest::newRow("STATUS 110 on an account screen") << FakeReply::failure(110, QStringLiteral("x")) << tip110
                                                         << int(ReplyKind::Status110) << QStringList();
        QTest::newRow("STATUS 110 elsewhere") << FakeReply::failure(110, QStringLiteral("x")) << failureTip
                                              << int(ReplyKind::ServerFailed) << QStringList{"failure:x"};
        QTest::newRow("ERRCODE 110 on an account screen") << FakeReply::failure(1, QStringLiteral("x"), 110) << tip110
                                                          << int(ReplyKind::ServerFailed) << QStringList();
        QTest::newRow("ERRCODE 110 elsewhere") << FakeReply::failure(1, QStringLiteral("x"), 110) << failureTip
                                               << int(ReplyKind::ServerFailed) << QStringList{"failure:x"};
        QTest::newRow("STATUS 0 as number") << FakeReply::json(QByteArray(R"({"STATUS":0,"result":{"a":1}})"))
                                            << failureTip << int(ReplyKind::Success) << QStringList();
        // A padded text 0 succeeds just like the number 0.
        QTest::newRow("STATUS \" 0\"") << FakeReply::json(QByteArray(R"({"STATUS":" 0","result":[]})"))
                                       << failureTip << int(ReplyKind::Success) << QStringList();
    }

    void repliesGiveTheirVariant()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, server);
        QFETCH(int, kind);
        QFETCH(QStringList, shown);
        m_server.setReply("school/app/test/variant.action", reply);
        Screen screen;
        screen.style.server = ServerFailure(server);
        // 9527 comes back as the reply's tag, checked below.
        SchoolRequest::authPost(&screen, "app/test/variant.action", 9527).send();
        QTRY_COMPARE(screen.replies.size(), 1);
        QCOMPARE(int(screen.replies.first().kind), kind);
        QCOMPARE(screen.replies.first().tag, 9527);
        QCOMPARE(m_presenter.shown, shown);
    }

    void silentTransportShowsNothing()
    {
        m_server.setReply("school/app/test/silent.action", FakeReply::httpStatus(502));
        Screen screen;
        // In silent transport mode the TransportFailed reply still reaches the screen, but no
        // alert is shown.
        screen.style.transport = TransportFailure::Silent;
        SchoolRequest::post(&screen, "app/test/silent.action", 9530).send();
        QTRY_COMPARE(screen.replies.size(), 1);
        QCOMPARE(int(screen.replies.first().kind), int(ReplyKind::TransportFailed));
        QVERIFY(m_presenter.shown.isEmpty());
    }

    void schoolRequestsFollowTheConvention()
    {
        m_server.setReply("school/app/user/info.action", FakeReply::envelope(QJsonObject{{"ok", true}}));
        Screen screen;
        SchoolRequest::authPost(&screen, "app/user/info.action", 9528).param("courseId", "88").send();
        SchoolRequest::post(&screen, "app/user/login.action", 9529).param("phone", "138").send();
        QTRY_COMPARE(screen.replies.size(), 2);

        const RecordedRequest signedIn = m_server.requests("school/app/user/info.action").value(0);
        // authPost puts the user id before the caller's fields and sends the session in a
        // sessionId header. post sends only the caller's fields and no session.
        QCOMPARE(signedIn.fieldNames(), (QStringList{"id", "courseId"}));
        QCOMPARE(signedIn.field("id"), QStringLiteral("1024"));
        QCOMPARE(signedIn.header("sessionId"), QByteArray("SESSION-1"));

        const RecordedRequest anonymous = m_server.requests("school/app/user/login.action").value(0);
        QCOMPARE(anonymous.fieldNames(), QStringList{"phone"});
        QVERIFY(anonymous.header("sessionId").isEmpty());
    }

    void secondClientReadsJsonByContentType_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        // Only a reply that cannot be read is a failure; a readable one with another STATUS is neither.
        QTest::addColumn<bool>("failure");
        const QByteArray ok(R"({"STATUS":"0","result":{"n":"1"}})");
        QTest::newRow("json") << QByteArray("application/json") << ok << true << false;
        QTest::newRow("html with charset") << QByteArray("text/html; charset=utf-8") << ok << true << false;
        QTest::newRow("plain") << QByteArray("text/plain") << ok << true << false;
        QTest::newRow("javascript") << QByteArray("text/javascript") << ok << true << false;
        // octet-stream is not read as JSON, so even a success body counts as a failure here.
        QTest::newRow("octet stream") << QByteArray("application/octet-stream") << ok << false << true;
        QTest::newRow("STATUS 1") << QByteArray("application/json") << QByteArray(R"({"STATUS":"1"})") << false
                                  << false;
        QTest::newRow("STATUS number 0") << QByteArray("application/json")
                                         << QByteArray(R"({"STATUS":0,"result":{"n":"1"}})") << true << false;
        // Read as every school request reads it: by its leading digits.
        QTest::newRow("STATUS \" 0\" reads as 0") << QByteArray("application/json")
                                                << QByteArray(R"({"STATUS":" 0","result":{"n":"1"}})") << true
                                                << false;
        QTest::newRow("STATUS without digits") << QByteArray("application/json") << QByteArray(R"({"STATUS":"ok"})")
                                               << false << false;
        QTest::newRow("no STATUS") << QByteArray("application/json") << QByteArray(R"({"result":{"n":"1"}})")
                                   << false << false;
    }

    // Only a reply whose STATUS reads as 0 reaches the screen.
    void secondClientReadsJsonByContentType()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(bool, failure);
        m_server.setReply("client", FakeReply::json(body).withContentType(contentType));
        QObject owner;
        int successes = 0;
        int failures = 0;
        // The space in uid checks that the query is encoded and decodes back to the same text.
        EnvelopeClient::get(&owner, m_server.url("client"), {{"uid", QStringLiteral("1 2")}},
                        [&](const Record &reply) {
                            QCOMPARE(reply.record("result").text("n"), QStringLiteral("1"));
                            ++successes;
                        },
                        [&](const QString &) { ++failures; });
        QTRY_COMPARE(m_server.requestCount("client"), 1);
        // Each HttpClient is a child of owner and is gone once its answer is handled, so waiting
        // until none is left makes both counters final.
        QTRY_VERIFY(owner.findChildren<HttpClient *>().isEmpty());
        QCOMPARE(successes, success ? 1 : 0);
        QCOMPARE(failures, failure ? 1 : 0);
        QCOMPARE(m_server.requests("client").first().query.queryItemValue("uid", QUrl::FullyDecoded),
                 QStringLiteral("1 2"));
        // This client sends no session header even while a user is signed in.
        QVERIFY(m_server.requests("client").first().header("sessionId").isEmpty());
    }

    void replyForEveryStatusHearsTheFailuresToo()
    {
        m_server.setReply("any", FakeReply::failure(1, QStringLiteral("课程不存在")));
        QObject owner;
        QList<Record> replies;
        // The single callback of postForReply gets failing replies too, with their ERRMSG
        // readable.
        EnvelopeClient::postForReply(&owner, m_server.url("any"), {},
                                     [&](const Record &reply) { replies.append(reply); });
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies.first().text("ERRMSG"), QStringLiteral("课程不存在"));
    }

    void secondClientForgetsAGoneOwner()
    {
        m_server.setReply("late", FakeReply::json(QByteArray(R"({"STATUS":"0"})")));
        // QPointer lets the test see that the owner, and later the client, have been deleted.
        QPointer<QObject> owner = new QObject;
        bool called = false;
        QPointer<HttpClient> client = EnvelopeClient::post(owner, m_server.url("late"), {},
                                                           [&](const Record &) { called = true; },
                                                           [&](const QString &) { called = true; });
        // The owner goes the moment the server has answered, with the answer on its way to the client.
        QSignalSpy answered(&m_server, &FakeHttpServer::answered);
        QObject scope;
        connect(&m_server, &FakeHttpServer::answered, &scope, [&owner] { delete owner.data(); });
        QTRY_COMPARE(answered.size(), 1);
        QVERIFY(owner.isNull());
        // A client that outlived its owner would go only once it had handled the answer.
        QTRY_VERIFY(client.isNull());
        // Neither callback ran for the gone owner.
        QVERIFY(!called);
    }

    // The session goes only where the school's service is: a redirect elsewhere fails the request.
    void sessionStaysWithTheSchoolsOrigin()
    {
        FakeHttpServer elsewhere;
        QVERIFY(elsewhere.start());
        // elsewhere would answer with a success if the redirect were followed; its zero requests
        // below show it was not.
        elsewhere.setReply("landing", FakeReply::envelope(QJsonValue()));
        FakeReply moved = FakeReply::httpStatus(302);
        moved.extraHeaders.append({"Location", elsewhere.url("landing").toUtf8()});
        m_server.setReply("school/app/user/moved.action", moved);

        Screen screen;
        screen.style.transport = TransportFailure::Silent;
        // The leading slash still resolves under school/, as the request count shows.
        SchoolRequest::authPost(&screen, "/app/user/moved.action", 9527).send();
        QTRY_COMPARE(screen.replies.size(), 1);
        QCOMPARE(int(screen.replies.first().kind), int(ReplyKind::TransportFailed));
        QCOMPARE(m_server.requestCount("school/app/user/moved.action"), 1);
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // A presenter that goes while current leaves the default behind, not a dangling one; one that
    // is not current changes nothing as it goes.
    void aPresenterThatGoesStopsPresenting()
    {
        const FeedbackPresenter *gone = nullptr;
        {
            RecordingPresenter shortLived;
            FeedbackPresenter::setCurrent(&shortLived);
            gone = &shortLived;
        }
        // Once the current presenter is destroyed, current() is neither that presenter nor
        // m_presenter but a default that still takes calls.
        QVERIFY(&FeedbackPresenter::current() != gone);
        QVERIFY(&FeedbackPresenter::current() != &m_presenter);
        FeedbackPresenter::current().showFailureTip(QStringLiteral("logged only"));
        FeedbackPresenter::setCurrent(&m_presenter);
        {
            // Destroying a presenter that is not current leaves m_presenter current.
            RecordingPresenter other;
        }
        QCOMPARE(&FeedbackPresenter::current(), &m_presenter);
    }

private:
    // Declared first, so m_home is built before the server and presenter and destroyed after them.
    TestHome m_home;
    FakeHttpServer m_server;
    RecordingPresenter m_presenter;
};

QTEST_GUILESS_MAIN(TestReplyHandling)
#include "tst_replyhandling.moc"
