#include "app/CheckinEngine.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "data/messages/MessageRequest.h"
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/FileCache.h"
#include "platform/HttpClient.h"
#include "platform/NetworkLane.h"
#include "platform/NotificationCenter.h"
#include "platform/SleepWatcher.h"
#include "platform/UserAction.h"
#include "platform/UserDefaults.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "support/TestSession.h"
#include "support/UserPause.h"
#include "views/classroom/ClassRoomBoard.h"
#include "views/social/NotesBoard.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

#include <array>
#include <ctime>
#include <memory>

namespace {

const QDate kToday(2026, 12, 14);
const QString kWindows = CheckinEngine::kWindowsPath;
const QString kAttempt = CheckinEngine::kCheckinPath;

QDateTime at(const char *hhmm, const QDate &day = kToday)
{
    return QDateTime(day, QTime::fromString(QString::fromLatin1(hhmm), QStringLiteral("HH:mm")));
}

QJsonObject window(const QString &id, const char *begin, const char *end, const QDate &day = kToday)
{
    return {{"id", id},
            {"signBeginTime", at(begin, day).toString(CheckinEngine::kTimeFormat)},
            {"signEndTime", at(end, day).toString(CheckinEngine::kTimeFormat)}};
}

QJsonObject signStatus(bool signedIn)
{
    return {{"stuSignStatus", signedIn}};
}

class Responder : public QObject, public RequestResponder
{
public:
    void handleRequest(HttpRequest &) override {}
};

} // namespace

// Every attempt goes out synchronously as the clock passes its due time, so once the engine has had
// every reply the server has seen every request it will see.
#define SETTLE() QTRY_VERIFY(!m_engine->isBusy())

class TestCheckinEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // One time zone: the windows' texts are local times.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        connect(&m_server, &FakeHttpServer::answered, this, [this] { ++m_answered; });
        m_window.resize(320, 568);
        m_window.show();
        NotificationCenter::instance().addObserver(this, CheckinEngine::kSuccessNotification,
                                                   [this](const Notification &) { ++m_successes; });
    }

    void init()
    {
        qputenv("KELVARO_WIFI_BSSID", "none");
        qunsetenv("KELVARO_DEVICE_MODEL");
        qunsetenv("KELVARO_CARRIER");
        TestSession::signIn(m_server.url(QString()));
        UserDefaults::instance().setFlag(SessionKeys::teacher, false);
        UserDefaults::instance().remove(SessionKeys::latitude);
        UserDefaults::instance().remove(SessionKeys::longitude);
        FileCache::instance().remove(CheckinEngine::listKey());
        m_server.clearRequests();
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray()));
        m_server.setReply(kAttempt, FakeReply::envelope(signStatus(false)));
        Clock::useManualClock(at("08:00"));
        m_engine = std::make_unique<CheckinEngine>();
        m_successes = 0;
    }

    void cleanup()
    {
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_engine.reset();
        Clock::useRealClock();
    }

    // A window from 08:10 to 08:30, fetched at three moments, then run again from the stored list.
    void attemptsFollowWhenTheWindowIsSeen_data()
    {
        QTest::addColumn<QDateTime>("seen");
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<QList<QDateTime>>("pending");
        QTest::addColumn<int>("again");
        QTest::addColumn<bool>("finished");
        QTest::newRow("before it opens: start, middle, end")
            << at("08:00") << 0 << QList{at("08:10"), at("08:20"), at("08:30")} << 0 << false;
        // Each run in an open window attempts at once, but only while no attempt of it is out.
        QTest::newRow("while open: now and the end") << at("08:15") << 1 << QList{at("08:30")} << 1 << false;
        QTest::newRow("after it: finished, nothing sent") << at("08:40") << 0 << QList<QDateTime>() << 0 << true;
    }

    void attemptsFollowWhenTheWindowIsSeen()
    {
        QFETCH(QDateTime, seen);
        QFETCH(int, atOnce);
        QFETCH(QList<QDateTime>, pending);
        QFETCH(int, again);
        QFETCH(bool, finished);
        Clock::advanceTo(seen);
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{window("L1", "08:10", "08:30")}));

        // Launch asks twice in a row: one window request answers both.
        m_engine->getSignTime();
        m_engine->getSignTime();
        SETTLE();
        QCOMPARE(m_server.requestCount(kWindows), 1);
        QCOMPARE(m_server.requestCount(kAttempt), atOnce);
        QCOMPARE(m_engine->pendingAttempts("L1"), pending);
        const QJsonArray stored = storedList();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0)["finish"].toBool(), finished);

        // A later run (the application becomes active again) reads the stored list: no time twice.
        m_engine->getSignTime();
        SETTLE();
        QCOMPARE(m_server.requestCount(kWindows), 1);
        QCOMPARE(m_server.requestCount(kAttempt), atOnce + again);
        QCOMPARE(m_engine->pendingAttempts("L1"), pending);

        const int sent = atOnce + again;
        for (int i = 0; i < pending.size(); ++i) {
            Clock::advanceTo(pending.at(i).addMSecs(-1));
            SETTLE();
            QCOMPARE(m_server.requestCount(kAttempt), sent + i);
            Clock::advanceTo(pending.at(i));
            SETTLE();
            QCOMPARE(m_server.requestCount(kAttempt), sent + i + 1);
        }
        Clock::advanceTo(at("09:00"));
        SETTLE();
        QCOMPARE(m_server.requestCount(kAttempt), sent + pending.size());
    }

    void relaunchMidWindowAttemptsNowAndAtTheEnd()
    {
        storeList({window("L1", "08:10", "08:30")});
        Clock::advanceTo(at("08:15"));
        m_engine->getSignTime();   // the main screen is made
        m_engine->getSignTime();   // the application becomes active
        // Answered before the clock runs on: a reply not had within the request time-out fails.
        SETTLE();
        Clock::advanceTo(at("08:30"));
        SETTLE();
        Clock::advanceTo(at("09:00"));
        SETTLE();
        QCOMPARE(m_server.requestCount(kWindows), 0);
        QCOMPARE(m_server.requestCount(kAttempt), 2);
    }

    void successFinishesTheWindow()
    {
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{window("L1", "08:10", "08:30")}));
        m_server.setReply(kAttempt, FakeReply::envelope(signStatus(true)));
        m_engine->getSignTime();
        SETTLE();
        Clock::advanceTo(at("08:10"));
        SETTLE();
        QCOMPARE(m_successes, 1);
        QVERIFY(storedList().at(0)["finish"].toBool());

        Clock::advanceTo(at("09:00"));
        m_engine->getSignTime();
        SETTLE();
        QCOMPARE(m_server.requestCount(kAttempt), 1);
        QCOMPARE(m_successes, 1);
    }

    void requestFields_data()
    {
        QTest::addColumn<QByteArray>("bssid");
        QTest::addColumn<bool>("positionStored");
        QTest::addColumn<QString>("routerInfo");
        QTest::newRow("Wi-Fi and a position") << QByteArray("0:1a:2B:3:4c:5d") << true << "00:1a:2B:03:4c:5d";
        QTest::newRow("neither: fallback address, no position fields")
            << QByteArray("none") << false << "00:00:00:00:00:00";
    }

    void requestFields()
    {
        QFETCH(QByteArray, bssid);
        QFETCH(bool, positionStored);
        QFETCH(QString, routerInfo);
        qputenv("KELVARO_WIFI_BSSID", bssid);
        if (positionStored) {
            UserDefaults::instance().setText(SessionKeys::longitude, "116.397128");
            UserDefaults::instance().setText(SessionKeys::latitude, "39.916527");
        }
        Clock::advanceTo(at("08:15"));
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{window("L7", "08:10", "08:30")}));
        m_engine->getSignTime();
        SETTLE();

        const QStringList position = positionStored ? QStringList{"longitude", "latitude"} : QStringList();
        const RecordedRequest windows = m_server.requests(kWindows).value(0);
        QCOMPARE(windows.fieldNames(), (QStringList{"id", "routerInfo"} + position));
        const RecordedRequest attempt = m_server.requests(kAttempt).value(0);
        QCOMPARE(attempt.fieldNames(), (QStringList{"id", "routerInfo"} + position + QStringList{"courseSchedId"}));
        for (const RecordedRequest &request : {windows, attempt}) {
            QCOMPARE(request.field("id"), QStringLiteral("1024"));
            QCOMPARE(request.field("routerInfo"), routerInfo);
            QCOMPARE(request.header("sessionId"), QByteArray("SESSION-1"));
            if (positionStored) {
                QCOMPARE(request.field("longitude"), QStringLiteral("116.397128"));
                QCOMPARE(request.field("latitude"), QStringLiteral("39.916527"));
            }
        }
        QCOMPARE(attempt.field("courseSchedId"), QStringLiteral("L7"));
    }

    void gates_data()
    {
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QByteArray>("carrier");
        QTest::addColumn<int>("windowRequests");
        QTest::addColumn<int>("attempts");
        QTest::newRow("a student on the phone") << false << QByteArray() << QByteArray() << 1 << 1;
        QTest::newRow("teacher: nothing at all") << true << QByteArray() << QByteArray() << 0 << 0;
        QTest::newRow("another model") << false << QByteArray("desktop") << QByteArray() << 1 << 0;
        QTest::newRow("no SIM") << false << QByteArray() << QByteArray("none") << 1 << 0;
        QTest::newRow("carrier without a network code") << false << QByteArray() << QByteArray(":校园移动") << 1 << 0;
        QTest::newRow("carrier without a name") << false << QByteArray() << QByteArray("01:") << 1 << 0;
    }

    void gates()
    {
        QFETCH(bool, teacher);
        QFETCH(QByteArray, model);
        QFETCH(QByteArray, carrier);
        QFETCH(int, windowRequests);
        QFETCH(int, attempts);
        UserDefaults::instance().setFlag(SessionKeys::teacher, teacher);
        if (!model.isEmpty())
            qputenv("KELVARO_DEVICE_MODEL", model);
        if (!carrier.isEmpty())
            qputenv("KELVARO_CARRIER", carrier);
        Clock::advanceTo(at("08:15"));
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{window("L1", "08:10", "08:30")}));
        m_engine->getSignTime();
        SETTLE();
        Clock::advanceTo(at("08:30"));
        SETTLE();
        Clock::advanceTo(at("09:00"));
        SETTLE();
        QCOMPARE(m_server.requestCount(kWindows), windowRequests);
        QCOMPARE(m_server.requestCount(kAttempt), attempts * 2);
    }

    // The stored list is today's only if its first window's date is today's; anything else is fetched.
    void storedListThatIsNotTodaysIsFetchedAgain_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QJsonArray yesterday{window("L0", "08:10", "08:30", kToday.addDays(-1))};
        QTest::newRow("an earlier day") << QJsonDocument(yesterday).toJson();
        QTest::newRow("damaged file") << QByteArray("[{\"id\":\"L0\",");
        QTest::newRow("not a list") << QByteArray("{\"id\":\"L0\"}");
        QTest::newRow("short begin time") << QByteArray("[{\"id\":\"L0\",\"signBeginTime\":\"2026\"}]");
    }

    void storedListThatIsNotTodaysIsFetchedAgain()
    {
        QFETCH(QByteArray, stored);
        FileCache::instance().write(CheckinEngine::listKey(), stored);
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{window("L1", "08:10", "08:30")}));
        m_engine->getSignTime();
        SETTLE();
        QCOMPARE(m_server.requestCount(kWindows), 1);
        QCOMPARE(storedList().at(0)["id"].toString(), QStringLiteral("L1"));
        QCOMPARE(m_engine->pendingAttempts("L1").size(), 3);
    }

    void unreadableTimesAreSkipped_data()
    {
        QTest::addColumn<QJsonValue>("begin");
        QTest::addColumn<QJsonValue>("end");
        QTest::newRow("short") << QJsonValue("20261214 08") << QJsonValue("20261214 08:30");
        QTest::newRow("not a time") << QJsonValue("20261214 8h10") << QJsonValue("20261214 08:30");
        QTest::newRow("end unreadable") << QJsonValue("20261214 08:10") << QJsonValue("");
        QTest::newRow("absent") << QJsonValue() << QJsonValue("20261214 08:30");
        QTest::newRow("a number") << QJsonValue(20261214) << QJsonValue(7);
    }

    void unreadableTimesAreSkipped()
    {
        QFETCH(QJsonValue, begin);
        QFETCH(QJsonValue, end);
        QJsonObject bad{{"id", "BAD"}, {"signBeginTime", begin}, {"signEndTime", end}};
        if (begin.isUndefined() || begin.isNull())
            bad.remove("signBeginTime");
        Clock::advanceTo(at("08:15"));
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{bad, window("L1", "08:10", "08:30")}));
        m_engine->getSignTime();
        SETTLE();
        QVERIFY(m_engine->pendingAttempts("BAD").isEmpty());
        QCOMPARE(m_server.requestCount(kAttempt), 1);
        QCOMPARE(m_server.requests(kAttempt).at(0).field("courseSchedId"), QStringLiteral("L1"));
        QVERIFY(!storedList().at(0)["finish"].toBool());
        Clock::advanceTo(at("09:00"));
        SETTLE();
        for (const RecordedRequest &attempt : m_server.requests(kAttempt))
            QCOMPARE(attempt.field("courseSchedId"), QStringLiteral("L1"));
    }

    // Both windows open: their attempts are out together, and the success is the one its request named.
    void twoWindowsInFlight()
    {
        Clock::advanceTo(at("08:15"));
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{window("A", "08:10", "08:30"),
                                                                   window("B", "08:10", "08:40")}));
        m_server.setHandler(kAttempt, [](const RecordedRequest &request) {
            return FakeReply::envelope(signStatus(request.field("courseSchedId") == "A"));
        });
        m_engine->getSignTime();
        SETTLE();
        QCOMPARE(m_server.requestCount(kAttempt), 2);
        QCOMPARE(m_successes, 1);
        const QJsonArray stored = storedList();
        QVERIFY(stored.at(0)["finish"].toBool());
        QVERIFY(!stored.at(1)["finish"].toBool());
        QVERIFY(m_engine->pendingAttempts("A").isEmpty());
        QCOMPARE(m_engine->pendingAttempts("B"), QList{at("08:40")});
    }

    // Ten thousand windows in one reply: the first kMaxWindows are kept, stored and attempted three
    // times each, all on one timer; the rest are logged and never reach the school.
    void aFloodOfWindowsIsBounded()
    {
        QJsonArray windows;
        for (int i = 0; i < 10000; ++i)
            windows.append(window(QStringLiteral("W%1").arg(i), "08:10", "08:30"));
        m_server.setReply(kWindows, FakeReply::envelope(windows));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("check-in windows: 10000")));
        m_engine->getSignTime();
        QVERIFY(settledWithin(1));
        const int kept = CheckinEngine::kMaxWindows;
        QCOMPARE(storedList().size(), kept);
        QCOMPARE(m_engine->pendingAttempts(QStringLiteral("W%1").arg(kept - 1)).size(), 3);
        QVERIFY(m_engine->pendingAttempts(QStringLiteral("W%1").arg(kept)).isEmpty());
        const QList<Timer *> timers = m_engine->findChildren<Timer *>();
        QCOMPARE(std::count_if(timers.begin(), timers.end(), [](Timer *timer) { return timer->isActive(); }), 1);

        // Each round is answered before the next falls due, as the school would answer.
        for (const char *time : {"08:10", "08:20", "08:30", "09:00"}) {
            Clock::advanceTo(at(time));
            QVERIFY(settledWithin(kept));
        }
        QCOMPARE(m_server.requestCount(kAttempt), 3 * kept);
        QSet<QString> attempted;
        for (const RecordedRequest &attempt : m_server.requests(kAttempt))
            attempted.insert(attempt.field("courseSchedId"));
        QCOMPARE(attempted.size(), kept);
        QVERIFY(!attempted.contains(QStringLiteral("W%1").arg(kept)));
    }

    void oneNetworkAlertAtATime()
    {
        Clock::advanceTo(at("08:15"));
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{window("A", "08:10", "08:30"),
                                                                   window("B", "08:10", "08:30")}));
        m_server.setReply(kAttempt, FakeReply::dropped());
        m_engine->getSignTime();
        SETTLE();
        QCOMPARE(alertCount(), 1);
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("网络不给力，请检查网络"));

        AlertPopup::current()->answer(0);
        Clock::advanceTo(at("08:30"));
        SETTLE();
        QCOMPARE(alertCount(), 1);
    }

    // Timers stand still while the machine sleeps: on waking, attempts that came due meanwhile are
    // dropped and the rest fire at their own times.
    void wakingReArmsFromTheDueTimes()
    {
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{window("L1", "08:10", "08:30")}));
        m_engine->getSignTime();
        SETTLE();
        SleepWatcher::instance().reportSleep(true);
        Clock::sleepFor(at("08:22").toMSecsSinceEpoch() - Clock::now().toMSecsSinceEpoch());
        SleepWatcher::instance().reportSleep(false);
        QCOMPARE(m_engine->pendingAttempts("L1"), QList{at("08:30")});
        QCOMPARE(m_server.requestCount(kWindows), 1);

        Clock::advanceTo(at("08:29"));
        SETTLE();
        QCOMPARE(m_server.requestCount(kAttempt), 0);
        Clock::advanceTo(at("08:30"));
        SETTLE();
        QCOMPARE(m_server.requestCount(kAttempt), 1);
        Clock::advanceTo(at("09:00"));
        SETTLE();
        QCOMPARE(m_server.requestCount(kAttempt), 1);
    }

    // The school answers the timetable and the socket information slowly. The start's timetable
    // (when the classroom tab is made and when it shows), its socket information and the socket
    // client's own, then three day taps are on their way, and a timetable the program asks for by
    // itself waits. The poll ticks and the user presses 通知: both reach the school at once. Then taps
    // go on, two every ten seconds, more than the connections kept for presses hold, while a one-minute
    // window opens: each attempt and each poll reaches the school when due, and the first slow reply
    // that ends lets the program's own request go before the taps that came after it. Every request
    // goes, and nothing is shown.
    void slowRepliesHoldBackNoPressPollOrAttempt()
    {
        const QString timetable = ClassRoomBoard::kTimetablePath;
        const QString socketInfo = ClassRoomBoard::kSocketInfoPath;
        const QString notices = NotesBoard::kListPath;
        const QDateTime started = at("08:09").addSecs(30);
        Clock::advanceTo(started);
        m_server.setReply(kWindows, FakeReply::envelope(QJsonArray{window("L1", "08:10", "08:11")}));
        m_server.setReply(MessageRequest::kPath, FakeReply::envelope(QJsonArray()));
        m_server.setReply(notices, FakeReply::envelope(QJsonArray()));
        m_engine->getSignTime();
        SETTLE();
        const QList<QDateTime> due = m_engine->pendingAttempts("L1");
        QCOMPARE(due.size(), 3);

        m_server.setReply(timetable, FakeReply::envelope(QJsonArray()));
        m_server.setReply(socketInfo, FakeReply::envelope(QJsonObject()));
        m_server.hold(timetable);
        m_server.hold(socketInfo);
        Responder program;
        for (int i = 0; i < 2; ++i) {
            SchoolRequest::authPost(&program, timetable, ClassRoomBoard::kTimetableTag).send();
            SchoolRequest::authPost(&program, socketInfo, ClassRoomBoard::kSocketInfoTag).send();
        }
        Responder days;
        int tapped = 0;
        QPushButton dayStrip(QStringLiteral("周二"), &m_window);
        connect(&dayStrip, &QPushButton::clicked, &dayStrip, [&] {
            SchoolRequest::authPost(&days, timetable, ClassRoomBoard::kTimetableTag)
                .param(QStringLiteral("dateStr"), kToday.addDays(++tapped).toString(QStringLiteral("yyyyMMdd")))
                .setRepeatable()
                .send();
        });
        QPushButton noticesTab(QStringLiteral("通知"), &m_window);
        connect(&noticesTab, &QPushButton::clicked, &noticesTab, [&] {
            HttpClient::post(&noticesTab, SchoolRequest::url(notices), {}, [](const Record &) {});
        });
        dayStrip.show();
        noticesTab.show();
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(&dayStrip, Qt::LeftButton);
        QTRY_COMPARE(m_server.requestCount(timetable) + m_server.requestCount(socketInfo), 7);
        const QString programsDay = kToday.toString(QStringLiteral("yyyyMMdd"));
        SchoolRequest::authPost(&program, timetable, ClassRoomBoard::kTimetableTag)
            .param(QStringLiteral("dateStr"), programsDay)
            .send();
        const NetworkLane &lane = NetworkLane::of(NetworkLane::Kind::Service);
        const QUrl school = m_server.baseUrl();
        QCOMPARE(lane.waitingFor(school), 1);

        MessageRequest::sharedInstance()->setModel(false);
        aimAnew();
        QTest::mouseClick(&noticesTab, Qt::LeftButton);
        QTRY_COMPARE(m_server.requestCount(MessageRequest::kPath), 1);
        QTRY_COMPARE(m_server.requestCount(notices), 1);

        constexpr int kStepMs = 10000;
        for (QDateTime now = started.addMSecs(kStepMs); now <= due.last(); now = now.addMSecs(kStepMs)) {
            QTest::mouseClick(&dayStrip, Qt::LeftButton);
            QTest::mouseClick(&dayStrip, Qt::LeftButton);
            // The taps have been handled: what comes due next is the program's own doing.
            QTRY_COMPARE(UserAction::underway(), 0u);
            Clock::advanceTo(now);
            const auto isDue = [&now](const QDateTime &attempt) { return attempt <= now; };
            const int attempts = int(std::count_if(due.cbegin(), due.cend(), isDue));
            QTRY_COMPARE(m_server.requestCount(kAttempt), attempts);
            SETTLE();
            const int polls = 1 + int(started.msecsTo(now) / MessageRequest::kNormalIntervalMs);
            QTRY_COMPARE(m_server.requestCount(MessageRequest::kPath), polls);
            QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
        }
        QCOMPARE(m_server.requestCount(timetable), 2 + NetworkLane::kConnectionsPerHost);
        QVERIFY(lane.waitingFor(school) > 1);

        // One of the program's own: it frees a shared connection, which the taps reached the school
        // over only in part, and in an order of the machine's.
        const auto programs = [](const RecordedRequest &request) {
            return request.field(QStringLiteral("dateStr")).isEmpty();
        };
        QVERIFY(m_server.releaseOldest(timetable, programs));
        QTRY_COMPARE(m_server.requestCount(timetable), 3 + NetworkLane::kConnectionsPerHost);
        QCOMPARE(m_server.requests(timetable).last().field(QStringLiteral("dateStr")), programsDay);
        m_server.release(timetable, false);
        m_server.release(socketInfo, false);
        QTRY_COMPARE(lane.runningFor(school), 0);
        QCOMPARE(lane.waitingFor(school), 0);
        QCOMPARE(m_server.requestCount(timetable), 3 + tapped);
        QCOMPARE(m_server.requestCount(socketInfo), 2);
        QCOMPARE(alertCount(), 0);
    }

