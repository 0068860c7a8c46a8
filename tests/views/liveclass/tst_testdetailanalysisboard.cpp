/*
 * Checks the board that lists one course's tests, pushed onto the root stack the way a row of the
 * statistics board pushes it. open() gives the board a course record with courseId C7 before the
 * push, since the request takes the course from it, and then waits for the reply. Each test then
 * reads the recorded request, the nav bar, the table rows or the answer card pushed on top.
 * cleanup() answers any alert, pops back to the first screen and clears requests and tips, so no
 * test sees another's state.
 */
#include "platform/AlertPopup.h"
#include "platform/KeyboardFocus.h"
#include "platform/ListView.h"
#include "platform/NavBar.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/liveclass/AnswerCardBoard.h"
#include "views/liveclass/TestDetailAnalysisBoard.h"
#include "views/liveclass/TestDetailAnalysisCell.h"

#include <QJsonArray>
#include <QToolButton>
#include <QTest>

namespace {

const QString kTests = ClassroomBench::path(TestDetailAnalysisBoard::kTestsPath);
const QString kCard = ClassroomBench::path(AnswerCardBoard::kCardPath);

// Builds count test records R0, R1 and so on, each counting 10 questions: 6 right, 1 not done and
// 3 wrong.
QJsonArray tests(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"examRecordId", QStringLiteral("R%1").arg(i)}, {"examName", QStringLiteral("测验%1").arg(i)},
                                {"totalNum", 10}, {"correctNum", 6}, {"spaceNum", 1}, {"errorNum", 3}});
    return list;
}

Record course()
{
    return Record(QJsonObject{{"courseId", "C7"}, {"courseName", QStringLiteral("高等数学")}});
}

} // namespace

