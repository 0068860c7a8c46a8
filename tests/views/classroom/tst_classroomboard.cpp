#include "platform/AlertPopup.h"
#include "platform/FocusTrap.h"
#include "platform/NotificationCenter.h"
#include "platform/SignalButton.h"
#include "support/TestHome.h"
#include "support/TestSession.h"
#include "support/UserPause.h"
#include "views/classroom/ClassRoomBoard.h"
#include "views/classroom/ClassroomBench.h"
#include "views/liveclass/SocketData.h"
#include "widgets/PageControl.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <ctime>

namespace {
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30));
const QString kTimetable = ClassroomBench::path(ClassRoomBoard::kTimetablePath);
const QString kSocketInfo = ClassroomBench::path(ClassRoomBoard::kSocketInfoPath);

QJsonArray asJson(const QList<ScheduleEntry> &entries)
{
    QJsonArray list;
    for (const ScheduleEntry &entry : entries)
        list.append(entry.toJson());
    return list;
}

QColor textColor(QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// The classroom tab: its requests and what their replies draw, the day strip and its shifts.
class TestClassRoomBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    void init()
    {
        Clock::useManualClock(kNow);
        m_bench.server.setReply(kTimetable, FakeReply::envelope(asJson({ClassroomBench::lecture(3, 4)})));
        m_bench.server.setReply(kSocketInfo, FakeReply::envelope(m_socketInfo));
    }

    void cleanup()
    {
        m_bench.server.release(kTimetable, false);
        m_bench.server.release(kSocketInfo, false);
        m_bench.root->popToFirst(false);
        m_bench.server.clearRequests();
    }

    void firstShow()
    {
        const int startsBefore = SocketData::sharedInstance().connectCount();
        ClassRoomBoard *board = open();

        QCOMPARE(m_bench.server.requestCount(kTimetable), 2);
        // The tab's own request, then the client's, which it makes once started.
        QTRY_COMPARE(m_bench.server.requestCount(kSocketInfo), 2);
        for (const RecordedRequest &request : m_bench.server.requests(kTimetable)) {
            QCOMPARE(request.fieldNames(), QStringList{"id"});
            QCOMPARE(request.field("id"), QStringLiteral("1024"));
            QCOMPARE(request.header("sessionId"), QByteArray("SESSION-1"));
        }
        QCOMPARE(m_bench.server.requests(kSocketInfo).first().fieldNames(), QStringList{"id"});
        QCOMPARE(SocketData::sharedInstance().dictSocket().toJson(), m_socketInfo);
        QCOMPARE(SocketData::sharedInstance().connectCount(), startsBefore + 1);

        for (int i = 0; i < ClassRoomBoard::kColumns; ++i) {
            QCOMPARE(board->dateLabel(i)->text(), kNow.addDays(i - 2).toString("MM.dd"));
            QCOMPARE(textColor(board->dateLabel(i)), ClassRoomBoard::stripGreen());
            QVERIFY(board->selectionBar(i)->isVisibleTo(board));
        }
        QCOMPARE(board->weekLabel(0)->text(), QStringLiteral("周六"));
        QCOMPARE(board->weekLabel(2)->text(), QStringLiteral("今天"));
        QCOMPARE(board->weekLabel(4)->text(), QStringLiteral("周三"));

        QVERIFY(board->schedule());
        QCOMPARE(board->schedule()->geometry(), QRect(0, 46, 320, 408));
        QVERIFY(!board->schedule()->selDate().isValid());
        QCOMPARE(board->schedule()->blocks().size(), 1);
    }

    // Tab walks what the eye sees: the page indicator, placed out of sight, is no stop on the way.
    void tabPassesOnlyWhatShows()
    {
        ClassRoomBoard *board = open();
        const QList<QWidget *> stops = FocusTrap::tabStops(board);
        QVERIFY(!stops.isEmpty());
        for (QWidget *stop : stops) {
            QVERIFY2(!qobject_cast<PageControl *>(stop), qPrintable(stop->accessibleName()));
            QVERIFY2(board->rect().intersects(QRect(stop->mapTo(board, QPoint()), stop->size())),
                     qPrintable(stop->accessibleName()));
        }
    }

    void tapChoosesAndAlwaysSends()
    {
        ClassRoomBoard *board = open();
        m_bench.server.clearRequests();
        // Tapped twice as the user does, the second once the strip's page has turned but before the
        // first is answered.
        m_bench.server.setReply(kTimetable, FakeReply::envelope(asJson({ClassroomBench::lecture(3, 4)})).delayed(200));
        m_bench.window->tap(board->columnButton(3), 1);
        pauseForInput(m_bench.window.get());
        m_bench.window->tap(board->columnButton(3), 1);
        QTRY_COMPARE(m_bench.server.requestCount(kTimetable), 2);
        for (const RecordedRequest &request : m_bench.server.requests(kTimetable)) {
            QCOMPARE(request.fieldNames(), (QStringList{"id", "dateStr"}));
            QCOMPARE(request.field("dateStr"), QStringLiteral("20261215"));
        }
        for (int i = 0; i < ClassRoomBoard::kColumns; ++i) {
            const QColor color = i == 3 ? ClassRoomBoard::stripGreen() : ClassRoomBoard::stripGrey();
            QCOMPARE(textColor(board->weekLabel(i)), color);
            QCOMPARE(textColor(board->dateLabel(i)), color);
            QVERIFY(board->dateLabel(i)->isVisibleTo(board));
            QCOMPARE(board->selectionBar(i)->isVisibleTo(board), i == 3);
        }
        QCOMPARE(board->pageCtrl()->pageControl()->currentPage(), 3);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->schedule()->selDate(), kNow.addDays(1));
    }

    void scrollerChoosesOnlyANewPage()
    {
        ClassRoomBoard *board = open();
        m_bench.server.clearRequests();
        // The scroller starts on the middle page and reports every step of a drag.
        board->didScrollToPageAtIndex(2);
        board->didScrollToPageAtIndex(3);
        board->didScrollToPageAtIndex(3);
        board->didScrollToPageAtIndex(1);
        board->didScrollToPageAtIndex(1);
        ClassroomBench::waitForReplies(board);
        const QList<RecordedRequest> sent = m_bench.server.requests(kTimetable);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).field("dateStr"), QStringLiteral("20261215"));
        QCOMPARE(sent.at(1).field("dateStr"), QStringLiteral("20261213"));
    }

    void shiftingKeepsTheChosenDay()
    {
        ClassRoomBoard *board = open();
        board->columnButton(3)->click();
        ClassroomBench::waitForReplies(board);
        m_bench.server.clearRequests();

        board->nextButton()->click();
        QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
        QCOMPARE(board->dateSel(), kNow.addDays(1));
        for (int i = 0; i < ClassRoomBoard::kColumns; ++i) {
            QCOMPARE(board->dateLabel(i)->text(), kNow.addDays(i + 3).toString("MM.dd"));
            QCOMPARE(textColor(board->weekLabel(i)), ClassRoomBoard::stripGrey());
            QVERIFY(!board->selectionBar(i)->isVisibleTo(board));
            QVERIFY(board->weekLabel(i)->text() != QStringLiteral("今天"));
        }
        QCOMPARE(board->weekLabel(0)->text(), QStringLiteral("周四"));
        QCOMPARE(board->schedule()->selDate(), kNow.addDays(1));

        board->preButton()->click();
        QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
        QCOMPARE(textColor(board->weekLabel(3)), ClassRoomBoard::stripGreen());
        QVERIFY(board->selectionBar(3)->isVisibleTo(board));
        QCOMPARE(board->weekLabel(2)->text(), QStringLiteral("今天"));

        // A year on, today's month and day read "今天"; the chosen day is not marked there.
        for (int n = 0; n < 73; ++n)
            board->nextButton()->click();
        QCOMPARE(board->dateLabel(2)->text(), kNow.toString("MM.dd"));
        QCOMPARE(board->weekLabel(2)->text(), QStringLiteral("今天"));
        QVERIFY(!board->selectionBar(3)->isVisibleTo(board));
        QCOMPARE(m_bench.server.requestCount(kTimetable), 0);
    }

    void staleRepliesAreNotDrawn_data()
    {
        QTest::addColumn<FakeReply>("slow");

        QTest::newRow("lectures") << FakeReply::envelope(asJson({ClassroomBench::lecture(1, 2)})).delayed(300);
        QTest::newRow("nothing found") << FakeReply::failure(2, QString()).delayed(300);
    }

    void staleRepliesAreNotDrawn()
    {
        QFETCH(FakeReply, slow);
        ClassRoomBoard *board = open();
        m_bench.server.setHandler(kTimetable, [slow](const RecordedRequest &request) {
            if (request.field("dateStr") == QStringLiteral("20261213"))
                return slow;
            return FakeReply::envelope(asJson({ClassroomBench::lecture(5, 6)}));
        });
        board->columnButton(1)->click();
        board->columnButton(3)->click();
        ClassroomBench::waitForReplies(board);
        m_bench.server.setHandler(kTimetable, nullptr);
        QCOMPARE(m_bench.server.requestCount(kTimetable), 4);
        QCOMPARE(board->schedule()->blocks().size(), 1);
        QCOMPARE(board->schedule()->blocks().first()->geometry().top(), 35 * 4);
        QCOMPARE(board->schedule()->selDate(), kNow.addDays(1));
    }

    // The school out of reach for a tapped day: the strip marks again the day the grid still shows,
    // and that day is the one the next fetch asks for.
    void aDayOutOfReachGivesWayToTheDayShown_data()
    {
        QTest::addColumn<int>("shown");      // the column chosen before, -1: none yet
        QTest::addColumn<bool>("shifted");   // the strip moved on five days before the tap
        QTest::addColumn<bool>("stopped");   // else the school closes the connection unanswered
        QTest::newRow("no day chosen yet, school stopped") << -1 << false << true;
        QTest::newRow("no day chosen yet, connection closed") << -1 << false << false;
        QTest::newRow("another day chosen") << 1 << false << true;
        QTest::newRow("the day shown shifted out of the strip") << 1 << true << false;
    }

    void aDayOutOfReachGivesWayToTheDayShown()
    {
        QFETCH(int, shown);
        QFETCH(bool, shifted);
        QFETCH(bool, stopped);
        ClassRoomBoard *board = open();
        if (shown >= 0) {
            board->columnButton(shown)->click();
            ClassroomBench::waitForReplies(board);
        }
        if (shifted)
            board->nextButton()->click();
        const QDateTime shownDay = shown >= 0 ? kNow.addDays(shown - 2) : QDateTime();

        // Nobody listens on port 9: a connection there is refused at once.
        if (stopped)
            TestSession::signIn(QStringLiteral("http://127.0.0.1:9/school/"));
        else
            m_bench.server.setReply(kTimetable, FakeReply::dropped());
        pauseForInput(m_bench.window.get());
        m_bench.window->tap(board->columnButton(3), 1);
        ClassroomBench::waitForReplies(board);
        TestSession::signIn(m_bench.server.url(ClassroomBench::kSchool));
        m_bench.server.setReply(kTimetable, FakeReply::envelope(asJson({ClassroomBench::lecture(3, 4)})));
        QVERIFY(AlertPopup::current());
        AlertPopup::current()->answer(0);

        QCOMPARE(board->dateSel(), shownDay);
        QCOMPARE(board->schedule()->selDate(), shownDay);
        QCOMPARE(board->pageCtrl()->pageControl()->currentPage(), shown >= 0 ? shown : 2);
        for (int i = 0; i < ClassRoomBoard::kColumns; ++i) {
            // With no day chosen every column keeps its green date and its bar, as the strip was
            // built; a shift hides the bars and keeps the dates' colours.
            const bool chosen = shown < 0 || i == shown;
            QCOMPARE(board->selectionBar(i)->isVisibleTo(board), chosen && !shifted);
            QCOMPARE(textColor(board->dateLabel(i)), chosen ? ClassRoomBoard::stripGreen() : ClassRoomBoard::stripGrey());
            QCOMPARE(textColor(board->weekLabel(i)),
                     i == shown && !shifted ? ClassRoomBoard::stripGreen() : ClassRoomBoard::stripGrey());
        }
        if (shifted) {
            board->preButton()->click();
            QVERIFY(board->selectionBar(shown)->isVisibleTo(board));
        }

        // The next fetch, after a check-in here, asks for the day shown.
        m_bench.server.clearRequests();
        NotificationCenter::instance().post(ClassRoomBoard::kCheckinSuccess);
        ClassroomBench::waitForReplies(board);
        const RecordedRequest refetch = m_bench.server.requests(kTimetable).constLast();
        QCOMPARE(refetch.field("dateStr"), shown >= 0 ? shownDay.toString("yyyyMMdd") : QString());
    }

    // Only the latest ask for the day decides: an earlier one out of reach leaves the later one be.
    void anEarlierAskOutOfReachLeavesTheLaterOne()
    {
        ClassRoomBoard *board = open();
        m_bench.server.clearRequests();
        int arrived = 0;
        m_bench.server.setHandler(kTimetable, [&arrived](const RecordedRequest &) {
            // The first is cut off in the middle of the answer.
            if (++arrived == 1)
                return FakeReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{");
            return FakeReply::envelope(asJson({ClassroomBench::lecture(5, 6)}));
        });
        // The day tapped, and asked for again after a check-in before the first answer.
        m_bench.server.hold(kTimetable);
        board->columnButton(3)->click();
        QTRY_COMPARE(m_bench.server.requestCount(kTimetable), 1);
        NotificationCenter::instance().post(ClassRoomBoard::kCheckinSuccess);
        QTRY_COMPARE(m_bench.server.requestCount(kTimetable), 2);
        m_bench.server.releaseOldest(kTimetable);
        QTRY_VERIFY(AlertPopup::current());
        AlertPopup::current()->answer(0);
        m_bench.server.release(kTimetable, false);
        ClassroomBench::waitForReplies(board);
        m_bench.server.setHandler(kTimetable, nullptr);
        QCOMPARE(board->dateSel(), kNow.addDays(1));
        QCOMPARE(board->schedule()->selDate(), kNow.addDays(1));
        QCOMPARE(board->schedule()->blocks().first()->geometry().top(), 35 * 4);
        QVERIFY(board->selectionBar(3)->isVisibleTo(board));
    }

    // A school with no socket for now answers "nothing found": that says nothing about the day.
    void nothingFoundForTheSocketLeavesTheDay()
    {
        const int startsBefore = SocketData::sharedInstance().connectCount();
        m_bench.server.setReply(kSocketInfo, FakeReply::failure(2, QString()).delayed(300));
        ClassRoomBoard *board = open();
        QCOMPARE(m_bench.server.requestCount(kSocketInfo), 1);
        QCOMPARE(board->schedule()->blocks().size(), 1);
        QCOMPARE(board->schedule()->indexLabels().size(), 12);
        QCOMPARE(SocketData::sharedInstance().connectCount(), startsBefore);
    }

    // At start the tab asks for the day twice (as its views are made and as it appears) and for the
    // socket information once. The answers come in any order, before or after the tab appears, and
    // the socket's may be "nothing found": the day's lecture is drawn whatever the order.
    void dayDrawnWhateverTheOrderOfStartUpEvents_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("socketStatus");
        const QList<QPair<const char *, QStringList>> orders{
            {"day, then socket", {"appear", "day", "socket"}},
            {"socket, then day", {"appear", "socket", "day"}},
            {"day before appearing", {"day", "appear", "socket"}},
            {"socket before appearing", {"socket", "appear", "day"}},
            {"all before appearing", {"day", "socket", "appear"}},
        };
        for (const auto &[name, steps] : orders) {
            QTest::addRow("%s, socket found", name) << steps << 0;
            QTest::addRow("%s, no socket now", name) << steps << 2;
        }
    }

    void dayDrawnWhateverTheOrderOfStartUpEvents()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, socketStatus);
        const int startsBefore = SocketData::sharedInstance().connectCount();
        m_bench.server.setReply(kSocketInfo, socketStatus == 0 ? FakeReply::envelope(m_socketInfo)
                                                               : FakeReply::failure(2, QString()));
        m_bench.server.hold(kTimetable);
        m_bench.server.hold(kSocketInfo);
        // Made, not yet shown: its first timetable request and the socket's are out.
        auto *board = new ClassRoomBoard;
        board->ensureViews();
        int dayAsked = 1;
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("appear")) {
                m_bench.root->push(board, false);
                ++dayAsked;
            } else if (step == QLatin1String("day")) {
                answerHeld(board, kTimetable, ClassRoomBoard::kTimetableTag, dayAsked);
            } else {
                answerHeld(board, kSocketInfo, ClassRoomBoard::kSocketInfoTag, 1);
            }
            if (QTest::currentTestFailed())
                return;
        }
        answerHeld(board, kTimetable, ClassRoomBoard::kTimetableTag, 2);
        m_bench.server.release(kSocketInfo, false);   // the socket client's own, once started
        ClassroomBench::waitForReplies(&SocketData::sharedInstance());

        ScheduleView *schedule = board->schedule();
        QVERIFY(schedule);
        QCOMPARE(schedule->blocks().size(), 1);
        QVERIFY(schedule->blocks().first()->isVisible());
        QCOMPARE(schedule->bands().size(), 2);   // periods 1-2 and 5-12, not the whole day
        QCOMPARE(SocketData::sharedInstance().connectCount(), startsBefore + (socketStatus == 0 ? 1 : 0));
    }

    void checkinSuccessFetchesAgain()
    {
        ClassRoomBoard *board = open();
        m_bench.server.clearRequests();
        NotificationCenter::instance().post(ClassRoomBoard::kCheckinSuccess);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requestCount(kTimetable), 1);
        QCOMPARE(m_bench.server.requestCount(kSocketInfo), 0);
    }

    // Europe/Berlin (set for the whole program) moves its clocks on 29 March and 25 October 2026; a
    // strip set up shortly after either must still step by calendar days.
    void stripStepsByCalendarDaysAcrossDst_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("firstDay");
        QTest::addColumn<QString>("lastDayNextStrip");

        QTest::newRow("spring") << QDateTime(QDate(2026, 3, 30), QTime(0, 30))
                                << QStringList{"03.28", "03.29", "03.30", "03.31", "04.01"} << "20260328"
                                << "20260406";
        QTest::newRow("autumn") << QDateTime(QDate(2026, 10, 26), QTime(23, 30))
                                << QStringList{"10.24", "10.25", "10.26", "10.27", "10.28"} << "20261024"
                                << "20261102";
    }

    void stripStepsByCalendarDaysAcrossDst()
    {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, dates);
        QFETCH(QString, firstDay);
        QFETCH(QString, lastDayNextStrip);
        QVERIFY(now.isDaylightTime() != now.addDays(-2).isDaylightTime());
        Clock::useManualClock(now);
        ClassRoomBoard *board = open();
        QStringList shown;
        for (int i = 0; i < ClassRoomBoard::kColumns; ++i)
            shown.append(board->dateLabel(i)->text());
        QCOMPARE(shown, dates);
        QCOMPARE(board->weekLabel(0)->text(), QStringLiteral("周六"));
        QCOMPARE(board->weekLabel(1)->text(), QStringLiteral("周日"));
        QCOMPARE(board->weekLabel(3)->text(), QStringLiteral("周二"));

        m_bench.server.clearRequests();
        board->columnButton(0)->click();
        // The day keeps the clock time the band rule reads.
        QCOMPARE(board->dateSel().time(), now.time());
        board->nextButton()->click();
        QCOMPARE(board->dateLabel(0)->text(), QDate::fromString(firstDay, "yyyyMMdd").addDays(5).toString("MM.dd"));
        board->columnButton(4)->click();
        ClassroomBench::waitForReplies(board);
        // Two requests on the way at once reach the server in either order, as the connections the
        // client keeps from earlier requests happen to be taken.
        QStringList asked;
        for (const RecordedRequest &request : m_bench.server.requests(kTimetable))
            asked.append(request.field("dateStr"));
        asked.sort();
        QCOMPARE(asked, (QStringList{firstDay, lastDayNextStrip}));
    }

