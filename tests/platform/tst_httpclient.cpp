/*
 * Tests HttpClient's callback-based calls against a local FakeHttpServer that is started once,
 * with init clearing its recorded requests before each case. Replies are passed to the reply
 * callback whatever their STATUS. HTTP errors, replies it cannot read and replies over the size
 * cap go to the error callback with a short text, and the log must contain the URL but not the
 * parameter values. Other cases check that a callback may delete the context object the client
 * lives under, and that a second button press sending the same getRaw call is held back unless it
 * asks for another URL or chooses SentAgain.
 */
#include "platform/HttpClient.h"
#include "platform/UserAction.h"
#include "support/FakeHttpServer.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Every message logged while it lives, whatever its category and level.
class LogCapture
{
public:
    // Clears lines left from an earlier capture and keeps the replaced handler, so messages still
    // reach it and it comes back on destruction.
    LogCapture() { s_lines.clear(); s_previous = qInstallMessageHandler(&LogCapture::capture); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    QString all() const { return s_lines.join(u'\n'); }

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        s_lines.append(message);
        s_previous(type, context, message);
    }
    // Static, because a Qt message handler is a plain function pointer with no object to hold
    // state.
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Lives in a callback's captures: tells whether the callback was destroyed while it still ran.
struct CallProbe
{
    // The callback is the probe's only owner, so this destructor runs when the client drops the
    // callback; if running is still true, the callback was freed in the middle of its own call.
    ~CallProbe()
    {
        if (running)
            diedWhileRunning = true;
    }
    static inline bool running = false;
    static inline bool diedWhileRunning = false;
};

QByteArray overJsonCap()
{
    // One byte more than 20 MiB: 20 * 1024 * 1024 + 1 = 20971521, used both as an announced length
    // and as a real body size.
    return QByteArray::number(20 * 1024 * 1024 + 1);
}

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Installed once for the whole run, before any case sends a request.
        UserAction::install();
    }
    void init() { m_server.clearRequests(); }

    // The platform knows no reply convention: a STATUS that is not 0 is the caller's to read.
    void everyReadableReplyReachesTheCaller()
    {
        m_server.setReply("any", FakeReply::json(QByteArray(R"({"STATUS":"1","ERRMSG":"no"})")));
        QObject owner;
        QList<Record> replies;
        HttpClient::post(&owner, m_server.url("any"), {{"a", "1"}},
                         [&](const Record &reply) { replies.append(reply); });
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies.first().text("ERRMSG"), QStringLiteral("no"));
    }

    void failuresSayWhatWentWrongButNotWhere_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("not found") << FakeReply::httpStatus(404) << "ContentNotFoundError";
        // A JSON body sent under a non-JSON content type must fail as an unreadable reply.
        QTest::newRow("unreadable") << FakeReply::json(QByteArray("{}")).withContentType("application/octet-stream")
                                    << "unreadable reply";
        // The connection stays open: only the announcement can end the call in time.
        QTest::newRow("announced over the cap")
            << FakeReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                   + overJsonCap() + "\r\n\r\n{").keptOpen()
            << "reply too large";
        // With no Content-Length and Connection: close, the size is known only by counting the
        // bytes as they come.
        QTest::newRow("received past the cap, no length")
            << FakeReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                                   + QByteArray(overJsonCap().toLongLong(), ' '))
            << "reply too large";
    }

    void failuresSayWhatWentWrongButNotWhere()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        m_server.setReply("fails", reply);
        // Only the size failures log this warning; ignoreMessage keeps the expected warning from
        // failing the case.
        if (error == QLatin1String("reply too large"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("reply larger than"));
        QObject owner;
        QStringList errors;
        bool replied = false;
        {
            // The capture is scoped so the previous handler is back in place before the results
            // are compared.
            LogCapture logs;
            HttpClient::get(&owner, m_server.url("fails"), {{"token", "T0P-SECRET"}},
                            [&](const Record &) { replied = true; }, [&](const QString &e) { errors.append(e); });
            QTRY_COMPARE(errors.size(), 1);
            // The parameter's value must not appear in any logged line, while the URL itself must.
            QVERIFY(!logs.all().contains("T0P-SECRET"));
            QVERIFY(logs.all().contains(m_server.url("fails")));
        }
        QCOMPARE(errors.first(), error);
        // A failure goes only to the error callback.
        QVERIFY(!replied);
    }

    void callbackMayDeleteItsContext_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("reply") << "reply";
        QTest::newRow("failure") << "failure";
        QTest::newRow("raw") << "raw";
    }

    // The client is a child of the context: the running callback and the reply must outlive it.
    void callbackMayDeleteItsContext()
    {
        QFETCH(QString, call);
        m_server.setReply("ok", FakeReply::json(QByteArray(R"({"STATUS":"0"})")));
        m_server.setReply("bad", FakeReply::httpStatus(500));
        // The flag is static, so an earlier row may have left it set.
        CallProbe::diedWhileRunning = false;
        auto *context = new QObject;
        QPointer<QObject> watched(context);
        // Each callback is the probe's only owner.
        const auto closer = [context] {
            // The probe is moved into the lambda's captures by shared_ptr, so its destructor shows
            // when the client destroys the callback.
            return [context, probe = std::make_shared<CallProbe>()](auto &&...) {
                CallProbe::running = true;
                delete context;
                CallProbe::running = false;
            };
        };
        // Each row hands the closer to a different callback: the reply callback, the error
        // callback after a 500, or getRaw's byte callback.
        if (call == QLatin1String("reply"))
            HttpClient::get(context, m_server.url("ok"), {}, closer());
        else if (call == QLatin1String("failure"))
            HttpClient::get(context, m_server.url("bad"), {}, [](const Record &) {}, closer());
        else
            HttpClient::getRaw(context, m_server.url("ok"), closer());
        // Only the callback deletes the context, so a null pointer here means the callback ran.
        QTRY_VERIFY(watched.isNull());
        QVERIFY(!CallProbe::diedWhileRunning);

        // The reply it left goes its way; the client still serves the next call.
        QObject next;
        bool done = false;
        // A new call after the deletion must still complete.
        HttpClient::get(&next, m_server.url("ok"), {}, [&](const Record &) { done = true; });
        QTRY_VERIFY(done);
    }

    // A press's call waits for the same call of an earlier press, as a request does.
    void aSecondPressWhileTheFirstIsOnItsWay_data()
    {
        QTest::addColumn<bool>("otherPage");
        QTest::addColumn<HttpClient::OnSecondPress>("secondPress");
        QTest::addColumn<int>("sent");
        QTest::newRow("the same call") << false << HttpClient::OnSecondPress::HeldBack << 1;
        QTest::newRow("another page") << true << HttpClient::OnSecondPress::HeldBack << 2;
        QTest::newRow("sent again by choice") << false << HttpClient::OnSecondPress::SentAgain << 2;
    }

    void aSecondPressWhileTheFirstIsOnItsWay()
    {
        QFETCH(bool, otherPage);
        QFETCH(HttpClient::OnSecondPress, secondPress);
        QFETCH(int, sent);
        // The 300 ms delay keeps the first reply on its way while the second click arrives.
        m_server.setReply("voice", FakeReply::json(QByteArray("{}")).delayed(300));
        QPushButton button;
        int presses = 0;
        int heard = 0;
        QList<bool> returned;
        QObject::connect(&button, &QPushButton::clicked, &button, [&] {
            // With otherPage each press asks for a new page, so the URLs differ: page=1, then
            // page=2.
            const QString page = QString::number(otherPage ? ++presses : 1);
            // getRaw returns null when it holds the call back, so the list records which presses
            // actually sent.
            returned.append(HttpClient::getRaw(&button, m_server.url("voice?page=" + page),
                                               [&](const QByteArray &) { ++heard; }, {}, 1024,
                                               NetworkLane::Kind::Service, secondPress)
                            != nullptr);
        });
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(), 1);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(), 1);
        QTRY_COMPARE(heard, sent);
        // The first press always sends; the second returns non-null only in the rows where two
        // requests go out.
        QCOMPARE(returned, (QList<bool>{true, sent == 2}));
        // A request sent after the presses is answered after anything they sent.
        m_server.setReply("probe", FakeReply::json(QByteArray("{}")));
        bool probed = false;
        // The probe goes after the presses, so once it is answered any voice request that was
        // going to be sent has reached the server and the count is final.
        HttpClient::getRaw(&button, m_server.url("probe"), [&](const QByteArray &) { probed = true; });
        QTRY_VERIFY(probed);
        QCOMPARE(m_server.requestCount("voice"), sent);
    }

private:
    FakeHttpServer m_server;
};

QTEST_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
