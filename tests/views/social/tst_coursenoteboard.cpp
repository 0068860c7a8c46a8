/*
 * A Qt Test suite for the course notes board. It runs against the fake server of a ClassroomBench.
 * init() installs a notes handler that builds each page from the request's pageOffset, and makes
 * praise and delete succeed by default. Each test opens a board with open(), which sets the course
 * record, pushes the board on the bench root and keeps the tag of the board's first HttpRequest
 * child. tap() scrolls a row into view and clicks one of its cell's buttons. cleanup() answers a
 * leftover alert, pops back to the first board and forgets the recorded requests, so every test
 * starts from one page of ten notes.
 */
#include "core/ReplyHandling.h"
#include "platform/AlertPopup.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/social/ClassNoteCell.h"
#include "views/social/CourseNoteBoard.h"
#include "widgets/BaseButton.h"
#include "widgets/ListPager.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The paths go through ClassroomBench::path so they match the keys the fake server records
// requests and replies under.
const QString kNotes = ClassroomBench::path(CourseNoteBoard::kNotesPath);
const QString kDelete = ClassroomBench::path(NoteActions::kDeletePath);
const QString kPraise = ClassroomBench::path(NoteActions::kPraisePath);

// Every field is sent as text, counts included. The default author "1024" is the one the data rows
// treat as the note's own.
QJsonObject note(int id, const QString &userId = QStringLiteral("1024"))
{
    return {{"id", QString::number(id)}, {"userId", userId}, {"userNickName", "小明"}, {"courseName", "数据结构"},
            {"content", QStringLiteral("笔记%1").arg(id)}, {"praiseNum", "0"}, {"commentNum", "0"},
            {"pics", QJsonArray()}, {"createDate", "20261213 09:00:00"}};
}

// A page of ten notes from the offset; ids count from first.
FakeReply page(int offset, int first = 1)
{
    QJsonArray list;
    // Ids run from first + offset. For example, page(10) yields 11..20 and page(0, 101) yields
    // 101..110, so a test can tell a refreshed first page from the original.
    for (int i = 0; i < CourseNoteBoard::kPageSize; ++i)
        list.append(note(first + offset + i));
    return FakeReply::envelope(list);
}

// Collects each record's "id" in list order, so the whole order can be compared at once.
QStringList ids(const RecordList &notes)
{
    QStringList out;
    for (const Record &entry : notes)
        out << entry.text(QStringLiteral("id"));
    return out;
}

// For example, idRange(1, 20) gives "1" to "20". It is used to expect one or two full pages.
QStringList idRange(int first, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(first + i);
    return out;
}

} // namespace

