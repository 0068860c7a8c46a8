/*
 * Tests the check-in history board against the bench's fake server. The board fetches the course
 * list when pushed, and tapping a course row fetches that course's sign records once and unfolds
 * the row. Later taps fold and unfold it from the stored records. init installs a three-course
 * reply before each test, and open() pushes a new board onto the bench root and by default waits
 * for its replies. cleanup answers any open alert, pops back to the first screen, forgets recorded
 * requests and dismisses tips, so no state leaks between tests.
 */
#include "platform/AlertPopup.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/MyCheckinBoard.h"
#include "views/classroom/MyCheckinCell.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Both endpoints are resolved through the bench so they match the paths its fake server answers
// on.
const QString kCourses = ClassroomBench::path(MyCheckinBoard::kCoursesPath);
const QString kRecords = ClassroomBench::path(MyCheckinBoard::kRecordsPath);

// Builds course records with ids "c0", "c1", and so on, with no missed check-ins.
QJsonArray courses(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("c%1").arg(i)}, {"courseName", QStringLiteral("课程%1").arg(i)},
                                {"teacherName", "王立"}, {"classroomName", "信息楼305"}, {"beginDate", "20260301"},
                                {"endDate", "20260710"}, {"myNoSignNum", "0"}});
    return list;
}

// Builds records whose teachTime is the month prefix plus a two-digit day: i % 28 + 1 padded to
// width 2, so record 0 gets day "01".
QJsonArray records(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"teachTime", QStringLiteral("202603%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
                                {"signStatus", "1"}});
    return list;
}

} // namespace

