/*
 * Checks the wrong-answer list as the Me tab embeds it: one request, a heading row for each course
 * followed by its tests' rows, and a test row opening its history page on the root stack. groups()
 * gives the fake server grouped records, and embed() builds the board and waits for its reply. The
 * tests then read the rows, the heading indexes from headingRow() and whatever screen is on top.
 * cleanup() deletes the embedded board through its QPointer and returns the stack, requests, tips
 * and alerts to where they started.
 */
#include "core/SceneNames.h"
#include "platform/AlertPopup.h"
#include "platform/SceneFactory.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "platform/WebView.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/liveclass/ErrorExplainBoard.h"
#include "views/liveclass/WrongCell.h"
#include "views/liveclass/WrongListBoard.h"

#include <QJsonArray>
#include <QTest>

namespace {

const QString kWrong = ClassroomBench::path(WrongListBoard::kWrongPath);

// Builds one course group, in which test i has the examRecordId course-Ri and an errorNum of i +
// 1.
QJsonObject group(const QString &course, int tests)
{
    QJsonArray list;
    for (int i = 0; i < tests; ++i)
        list.append(QJsonObject{{"examRecordId", QStringLiteral("%1-R%2").arg(course).arg(i)},
                                {"examName", QStringLiteral("测验%1").arg(i)}, {"errorNum", i + 1}});
    return QJsonObject{{"courseName", course}, {"errorQuestionData", list}};
}

// Two courses with tests around one without.
QJsonArray groups()
{
    // As rows this gives: heading 0, tests 1 and 2, heading 3 for the empty course, heading 4 and
    // test 5.
    return QJsonArray{group(QStringLiteral("高等数学"), 2), group(QStringLiteral("大学物理"), 0),
                      group(QStringLiteral("线性代数"), 1)};
}

} // namespace

