/*
 * Exercises the classmates grid by pushing a StudentListBoard onto the bench's root with a fake
 * server reply already set for the list path. open() builds the board's views and waits for its
 * replies, so each test reads rows, cells or recorded requests straight away. marksAndPages clicks
 * cells and checks the page pushed above the board. cleanup resets the bench after every test, so
 * replies and the screen stack never carry over.
 */
#include "platform/ListView.h"
#include "platform/RemoteImageView.h"
#include "platform/SceneFactory.h"
#include "support/TestHome.h"
#include "views/messages/ContactsBench.h"
#include "views/messages/StudentCell.h"
#include "views/messages/StudentListBoard.h"
#include "widgets/BaseButton.h"

#include <QTest>

namespace {
// Both paths serve two purposes: they set the fake replies and they read back what was sent.
// theTwoLists also checks that the path not chosen got no request.
const QString kAll = ContactsBench::path(StudentListBoard::kAllPath);
const QString kLecture = ContactsBench::path(StudentListBoard::kLecturePath);

// Ids run s0 up to s(count-1), all under letter "A", with statuses cycling 0, 1, 2. So s0 is 0, s1
// is 1, s2 is 2 and s3 is 0 again.
QJsonArray classmates(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(ContactsBench::person(QStringLiteral("s%1").arg(i), "A", i % 3));
    return list;
}
} // namespace

// The classmates grid: four a row with empty slots past the last classmate, the friend marks, the two
// lists it can show and the home page a classmate opens.
class TestStudentListBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    void cleanup() { m_bench.reset(); }

    void fourARow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("lastRowFilled");
        // The grid holds four classmates a row. Five classmates make ceil(5/4) = 2 rows with one
        // in the last; eight make two full rows.
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("five") << 5 << 2 << 1;
        QTest::newRow("eight") << 8 << 2 << 4;
    }

    void fourARow()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, lastRowFilled);
        m_bench.server.setReply(kAll, FakeReply::envelope(classmates(count)));
        StudentListBoard *board = open({{"isSearchClassmate", true}});
        QCOMPARE(board->title(), QStringLiteral("加好友"));
        QCOMPARE(board->myTableView()->rowCount(), rows);
        // An empty list has no cell to inspect.
        if (rows == 0)
            return;
        QCOMPARE(board->myTableView()->rowRect(0).height(), 80);
        StudentCell *last = board->cellAt(rows - 1);
        QVERIFY(last);
        // Every slot keeps its 80x80 frame at x = 80*slot whether or not it is shown. For "five",
        // only slot 0 of the last row is visible.
        for (int slot = 0; slot < StudentCell::kSlots; ++slot) {
            const bool filled = slot < lastRowFilled;
            QCOMPARE(last->btn(slot)->isVisibleTo(last), filled);
            QCOMPARE(last->avatar(slot)->isVisibleTo(last), filled);
            QCOMPARE(last->imgStatus(slot)->isVisibleTo(last), filled);
            QCOMPARE(last->btn(slot)->geometry(), QRect(80 * slot, 0, 80, 80));
        }
        // The last row starts at index 4 in both data rows, so its first slot is s4.
        QCOMPARE(last->dictUser(0).id(), QStringLiteral("s4"));
    }

    void theTwoLists_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("all classmates") << true << kAll << QStringList{"id"};
        QTest::newRow("a lecture's") << false << kLecture << QStringList{"id", "courseId", "courseSchedId"};
    }

    void theTwoLists()
    {
        QFETCH(bool, all);
        QFETCH(QString, path);
        QFETCH(QStringList, fields);
        m_bench.server.setReply(path, FakeReply::envelope(classmates(3)));
        Record lecture;
        lecture.set("courseId", "C1");
        lecture.set("id", "L7");
        // The lecture record carries courseId C1 and id L7. The board must send the id under the
        // name courseSchedId.
        StudentListBoard *board = all ? open({{"isSearchClassmate", true}})
                                      : open({{"dictCourse", QVariant::fromValue(lecture)}});
        const QList<RecordedRequest> sent = m_bench.server.requests(path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().fieldNames(), fields);
        if (!all) {
            QCOMPARE(sent.first().field("courseId"), QStringLiteral("C1"));
            QCOMPARE(sent.first().field("courseSchedId"), QStringLiteral("L7"));
        }
        QCOMPARE(board->arrayStudent().size(), 3);
        // Only the list asked for is requested.
        QCOMPARE(m_bench.server.requestCount(all ? kLecture : kAll), 0);
    }

    // Statuses 0, 1, 2: only 0 is a stranger here; the grid counts 2 as a friend.
    void marksAndPages()
    {
        m_bench.server.setReply(kAll, FakeReply::envelope(classmates(3)));
        StudentListBoard *board = open({{"isSearchClassmate", true}});
        StudentCell *cell = board->cellAt(0);
        QVERIFY(cell);
        // With statuses i%3, s0 is 0 (stranger), s1 is 1 and s2 is 2.
        QCOMPARE(cell->markImage(0), QStringLiteral("add1"));
        QCOMPARE(cell->markImage(1), QStringLiteral("added"));
        QCOMPARE(cell->markImage(2), QStringLiteral("added"));
        // A friend's mark lets mouse events through to the button beneath, while a stranger's mark
        // takes clicks itself.
        QVERIFY(!cell->imgStatus(0)->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(cell->imgStatus(2)->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Slot 0 (a stranger) must open the page with type 3, and slot 2 (a friend) with type 1.
        // The page's dictUser must be that classmate's record.
        for (int slot : {0, 2}) {
            cell->btn(slot)->click();
            QTRY_COMPARE(m_bench.root->depth(), 3);
            QCOMPARE(m_bench.root->top()->metaObject()->className(), "StudentHomePageBoard");
            QCOMPARE(m_bench.root->top()->property("type").toInt(), slot == 0 ? 3 : 1);
            QVERIFY(m_bench.root->top()->property("dictUser").value<Record>().sameAs(board->arrayStudent().at(slot)));
            // Popping back to depth 2 (root plus board) lets the next slot start from the same
            // stack.
            m_bench.root->pop(false);
            QTRY_COMPARE(m_bench.root->depth(), 2);
        }
    }

private:
    StudentListBoard *open(const SceneFactory::Inputs &inputs)
    {
        // The cast gives null if the factory pushed anything other than a StudentListBoard, and
        // open then returns null.
        auto *board = qobject_cast<StudentListBoard *>(SceneFactory::pushOnRoot(QStringLiteral("StudentListBoard"), inputs, false));
        if (!board)
            return nullptr;
        // The views are built first, then the board's pending replies are awaited, so the rows are
        // filled before any test reads them.
        board->ensureViews();
        ContactsBench::waitForReplies(board);
        return board;
    }

    TestHome m_home;
    ContactsBench m_bench;
};

QTEST_MAIN(TestStudentListBoard)
#include "tst_studentlistboard.moc"
