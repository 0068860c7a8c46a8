/*
 * Tests SearchUserBoard opened the way screens are opened elsewhere, through SceneFactory with
 * strKey and isSearchTeacher, on top of a plain screen. ContactsBench's fake server answers both
 * search paths with two people in init, and enqueued replies replace that answer for one request
 * at a time. Each open builds the views and waits for replies, so the opening search has finished
 * before a test looks at it. reset in cleanup clears the server and the screens.
 */
#include "platform/ListView.h"
#include "platform/SceneFactory.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/messages/ContactSearchField.h"
#include "views/messages/ContactsBench.h"
#include "views/messages/SearchUserBoard.h"
#include "widgets/BaseButton.h"

#include <QTest>

namespace {
// The full paths are resolved once and shared by the replies set in init and by the request
// checks.
const QString kStudents = ContactsBench::path(SearchUserBoard::kStudentsPath);
const QString kTeachers = ContactsBench::path(SearchUserBoard::kTeachersPath);
}

// The user search: it searches on opening with the keyword as typed, refuses a blank one, keeps its
// matches when a later search finds nothing, and opens the page that fits a match.
class TestSearchUserBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    void init()
    {
        // Both paths get the same two people. Opening them, row 0 comes up with type 3 and row 1
        // with type 1.
        const QJsonArray found{ContactsBench::person("u0", "A", 0), ContactsBench::person("u1", "B", 1)};
        m_bench.server.setReply(kStudents, FakeReply::envelope(found));
        m_bench.server.setReply(kTeachers, FakeReply::envelope(found));
    }

    void cleanup() { m_bench.reset(); }

    void searchesOnOpening_data()
    {
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::newRow("students") << false << kStudents << "StudentHomePageBoard";
        QTest::newRow("teachers") << true << kTeachers << "CurriculumBoard";
    }

    void searchesOnOpening()
    {
        QFETCH(bool, teacher);
        QFETCH(QString, path);
        QFETCH(QString, page);
        // The keyword keeps its surrounding spaces. The field and the request both carry it
        // untrimmed, and the blank check is the only place whitespace matters.
        SearchUserBoard *board = open(QStringLiteral(" 张 "), teacher);
        QCOMPARE(board->title(), QStringLiteral("搜索结果"));
        QCOMPARE(board->search()->text(), QStringLiteral(" 张 "));
        QCOMPARE(board->search()->placeholderText(), QStringLiteral("搜索添加好友"));
        const QList<RecordedRequest> sent = m_bench.server.requests(path);
        QCOMPARE(sent.size(), 1);
        // The request carries exactly these two fields, id first.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "keywords"}));
        QCOMPARE(sent.first().field("keywords"), QStringLiteral(" 张 "));
        QCOMPARE(board->arrayUser().size(), 2);
        // The list sits below the 55-pixel search area, with 64 pixels kept at the bottom: 568 -
        // 55 - 64 = 449 high.
        QCOMPARE(board->myTableView()->geometry(), QRect(0, 55, 320, 568 - 55 - 64));

        // A stranger opens as one (3), a friend as a friend (1).
        for (int row : {0, 1}) {
            board->myTableView()->selectRow(row);
            QTRY_COMPARE(m_bench.root->depth(), 4);
            QCOMPARE(QString::fromLatin1(m_bench.root->top()->metaObject()->className()), page);
            // Depth 4 is the base root, the plain screen, the board and the opened page. Popping
            // back to 3 leaves the board on top for the next row.
            QCOMPARE(m_bench.root->top()->property("type").toInt(), row == 0 ? 3 : 1);
            m_bench.root->pop(false);
            QTRY_COMPARE(m_bench.root->depth(), 3);
        }
    }

    void aBlankKeywordSendsNothing()
    {
        // A keyword of spaces and a tab counts as blank. The tip shows, no request is sent and the
        // array stays empty.
        SearchUserBoard *board = open(QStringLiteral(" \t "), false);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("请输入搜索关键字"));
        QCOMPARE(m_bench.server.requestCount(kStudents), 0);
        QCOMPARE(board->arrayUser().size(), 0);
    }

    void nothingFoundKeepsTheMatches()
    {
        SearchUserBoard *board = open(QStringLiteral("张"), false);
        QCOMPARE(board->arrayUser().size(), 2);
        // A failure with code 2 shows the no-results tip but keeps the previous two matches, both
        // in the array and in the list.
        m_bench.server.enqueueReply(kStudents, FakeReply::failure(2, QStringLiteral("无")));
        board->search()->setText(QStringLiteral("无人"));
        board->search()->searchButton()->click();
        ContactsBench::waitForReplies(board);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("暂无搜索结果"));
        QCOMPARE(board->arrayUser().size(), 2);
        QCOMPARE(board->myTableView()->rowCount(), 2);

        // Another failure shows nothing; a new keyword that finds people replaces the matches.
        m_bench.server.enqueueReply(kStudents, FakeReply::failure(1, QStringLiteral("出错")));
        board->search()->searchButton()->click();
        ContactsBench::waitForReplies(board);
        QCOMPARE(board->arrayUser().size(), 2);
        m_bench.server.enqueueReply(kStudents, FakeReply::envelope(QJsonArray{ContactsBench::person("u9")}));
        board->search()->searchButton()->click();
        ContactsBench::waitForReplies(board);
        QCOMPARE(board->arrayUser().size(), 1);
        QCOMPARE(board->arrayUser().at(0).text("id"), QStringLiteral("u9"));
    }

    // Enter in the search field neither opens the current match nor searches: only the button does.
    void enterInTheSearchFieldDoesNothing()
    {
        SearchUserBoard *board = open(QStringLiteral("张"), false);
        board->myTableView()->selectRow(1);
        QTRY_COMPARE(m_bench.root->depth(), 4);
        // The friend keeps his notes to himself: his page says so first.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        // The pop returns to the board, and row 1 stays the current row, ready for an Enter to
        // reopen it.
        m_bench.root->pop(false);
        QTRY_COMPARE(m_bench.root->depth(), 3);
        QCOMPARE(board->myTableView()->currentRow(), 1);

        ContactSearchField *field = board->search();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        field->insert(QStringLiteral("峰"));
        // Both Return and Enter are pressed. Neither sends a request nor opens the current row.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        aimAnew();
        QTest::mouseClick(field->searchButton(), Qt::LeftButton);
        // The button sends the second request, and its keyword is the opened text with the
        // inserted character appended.
        QTRY_COMPARE(m_bench.server.requestCount(kStudents), 2);
        ContactsBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requests(kStudents).last().field("keywords"), QStringLiteral("张峰"));
        QCOMPARE(m_bench.server.requestCount(kStudents), 2);
        // The count still at 2 and the board still on top show that Enter opened and searched
        // nothing.
        QCOMPARE(m_bench.root->top(), static_cast<Screen *>(board));
    }

private:
    SearchUserBoard *open(const QString &key, bool teacher)
    {
        // The plain screen puts the board at depth 3, one above where the search opened.
        m_bench.root->push(new Screen, false);
        Screen *pushed = SceneFactory::pushOnRoot(QStringLiteral("SearchUserBoard"),
                                                  {{"strKey", key}, {"isSearchTeacher", teacher}}, false);
        auto *board = qobject_cast<SearchUserBoard *>(pushed);
        // The factory's screen is cast, and the result is null when that screen is not a
        // SearchUserBoard.
        if (!board)
            return nullptr;
        // Building the views starts the opening search, so the wait that follows covers it.
        board->ensureViews();
        ContactsBench::waitForReplies(board);
        return board;
    }

    TestHome m_home;
    ContactsBench m_bench;
};

QTEST_MAIN(TestSearchUserBoard)
#include "tst_searchuserboard.moc"