private:
    // Lets the held answers to path go once the server has all `asked` of them, and waits until the
    // board has heard them.
    void answerHeld(ClassRoomBoard *board, const QString &path, int tag, int asked)
    {
        QTRY_COMPARE(m_bench.server.requestCount(path), asked);
        m_bench.server.release(path);
        QTRY_VERIFY(!HttpRequest::hasPending(board, tag));
    }

    ClassRoomBoard *open()
    {
        auto *board = new ClassRoomBoard;
        m_bench.root->push(board, false);
        ClassroomBench::waitForReplies(board);
        // The tab starts the socket client from a reply, and the client asks for the socket
        // information itself: opening is done once that has been answered too.
        ClassroomBench::waitForReplies(&SocketData::sharedInstance());
        // The day strip turns to today as the board comes; the student presses once it has.
        pauseForInput(m_bench.window.get());
        return board;
    }

    // A port nobody listens on: the client's connection is refused at once.
    const QJsonObject m_socketInfo{{"host", "127.0.0.1"}, {"port", 9}, {"courseSchedId", "88"}};
    TestHome m_home;
    ClassroomBench m_bench;
};

int main(int argc, char **argv)
{
    // A zone with daylight saving time, before anything reads the local zone.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QApplication app(argc, argv);
    TestClassRoomBoard test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_classroomboard.moc"