// One course's tests: the request for the chosen course, rows of 75, and a row opening its answer
// card, with a way back.
class TestTestDetailAnalysisBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        // Every answer card opened here sends a request, and a failure with code 1 answers it.
        m_bench.server.setReply(kCard, FakeReply::failure(1, QString()));
    }

    void cleanup()
    {
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        // Boards pushed by open() are left on the stack for this to remove, because the class
        // keeps no pointer to them.
        m_bench.root->popToFirst(false);
        m_bench.server.clearRequests();
        TipsCenter::instance().dismissTips();
        // The next test's presses come after a pause, not into what this one's last press held.
        pauseForInput(m_bench.window.get());
    }

    void listsTheCourseTests_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("tip");
        QTest::newRow("three") << FakeReply::envelope(tests(3)) << 3 << false << "";
        QTest::newRow("network") << FakeReply::dropped() << 0 << true << "";
        QTest::newRow("nothing found") << FakeReply::failure(2, QString()) << 0 << false << "没有更多查询结果";
        QTest::newRow("refused, silently") << FakeReply::failure(1, QStringLiteral("出错")) << 0 << false << "";
    }

    void listsTheCourseTests()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, rows);
        QFETCH(bool, alert);
        QFETCH(QString, tip);
        m_bench.server.setReply(kTests, reply);
        TestDetailAnalysisBoard *board = open();

        const auto sent = m_bench.server.requests(kTests);
        // A kept-alive connection that the server drops is sent again once by the network layer.
        if (!alert)
            QCOMPARE(sent.size(), 1);
        // The fields come in this order, id then courseId, and courseId is the one from the record
        // given to setDictTest().
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "courseId"}));
        QCOMPARE(sent.first().field("courseId"), QStringLiteral("C7"));
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
        QCOMPARE(board->title(), QStringLiteral("课程统计"));
        QCOMPARE(board->navItems().leftImage, QStringLiteral("navi_back"));
        // open() hid the bar before the push, so a visible bar shows that the board turned it back
        // on.
        QVERIFY(!m_bench.root->isNavBarHidden());
        QCOMPARE(board->myTableView()->rowCount(), rows);
        for (int row = 0; row < rows; ++row) {
            // Rows are 75 high, so row 2 starts at 150.
            QCOMPARE(board->myTableView()->rowRect(row).top(), 75 * row);
            QCOMPARE(board->myTableView()->rowRect(row).height(), 75);
        }
        QCOMPARE(bool(AlertPopup::current()), alert);
        QCOMPARE(TipsCenter::instance().currentText(), tip);
    }

    void rowsDrawTheirBars()
    {
        m_bench.server.setReply(kTests, FakeReply::envelope(tests(2)));
        TestDetailAnalysisBoard *board = open();
        auto *cell = qobject_cast<TestDetailAnalysisCell *>(board->myTableView()->rowWidget(1));
        QVERIFY(cell);
        QCOMPARE(cell->accessibleName(), QStringLiteral("测验1"));
        // The bars share 280 points, from x 20 to 300: 6 of 10 right gives 168 and 3 of 10 wrong
        // gives 84.
        QCOMPARE(cell->green()->width(), 168);
        QCOMPARE(cell->red()->width(), 84);
    }

    void rowOpensItsAnswerCard_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0;
        // Testing both the first and the last row shows that each row opens with its own
        // examRecordId.
        QTest::newRow("last") << 2;
    }

    void rowOpensItsAnswerCard()
    {
        QFETCH(int, row);
        m_bench.server.setReply(kTests, FakeReply::envelope(tests(3)));
        TestDetailAnalysisBoard *board = open();
        QTest::mouseClick(board->myTableView()->viewport(), Qt::LeftButton, {},
                          board->myTableView()->rowRect(row).center());
        auto *card = qobject_cast<AnswerCardBoard *>(m_bench.root->top());
        QVERIFY(card);
        QCOMPARE(card->examRecordId(), QStringLiteral("R%1").arg(row));
        QVERIFY(!card->isOnlineEnter());
        // The card's request goes out after the push, so the replies are awaited before its
        // examRecordId field is read.
        ClassroomBench::waitForReplies(card);
        QCOMPARE(m_bench.server.requests(kCard).first().field("examRecordId"), QStringLiteral("R%1").arg(row));
        // The card's back button leads back to this list.
        QCOMPARE(card->navItems().leftImage, QStringLiteral("navi_back"));
        m_bench.root->navBar()->leftButton()->click();
        // QTRY_COMPARE keeps checking until the board is on top again, since the pop need not
        // finish within the click.
        QTRY_COMPARE(m_bench.root->top(), board);
    }

    // Opened from the keyboard, the list that takes the focus has it on its first row, framed, where
    // Return opens the row. (The rows are there before the screen shows, as when the reply comes
    // while the screen slides in.)
    void openedByKeyboardTheFirstRowIsCurrent()
    {
        m_bench.server.setReply(kTests, FakeReply::envelope(tests(3)));
        // Built and filled before it is pushed, so the rows exist before the screen is shown.
        auto *board = new TestDetailAnalysisBoard;
        board->setDictTest(course());
        board->ensureViews();
        ClassroomBench::waitForReplies(board);
        m_bench.root->setNavBarHidden(true, false);
        // A Tab press sets WA_KeyboardFocusChange on the window, which the next line confirms
        // before the push.
        QTest::keyClick(m_bench.window.get(), Qt::Key_Tab);
        QVERIFY(m_bench.window->testAttribute(Qt::WA_KeyboardFocusChange));
        // Pushed with true, unlike in open(). The focus and current row are read only after the
        // pause below.
        m_bench.root->push(board, true);
        // The student presses once the screen has slid in.
        pauseForInput(m_bench.window.get());
        ListView *list = board->myTableView();
        QVERIFY(list->hasFocus());
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(KeyboardFocus::showsFrame(list));
        QTest::keyClick(list, Qt::Key_Return);
        auto *card = qobject_cast<AnswerCardBoard *>(m_bench.root->top());
        QVERIFY(card);
        QCOMPARE(card->examRecordId(), QStringLiteral("R0"));
        ClassroomBench::waitForReplies(card);
        // Cleared so that the keyboard mode does not carry into later tests.
        m_bench.window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    }

private:
    TestDetailAnalysisBoard *open()
    {
        auto *board = new TestDetailAnalysisBoard;
        board->setDictTest(course());
        // Hidden first so that the tests can see the board show the bar again.
        m_bench.root->setNavBarHidden(true, false);
        // Pushed with false, so the board is on top at once.
        m_bench.root->push(board, false);
        ClassroomBench::waitForReplies(board);
        return board;
    }

    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestTestDetailAnalysisBoard)
#include "tst_testdetailanalysisboard.moc"