// The wrong answers as the Me tab embeds them: the one request, a heading of 55 per course over its
// rows of 55, and a row opening its history page over the main screen.
class TestWrongListBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        WebView::setEngineHeld(true);
    }

    void cleanup()
    {
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        delete m_board;
        m_bench.root->popToFirst(false);
        m_bench.server.clearRequests();
        TipsCenter::instance().dismissTips();
        // The next test's presses come after a pause, not into what this one's last press held.
        pauseForInput(m_bench.window.get());
    }

    void failedRepliesListNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("tip");
        QTest::newRow("network") << FakeReply::dropped() << true << "";
        QTest::newRow("nothing found") << FakeReply::failure(2, QString()) << false << "没有更多查询结果";
        QTest::newRow("refused, silently") << FakeReply::failure(1, QStringLiteral("出错")) << false << "";
    }

    void failedRepliesListNothing()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, alert);
        QFETCH(QString, tip);
        m_bench.server.setReply(kWrong, reply);
        WrongListBoard *board = embed();
        QCOMPARE(board->table()->rowCount(), 0);
        QCOMPARE(bool(AlertPopup::current()), alert);
        if (alert)
            QCOMPARE(AlertPopup::current()->message(), kNetworkAlertText);
        QCOMPARE(TipsCenter::instance().currentText(), tip);
    }

    void coursesHeadTheirTests()
    {
        m_bench.server.setReply(kWrong, FakeReply::envelope(groups()));
        WrongListBoard *board = embed();

        const auto sent = m_bench.server.requests(kWrong);
        // Here the count is checked exactly, since the reply is a list and the connection is not
        // dropped.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().fieldNames(), QStringList{"id"});
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
        QCOMPARE(board->title(), QString());
        QCOMPARE(board->property("myTable").value<QWidget *>(), board->table());

        // 高等数学, two tests, 大学物理 alone, 线性代数, one test.
        ListView *table = board->table();
        QCOMPARE(table->rowCount(), 6);
        // headingRow(g) gives the row of course g's heading: 0, then 3 after two tests, then 4
        // because the empty course adds no rows.
        QCOMPARE(board->headingRow(0), 0);
        QCOMPARE(board->headingRow(1), 3);
        QCOMPARE(board->headingRow(2), 4);
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(table->rowRect(row).top(), 55 * row);
            QCOMPARE(table->rowRect(row).height(), 55);
        }
        const QStringList headings{QStringLiteral("高等数学"), QStringLiteral("大学物理"), QStringLiteral("线性代数")};
        for (int g = 0; g < 3; ++g) {
            auto *heading = qobject_cast<WrongSectionHeader *>(table->rowWidget(board->headingRow(g)));
            QVERIFY(heading);
            QCOMPARE(heading->title()->text(), headings.at(g));
        }
        // Row 2 is the second test of the first course, with errorNum 1 + 1 = 2.
        auto *cell = qobject_cast<WrongCell *>(table->rowWidget(2));
        QVERIFY(cell);
        QCOMPARE(cell->name()->text(), QStringLiteral("测验1"));
        QCOMPARE(cell->accessibleDescription(), QStringLiteral("共2道错题"));
    }

    void rowOpensItsHistoryOnTheMainStack_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<int>("x"); // where a click lands across the row
        QTest::addColumn<QString>("examRecordId");
        // x 100 lands on the name, 290 inside the count label (which spans 120 to 300), and 315
        // past the label at the row's right end.
        QTest::newRow("first test, clicked on its name") << 1 << false << 100 << "高等数学-R0";
        QTest::newRow("first test, clicked on its count") << 1 << false << 290 << "高等数学-R0";
        QTest::newRow("second test, clicked at its right end") << 2 << false << 315 << "高等数学-R1";
        QTest::newRow("after an empty course, by keys") << 5 << true << 0 << "线性代数-R0";
    }

    void rowOpensItsHistoryOnTheMainStack()
    {
        QFETCH(int, row);
        QFETCH(bool, byKeys);
        QFETCH(int, x);
        QFETCH(QString, examRecordId);
        m_bench.server.setReply(kWrong, FakeReply::envelope(groups()));
        WrongListBoard *board = embed();
        ListView *table = board->table();
        aimAnew();
        if (byKeys) {
            table->setFocus();
            // Presses Down row + 1 times. The list stops only on test rows, so for row 5 any
            // presses past the last stop keep it on row 5.
            for (int i = 0; i <= row; ++i)
                QTest::keyClick(table, Qt::Key_Down);
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            // As the pointer does: the click goes to whatever lies under it in the row.
            QWidget *viewport = table->viewport();
            const QPoint at = table->rowWidget(row)->mapTo(viewport, QPoint(x, WrongCell::kHeight / 2));
            // childAt() finds the label under that point, so the row must open whichever of its
            // children receives the click.
            QWidget *under = viewport->childAt(at);
            QWidget *target = under ? under : viewport;
            // The point is mapped into the target's own coordinates, as a real press would arrive.
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(viewport, at));
        }
        auto *history = qobject_cast<ErrorExplainBoard *>(m_bench.root->top());
        QVERIFY(history);
        QCOMPARE(history->examRecordId(), examRecordId);
        QCOMPARE(history->title(), QStringLiteral("错题解析"));
        QCOMPARE(history->navItems().leftImage, QStringLiteral("navi_back"));
        QVERIFY(!m_bench.root->isNavBarHidden());
        QCOMPARE(history->webView()->geometry(), QRect(0, 0, 320, 568 - 64));
        QUrl expected(m_bench.server.url(ClassroomBench::path(ErrorExplainBoard::kHistoryPath)));
        // The examRecordId is percent-encoded into the query, so the expected address is built the
        // same way.
        expected.setQuery(QStringLiteral("machineType=phone&examRecordId=%1&id=1024")
                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(examRecordId))));
        QCOMPARE(history->webView()->requestedUrl(), expected);
    }

    void headingsOpenNothing()
    {
        m_bench.server.setReply(kWrong, FakeReply::envelope(groups()));
        WrongListBoard *board = embed();
        // Selecting each heading row must push nothing, which leaves the depth at 1.
        for (int g = 0; g < 3; ++g)
            board->table()->selectRow(board->headingRow(g));
        QCOMPARE(m_bench.root->depth(), 1);
        // Nor does the keyboard stop on them.
        ListView *table = board->table();
        // With no current row, the Tab focus below decides where the list lands.
        table->setCurrentRow(-1);
        // Reached by Tab, the list lands on its first row that is a stop.
        table->setFocus(Qt::TabFocusReason);
        QList<int> path{table->currentRow()};
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(table, Qt::Key_Down);
            path.append(table->currentRow());
        }
        // Tab focus lands on row 1. Down presses then go to 2 and to 5, passing headings 3 and 4,
        // and stay on 5, the last stop.
        QCOMPARE(path, (QList<int>{1, 2, 5, 5}));
    }

    void historyAddressKeepsTheIdOneValue()
    {
        auto *history = SceneFactory::make<ErrorExplainBoard>(SceneFactory::kCode, SceneNames::ErrorExplainBoard,
                                                              {{"examRecordId", QStringLiteral("R1&id=7")}});
        QVERIFY(history);
        m_bench.root->push(history, false);
        // Encoded as %26 and %3D, the id stays one value and the query keeps a single id.
        QCOMPARE(history->webView()->requestedUrl().query(QUrl::FullyEncoded),
                 QStringLiteral("machineType=phone&examRecordId=R1%26id%3D7&id=1024"));
    }

private:
    // As the Me tab does: made by name, its views built, put in a content area and its table sized.
    WrongListBoard *embed()
    {
        m_board = SceneFactory::make<WrongListBoard>(SceneFactory::kMain, SceneNames::WrongListBoard);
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

    TestHome m_home;
    // Declared before m_bench, so it is built before the bench and destroyed after it.
    ClassroomBench m_bench;
    QPointer<WrongListBoard> m_board;
};

QTEST_MAIN(TestWrongListBoard)
#include "tst_wronglistboard.moc"
