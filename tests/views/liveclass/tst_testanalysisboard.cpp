/*
 * Checks the test statistics board embedded the way the Me tab embeds it, against a fake server
 * that the bench answers from. Each test sets the reply for the statistics path and builds the
 * board through embed(), which waits for its replies. The test then reads the requests the server
 * recorded, the table's rows, and any alert or tip. cleanup() undoes what a test left, so every
 * test starts with no alert, no tip, no recorded requests and only the first screen on the root
 * stack.
 */
#include "core/SceneNames.h"
#include "platform/AlertPopup.h"
#include "platform/SceneFactory.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/liveclass/TestAnalysisBoard.h"
#include "views/liveclass/TestAnalysisCell.h"
#include "views/liveclass/TestDetailAnalysisBoard.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Full request paths on the fake server, built once from the boards' own path constants.
const QString kStats = ClassroomBench::path(TestAnalysisBoard::kStatsPath);
const QString kTests = ClassroomBench::path(TestDetailAnalysisBoard::kTestsPath);

// Builds count course records. Course i has the name 课程i and a rightRatio of 80 + i, so row 1
// reads 81% in rowsShowTheirCourse.
QJsonArray courses(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"courseId", QStringLiteral("c%1").arg(i)}, {"courseName", QStringLiteral("课程%1").arg(i)},
                                {"rightRatio", 80 + i}, {"beginDate", "2026.03"}, {"endDate", "2026.07"},
                                {"examNum", 3}, {"rightNum", 20}, {"errorNum", 5}});
    return list;
}

} // namespace

// The test statistics as the Me tab embeds them: the one request, rows of 120, and a row opening the
// course's tests over the main screen.
class TestTestAnalysisBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        // The tests board opened from a row sends its own request, and an empty list answers it
        // for every test in this class.
        m_bench.server.setReply(kTests, FakeReply::envelope(QJsonArray()));
    }

    void cleanup()
    {
        // An alert left open is answered here so that AlertPopup::current() starts empty in the
        // next test.
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        // m_board is a QPointer, so this deletes nothing when the board is already gone or when no
        // test embedded one.
        delete m_board;
        m_bench.root->popToFirst(false);
        // Cleared so that each test's requests() holds only what its own board sent.
        m_bench.server.clearRequests();
        TipsCenter::instance().dismissTips();
        // The next test's presses come after a pause, not into what this one's last press held.
        pauseForInput(m_bench.window.get());
    }

    void listsTheCourses_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("tip");
        // One row per kind of reply: a list, a dropped connection (alert, no rows), failure code 2
        // (which shows the tip) and failure code 1, whose message is not shown.
        QTest::newRow("three") << FakeReply::envelope(courses(3)) << 3 << false << "";
        QTest::newRow("network") << FakeReply::dropped() << 0 << true << "";
        QTest::newRow("nothing found") << FakeReply::failure(2, QString()) << 0 << false << "没有更多查询结果";
        QTest::newRow("refused, silently") << FakeReply::failure(1, QStringLiteral("出错")) << 0 << false << "";
    }

    void listsTheCourses()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, rows);
        QFETCH(bool, alert);
        QFETCH(QString, tip);
        m_bench.server.setReply(kStats, reply);
        TestAnalysisBoard *board = embed();

        const auto sent = m_bench.server.requests(kStats);
        // A kept-alive connection that the server drops is sent again once by the network layer.
        if (!alert)
            QCOMPARE(sent.size(), 1);
        // Even when the request is resent, the first request carries only the id field and the
        // bench's session header.
        QCOMPARE(sent.first().fieldNames(), QStringList{"id"});
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
        // Embedded, it has nothing for a bar.
        QCOMPARE(board->title(), QString());
        QCOMPARE(board->navItems().leftImage, QString());
        QCOMPARE(board->property("myTable").value<QWidget *>(), board->table());
        QCOMPARE(board->table()->rowCount(), rows);
        for (int row = 0; row < rows; ++row) {
            // Rows are 120 high and stack from the top, so row 2 starts at 240.
            QCOMPARE(board->table()->rowRect(row).top(), 120 * row);
            QCOMPARE(board->table()->rowRect(row).height(), 120);
        }
        QCOMPARE(bool(AlertPopup::current()), alert);
        if (alert)
            QCOMPARE(AlertPopup::current()->message(), kNetworkAlertText);
        QCOMPARE(TipsCenter::instance().currentText(), tip);
    }

    void rowsShowTheirCourse()
    {
        m_bench.server.setReply(kStats, FakeReply::envelope(courses(2)));
        TestAnalysisBoard *board = embed();
        auto *cell = qobject_cast<TestAnalysisCell *>(board->table()->rowWidget(1));
        QVERIFY(cell);
        QCOMPARE(cell->accessibleName(), QStringLiteral("课程1"));
        QVERIFY(cell->accessibleDescription().startsWith(QStringLiteral("正确率:81%")));
    }

    void rowOpensTheCourseTestsOnTheMainStack_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("click") << false;
        QTest::newRow("keys") << true;
    }

    void rowOpensTheCourseTestsOnTheMainStack()
    {
        QFETCH(bool, byKeys);
        m_bench.server.setReply(kStats, FakeReply::envelope(courses(3)));
        TestAnalysisBoard *board = embed();
        ListView *table = board->table();
        if (byKeys) {
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Down);
            QTest::keyClick(table, Qt::Key_Down);
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            // Row 1 is course c1. The keyboard path above reaches the same row with two Down
            // presses.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rowRect(1).center());
        }
        auto *tests = qobject_cast<TestDetailAnalysisBoard *>(m_bench.root->top());
        QVERIFY(tests);
        // Depth 2 means the tests board went onto the root stack over the first screen, not inside
        // the embedded board.
        QCOMPARE(m_bench.root->depth(), 2);
        QCOMPARE(tests->dictTest().text("courseId"), QStringLiteral("c1"));
        // The title is the fixed text 课程统计, not the course's name.
        QCOMPARE(tests->title(), QStringLiteral("课程统计"));
        // The request goes out after the push, so the replies are awaited before the sent courseId
        // is read.
        ClassroomBench::waitForReplies(tests);
        QCOMPARE(m_bench.server.requests(kTests).first().field("courseId"), QStringLiteral("c1"));
    }

private:
    // As the Me tab does: made by name, its views built, put in a content area and its table sized.
    TestAnalysisBoard *embed()
    {
        m_board = SceneFactory::make<TestAnalysisBoard>(SceneFactory::kMain, SceneNames::TestAnalysisBoard);
        Q_ASSERT(m_board);
        // Parented to the first screen on the root stack, which serves as its content area.
        m_board->setParent(m_bench.root->first());
        m_board->ensureViews();
        m_board->setGeometry(0, 50, 320, 404);
        m_board->table()->setGeometry(0, 0, 320, 404);
        m_board->show();
        ClassroomBench::waitForReplies(m_board);
        return m_board;
    }

    // Declared before m_bench, so it is built before the bench and destroyed after it.
    TestHome m_home;
    ClassroomBench m_bench;
    // Held as a QPointer so that cleanup() can delete the board without a dangling pointer.
    QPointer<TestAnalysisBoard> m_board;
};

QTEST_MAIN(TestTestAnalysisBoard)
#include "tst_testanalysisboard.moc"