private:
    // Whether the engine is done with what it set going, having sent the school at most `requests`
    // more. A flood is given the time its size needs: each request the school receives or answers
    // starts the wait anew, so only a whole default wait in which nothing reached the school and
    // nothing came back fails, however slow the machine; one request too many fails at once.
    bool settledWithin(qsizetype requests)
    {
        const qsizetype sentBefore = m_server.requests().size();
        const auto heard = [this] { return m_server.requests().size() + m_answered; };
        for (;;) {
            const qsizetype before = heard();
            if (!QTest::qWaitFor([&] { return !m_engine->isBusy() || heard() != before; }))
                return false;
            if (m_server.requests().size() - sentBefore > requests)
                return false;
            if (!m_engine->isBusy())
                return true;
        }
    }

    void storeList(const QJsonArray &list)
    {
        FileCache::instance().write(CheckinEngine::listKey(), QJsonDocument(list).toJson());
    }

    QJsonArray storedList() const
    {
        return QJsonDocument::fromJson(FileCache::instance().read(CheckinEngine::listKey())).array();
    }

    int alertCount() const
    {
        int open = 0;
        for (AlertPopup *alert : m_window.findChildren<AlertPopup *>())
            open += alert->isVisible() && !alert->isAnswered();
        return open;
    }

    TestHome m_home;
    FakeHttpServer m_server;
    QWidget m_window;
    std::unique_ptr<CheckinEngine> m_engine;
    int m_successes = 0;
    qsizetype m_answered = 0;
};

QTEST_MAIN(TestCheckinEngine)
#include "tst_checkinengine.moc"