// "我的笔记": its pages, the actions on its notes and its failures.
class TestCourseNoteBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    void init()
    {
        // Pins the clock to one moment, so anything the board reads from the current time is the
        // same on every run.
        Clock::useManualClock(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        // The reply follows the offset asked for, not how many requests came before. A test that
        // enqueues a reply expects that reply to answer the next request instead.
        m_bench.server.setHandler(kNotes, [](const RecordedRequest &r) {
            return page(r.field(QStringLiteral("pageOffset")).toInt());
        });
        m_bench.server.setReply(kPraise, FakeReply::envelope(QJsonObject()));
        m_bench.server.setReply(kDelete, FakeReply::envelope(QJsonObject()));
    }

    void cleanup()
    {
        // An alert left open by a failing test is answered here, so it cannot sit over the next
        // test's board.
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        // Forgets recorded requests, so counts and first requests in the next test start from its
        // own board.
        m_bench.server.clearRequests();
    }

    // The expected tag depends on both inputs. Only an own note opened from the home page expects
    // the other tag.
    void firstPageAsksWithItsTag_data()
    {
        QTest::addColumn<bool>("fromHomePage");
        QTest::addColumn<QString>("author");
        QTest::addColumn<int>("tag");
        QTest::newRow("own note from the home page") << true << "1024" << 9531;
        QTest::newRow("another's note from the home page") << true << "77" << 9527;
        QTest::newRow("own note, not from the home page") << false << "1024" << 9527;
    }

    void firstPageAsksWithItsTag()
    {
        QFETCH(bool, fromHomePage);
        QFETCH(QString, author);
        QFETCH(int, tag);
        CourseNoteBoard *board = open(fromHomePage, author);
        QCOMPARE(board->title(), QStringLiteral("我的笔记"));
        // The header shows the course name after six leading spaces.
        QCOMPARE(board->header()->text(), QStringLiteral("      数据结构"));
        QTRY_COMPARE(board->arrayNotes().size(), 10);
        const RecordedRequest asked = m_bench.server.requests(kNotes).constFirst();
        // Compares the names in the order sent, not just as a set.
        QCOMPARE(asked.fieldNames(), (QStringList{"id", "pageOffset", "pageSize", "courseId"}));
        QCOMPARE(asked.field("pageOffset"), QStringLiteral("0"));
        QCOMPARE(asked.field("pageSize"), QStringLiteral("10"));
        QCOMPARE(asked.field("courseId"), QStringLiteral("c-201"));
        QCOMPARE(asked.header("sessionId"), QByteArray("SESSION-1"));
        // m_lastTag comes from open(), which reads it right after the push, while the first page's
        // request is still a child of the board.
        QCOMPARE(m_lastTag, tag);
        // Both tags fill the list alike: the heights are in the notes before the rows show.
        QVERIFY(board->arrayNotes().at(0).text(QStringLiteral("height")).toDouble() >= 94);
        QCOMPARE(board->notesList()->rowCount(), 10);
    }

    // Each reply acts on the note it was sent for, however many taps came between.
    void praisesAndDeletesActOnTheirOwnNotes()
    {
        // Both replies are held back 100 ms, so all five taps happen before any reply comes back.
        // Each reply must therefore find its own note, not whichever note is selected by then.
        m_bench.server.setReply(kPraise, FakeReply::envelope(QJsonObject()).delayed(100));
        m_bench.server.setReply(kDelete, FakeReply::envelope(QJsonObject()).delayed(100));
        CourseNoteBoard *board = open();
        QTRY_COMPARE(board->arrayNotes().size(), 10);
        // The checks below expect the praise counts the board raises to be visible through this
        // list, taken before any tap.
        const RecordList notes = board->arrayNotes();

        // Row 0 is praised twice (heart, then praise) and row 1 once, which makes the three praise
        // requests checked below.
        tap(board, 0, &ClassNoteCell::heart);
        aimAnew();
        tap(board, 0, &ClassNoteCell::praise);
        aimAnew();
        tap(board, 1, &ClassNoteCell::heart);
        aimAnew();
        // del on row 2 and delIcon on row 3 delete the notes with ids 3 and 4.
        tap(board, 2, &ClassNoteCell::del);
        aimAnew();
        tap(board, 3, &ClassNoteCell::delIcon);
        // The selection follows the last tap, not the notes whose replies are still pending.
        QCOMPARE(board->dictSelNote().text("id"), QStringLiteral("4"));
        ClassroomBench::waitForReplies(board);

        QCOMPARE(m_bench.server.requestCount(kPraise), 3);
        // The count starts at "0", and each of row 0's two praises adds one.
        QCOMPARE(notes.at(0).text("praiseNum"), QStringLiteral("2"));
        QCOMPARE(notes.at(1).text("praiseNum"), QStringLiteral("1"));
        // Ten notes less ids 3 and 4 leaves eight, in their first order.
        QCOMPARE(ids(board->arrayNotes()), (QStringList{"1", "2", "5", "6", "7", "8", "9", "10"}));
        QStringList deleted;
        for (const RecordedRequest &r : m_bench.server.requests(kDelete))
            deleted << r.field("courseNoteId");
        QCOMPARE(deleted, (QStringList{"3", "4"}));
        // The first row's cell is read after the replies, so its praise title shows the raised
        // count.
        auto *first = qobject_cast<ClassNoteCell *>(board->notesList()->rowWidget(0));
        QVERIFY(first);
        QCOMPARE(first->praise()->title(), QStringLiteral("2"));
    }

    // One failure at the transport level (HTTP 500) and one in the envelope (STATUS 1). Both must
    // leave the next page to be asked again.
    void aFailedNextPageIsAskedAgain_data()
    {
        QTest::addColumn<FakeReply>("failure");
        QTest::newRow("transport") << FakeReply::httpStatus(500);
        QTest::newRow("STATUS 1") << FakeReply::failure(1, QStringLiteral("服务器忙"));
    }

    void aFailedNextPageIsAskedAgain()
    {
        QFETCH(FakeReply, failure);
        CourseNoteBoard *board = open();
        QTRY_COMPARE(board->arrayNotes().size(), 10);
        // Only the next notes request gets the failure. The retry below falls back to the offset
        // handler.
        m_bench.server.enqueueReply(kNotes, failure);
        board->pager()->loadMore();
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->arrayNotes().size(), 10);
        // The offset stays at 0 after the failure, which is why the retry asks for offset 10 once
        // more.
        QCOMPARE(board->pageOffset(), 0);

        board->pager()->loadMore();
        ClassroomBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requests(kNotes).last().field("pageOffset"), QStringLiteral("10"));
        QCOMPARE(ids(board->arrayNotes()), idRange(1, 20));
        // The pager must not be left showing a load in progress after the retry.
        QVERIFY(!board->notesList()->isLoadingMore());
    }

    // A next page still on the way when the list is refreshed would land under the new first page.
    void aRefreshOvertakesANextPage()
    {
        CourseNoteBoard *board = open();
        QTRY_COMPARE(board->arrayNotes().size(), 10);
        // The next page is held 300 ms, long enough for the refresh below to come back first.
        m_bench.server.enqueueReply(kNotes, page(10).delayed(300));
        board->pager()->loadMore();
        // Waits until the next-page request has actually gone out, so the refresh overtakes a
        // request in flight.
        QTRY_COMPARE(m_bench.server.requestCount(kNotes), 2);
        m_bench.server.enqueueReply(kNotes, page(0, 101));
        board->pager()->refresh();
        ClassroomBench::waitForReplies(board);
        // Only the refreshed page's ids 101..110 remain. The late page 11..20 is not appended.
        QCOMPARE(ids(board->arrayNotes()), idRange(101, 10));
        QCOMPARE(board->pageOffset(), 0);
        // The dropped reply must not raise an alert either.
        QVERIFY(!AlertPopup::current());
    }

    void nothingFoundKeepsTheRows_data()
    {
        QTest::addColumn<bool>("refresh");
        QTest::newRow("refresh") << true;
        QTest::newRow("next page") << false;
    }

    void nothingFoundKeepsTheRows()
    {
        QFETCH(bool, refresh);
        CourseNoteBoard *board = open();
        QTRY_COMPARE(board->arrayNotes().size(), 10);
        // STATUS 2 is the envelope's "nothing found" answer, with its own message.
        m_bench.server.enqueueReply(kNotes, FakeReply::failure(2, QStringLiteral("无数据")));
        if (refresh)
            board->pager()->refresh();
        else
            board->pager()->loadMore();
        ClassroomBench::waitForReplies(board);
        // The ten rows already shown stay, both on a refresh and on a next page.
        QCOMPARE(ids(board->arrayNotes()), idRange(1, 10));
        QCOMPARE(TipsCenter::instance().currentText(), kNothingFoundText);
        // An empty page still counts as read.
        QCOMPARE(board->pageOffset(), refresh ? 0 : 10);
    }

    void commentOpensTheCommentsOnTheSameRecord()
    {
        CourseNoteBoard *board = open();
        QTRY_COMPARE(board->arrayNotes().size(), 10);
        // The record is held before the tap so it can be compared by identity, not by content.
        const Record second = board->arrayNotes().at(1);
        tap(board, 1, &ClassNoteCell::comment);
        // The comments board is recognised by its class name, since only its properties are read.
        QCOMPARE(m_bench.root->top()->metaObject()->className(), "CommentListBoard");
        QVERIFY(m_bench.root->top()->property("dictNote").value<Record>().sameAs(second));
        // The comments board is opened with type 1 for a course note.
        QCOMPARE(m_bench.root->top()->property("type").toInt(), 1);
        QVERIFY(board->dictSelNote().sameAs(second));
    }