// The check-in history: the course list, unfolding a course to its records once fetched, and each
// records reply going to the course it was asked for.
class TestMyCheckinBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    void init() { m_bench.server.setReply(kCourses, FakeReply::envelope(courses(3))); }

    void cleanup()
    {
        // Answering any leftover alert keeps a network-failure test from blocking the next one.
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        m_bench.server.clearRequests();
        TipsCenter::instance().dismissTips();
    }

    void coursesListed_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("tip");
        QTest::newRow("three") << FakeReply::envelope(courses(3)) << 3 << "";
        // Failure code 2 means nothing was found and shows the empty-list tip; code 1 shows no tip
        // even though the reply carries a message.
        QTest::newRow("nothing found") << FakeReply::failure(2, QString()) << 0 << "暂无课程信息";
        QTest::newRow("refused, silently") << FakeReply::failure(1, QStringLiteral("出错")) << 0 << "";
    }

    void coursesListed()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, rows);
        QFETCH(QString, tip);
        // The 150 ms delay keeps the reply pending long enough to observe the loading tip before
        // it arrives.
        m_bench.server.setReply(kCourses, reply.delayed(150));
        MyCheckinBoard *board = open(false);
        QCOMPARE(board->title(), QStringLiteral("我的签到"));
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在加载"));
        ClassroomBench::waitForReplies(board);

        const auto sent = m_bench.server.requests(kCourses);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().fieldNames(), QStringList{"id"});
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
        // The table fills the 568-high window minus 64 at the top, leaving 320×504.
        QCOMPARE(board->table()->geometry(), QRect(0, 0, 320, 568 - 64));
        QCOMPARE(board->table()->rowCount(), rows);
        for (int row = 0; row < rows; ++row)
            QCOMPARE(board->table()->rowRect(row).height(), 48);
        QCOMPARE(TipsCenter::instance().currentText(), tip);
    }

    void unfoldsToItsRecords_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        // Unfolded height is 58 plus 45 for each row of five records: 0 records gives 58, 7
        // records make 2 rows and give 148, and 250 records make 50 rows and give 2308.
        QTest::newRow("none") << 0 << 58;
        QTest::newRow("seven") << 7 << 148;
        QTest::newRow("250") << 250 << 50 * 45 + 58;
    }

    void unfoldsToItsRecords()
    {
        QFETCH(int, count);
        QFETCH(int, height);
        m_bench.server.setReply(kRecords, FakeReply::envelope(records(count)));
        MyCheckinBoard *board = open();

        board->table()->selectRow(1);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在加载"));
        ClassroomBench::waitForReplies(board);
        const auto sent = m_bench.server.requests(kRecords);
        QCOMPARE(sent.size(), 1);
        // The records request sends exactly the id field and the tapped course's id as courseId,
        // here c1 for row 1.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "courseId"}));
        QCOMPARE(sent.first().field("courseId"), QStringLiteral("c1"));
        QCOMPARE(board->dictSelCourse().text("id"), QStringLiteral("c1"));
        QCOMPARE(board->table()->rowRect(1).height(), height);
        // The rows below move down by the unfolded height.
        QCOMPARE(board->table()->rowRect(2).top(), 48 + height);
        auto *cell = qobject_cast<MyCheckinCell *>(board->table()->rowWidget(1));
        QVERIFY(cell);
        // The record panel takes everything but the 58 fixed pixels.
        QCOMPARE(cell->viewCheckin()->height(), height - 58);
        QCOMPARE(cell->shownDays(), count);

        // Folding and unfolding again ask nothing more.
        board->table()->selectRow(1);
        QCOMPARE(board->table()->rowRect(1).height(), 48);
        board->table()->selectRow(1);
        QCOMPARE(board->table()->rowRect(1).height(), height);
        ClassroomBench::waitForReplies(board);
        // Toggling reuses the records stored on the course, so the second unfold sends no request.
        QCOMPARE(m_bench.server.requestCount(kRecords), 1);
    }

    void recordsNotFoundStayFolded()
    {
        m_bench.server.setReply(kRecords, FakeReply::failure(2, QString()));
        MyCheckinBoard *board = open();
        board->table()->selectRow(0);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("暂无签到信息"));
        // A not-found reply leaves the row folded at 48 and stores nothing, so it is fetched again
        // on the next tap.
        QCOMPARE(board->table()->rowRect(0).height(), 48);

        // The next tap asks again.
        m_bench.server.setReply(kRecords, FakeReply::envelope(records(2)));
        board->table()->selectRow(0);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requestCount(kRecords), 2);
        // Two records fill one row of five: 45 + 58 = 103.
        QCOMPARE(board->table()->rowRect(0).height(), 45 + 58);
    }

    void twoRecordRequestsInFlight()
    {
        MyCheckinBoard *board = open();
        // The first course's records come last.
        m_bench.server.enqueueReply(kRecords, FakeReply::envelope(records(12)).delayed(400));
        m_bench.server.enqueueReply(kRecords, FakeReply::envelope(records(3)));
        board->table()->selectRow(0);
        board->table()->selectRow(2);
        // The selected course moves to c2 at once, before either reply has come.
        QCOMPARE(board->dictSelCourse().text("id"), QStringLiteral("c2"));
        ClassroomBench::waitForReplies(board);

        QCOMPARE(board->arrayCourse().at(0).list("sign").size(), 12);
        QCOMPARE(board->arrayCourse().at(2).list("sign").size(), 3);
        // Each reply lands on the course it was asked for. Row 0's 12 records make 3 rows, giving
        // 193; row 2's 3 records make 1 row, giving 103.
        QCOMPARE(board->table()->rowRect(0).height(), 3 * 45 + 58);
        QCOMPARE(board->table()->rowRect(2).height(), 45 + 58);
    }

    void networkFailureChangesNothing()
    {
        m_bench.server.setReply(kRecords, FakeReply::dropped());
        MyCheckinBoard *board = open();
        board->table()->selectRow(0);
        ClassroomBench::waitForReplies(board);
        QVERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), kNetworkAlertText);
        QCOMPARE(TipsCenter::instance().currentText(), QString());
        QCOMPARE(board->table()->rowRect(0).height(), 48);
        // A dropped reply shows the network alert, leaves no tip, keeps the row folded and writes
        // no "sign" key.
        QVERIFY(!board->arrayCourse().at(0).contains("sign"));
    }

private:
    // Pushes without animation. Pass wait = false to observe the board before its course reply
    // arrives.
    MyCheckinBoard *open(bool wait = true)
    {
        auto *board = new MyCheckinBoard;
        m_bench.root->push(board, false);
        if (wait)
            ClassroomBench::waitForReplies(board);
        return board;
    }

    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestMyCheckinBoard)
#include "tst_mycheckinboard.moc"