private:
    // The course record carries only courseId, courseName and userId. The request for the first
    // page is made during the push, which is why its tag can be read right after.
    CourseNoteBoard *open(bool fromHomePage = false, const QString &author = QStringLiteral("1024"))
    {
        auto *board = new CourseNoteBoard;
        board->setDictCourseNote(Record(QJsonObject{{"courseId", "c-201"}, {"courseName", "数据结构"}, {"userId", author}}));
        board->setIsUserHomePageEnter(fromHomePage);
        m_bench.root->push(board, false);
        if (HttpRequest *request = board->findChild<HttpRequest *>())
            m_lastTag = request->tag();
        return board;
    }

    // The button is given as a ClassNoteCell getter, so one helper serves heart, praise, comment
    // and both delete buttons. Scrolling first makes sure the row has a widget to click.
    void tap(CourseNoteBoard *board, int row, BaseButton *(ClassNoteCell::*button)() const)
    {
        board->notesList()->scrollToRow(row);
        auto *cell = qobject_cast<ClassNoteCell *>(board->notesList()->rowWidget(row));
        QVERIFY(cell);
        QTest::mouseClick((cell->*button)(), Qt::LeftButton);
    }

    TestHome m_home;
    ClassroomBench m_bench;
    int m_lastTag = 0;
};

QTEST_MAIN(TestCourseNoteBoard)
#include "tst_coursenoteboard.moc"
