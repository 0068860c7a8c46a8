/*
 * Drives the roll-call screen against the bench's fake school service. Each test sets canned
 * replies for the students and roll-call paths, then pushes a CheckinBoard carrying a fixed
 * lecture onto the bench's root stack. It waits until the board has no HttpRequest children left,
 * then checks the fields of the recorded requests and the rows of CheckinCell widgets. init gives
 * every test an empty successful roll-call reply to start from. cleanup answers any alert left up,
 * pops back to the first screen, clears recorded requests and dismisses tips so that no test sees
 * another's state.
 */
#include "platform/AlertPopup.h"
#include "platform/NavBar.h"
#include "platform/RemoteImageView.h"
#include "platform/SignalButton.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/CheckinBoard.h"
#include "views/classroom/CheckinCell.h"
#include "views/classroom/ClassroomBench.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>
#include <QToolButton>

namespace {

// Full request paths under the bench's school prefix. The fake server keys its replies and its
// recorded requests by these strings, so tests must use them and not the bare service paths.
const QString kStudents = ClassroomBench::path(CheckinBoard::kStudentsPath);
const QString kRollCall = ClassroomBench::path(CheckinBoard::kRollCallPath);

// Student i: record "r<i>", teacher "t<i>"; the even ones are checked in.
QJsonArray students(int count)
{
    // Worked example: students(3) gives r0 with signStatus "1", r1 with "0" and r2 with "1", since
    // i % 2 is non-zero only for odd i. Every picture address is empty.
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("r%1").arg(i)}, {"teacherId", QStringLiteral("t%1").arg(i)},
                                {"stuName", QStringLiteral("学生%1").arg(i)}, {"stuPicUrl", ""},
                                {"signStatus", i % 2 ? "0" : "1"}});
    return list;
}

// The bench lecture over periods 3 to 4, with its id and courseId replaced. That lets the students
// request be checked for "L-9" as courseSchedId and "C-7" as courseId.
ScheduleEntry lecture()
{
    ScheduleEntry entry = ClassroomBench::lecture(3, 4);
    entry.set("id", "L-9");
    entry.set("courseId", "C-7");
    return entry;
}

} // namespace

// The roll call: the lecture's students four to a row, roll calls that turn a student's state, and
// the "完成" button that the screen shows on the bar only while it is up.
class TestCheckinBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        // The two state backgrounds must render differently, or comparing a slot's image after a
        // roll call could not tell checked in from not checked in.
        QVERIFY(background(QStringLiteral("checkin_bg")) != background(QStringLiteral("uncheckin_bg")));
    }

    // An empty success envelope is the default roll-call answer. Tests that need a failure, a
    // delay or a queue of replies set their own after this runs.
    void init() { m_bench.server.setReply(kRollCall, FakeReply::envelope(QJsonValue())); }

    void cleanup()
    {
        // A dropped reply leaves an alert up. Answering it here keeps it from covering the next
        // test's screen.
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        m_bench.server.clearRequests();
        TipsCenter::instance().dismissTips();
    }

    // Rows hold four students each. Nine gives three rows with one slot used in the last; eight
    // gives two full rows. A failure with code 2 and empty text, and one with code 1 and a
    // message, both leave the table empty with no tip up.
    void studentsFourToARow_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("slotsInLastRow");
        QTest::newRow("nine") << FakeReply::envelope(students(9)) << 3 << 1;
        QTest::newRow("eight") << FakeReply::envelope(students(8)) << 2 << 4;
        QTest::newRow("nothing found") << FakeReply::failure(2, QString()) << 0 << 0;
        QTest::newRow("server failure") << FakeReply::failure(1, QStringLiteral("出错")) << 0 << 0;
    }

    void studentsFourToARow()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, rows);
        QFETCH(int, slotsInLastRow);
        m_bench.server.setReply(kStudents, reply);
        CheckinBoard *board = open();

        QCOMPARE(board->title(), QStringLiteral("点名"));
        const auto sent = m_bench.server.requests(kStudents);
        QCOMPARE(sent.size(), 1);
        // The order of the fields is checked as well as their values. The lecture's own id goes in
        // courseSchedId; id carries something else.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "courseId", "courseSchedId"}));
        QCOMPARE(sent.first().field("id"), QStringLiteral("1024"));
        QCOMPARE(sent.first().field("courseId"), QStringLiteral("C-7"));
        QCOMPARE(sent.first().field("courseSchedId"), QStringLiteral("L-9"));
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
        // The table fills the screen's width of 320 and its height of 568 less the 64 above it.
        QCOMPARE(board->table()->geometry(), QRect(0, 0, 320, 568 - 64));
        QCOMPARE(board->table()->rowCount(), rows);
        QCOMPARE(TipsCenter::instance().currentText(), QString());
        if (rows == 0)
            return;
        // Each row is 80 high. In the last row only the first slotsInLastRow buttons show. Its
        // first name belongs to student 4 * (rows - 1): with nine students that is row 2, starting
        // at 学生8.
        QCOMPARE(board->table()->rowRect(rows - 1).height(), 80);
        CheckinCell *last = cell(board, rows - 1);
        for (int slot = 0; slot < CheckinCell::kSlots; ++slot)
            QCOMPARE(last->button(slot)->isVisibleTo(last), slot < slotsInLastRow);
        QCOMPARE(last->name(0)->text(), QStringLiteral("学生%1").arg(4 * (rows - 1)));
    }

    void rollCallTurnsTheStudent_data()
    {
        QTest::addColumn<int>("student");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("sentStatus");
        QTest::addColumn<bool>("turned");
        QTest::newRow("checked in, turned out") << 0 << FakeReply::envelope(QJsonValue()) << "0" << true;
        QTest::newRow("not checked in, turned in") << 1 << FakeReply::envelope(QJsonValue()) << "1" << true;
        QTest::newRow("nothing found changes nothing") << 0 << FakeReply::failure(2, QString()) << "0" << false;
        QTest::newRow("refused changes nothing") << 1 << FakeReply::failure(1, QStringLiteral("不行")) << "1" << false;
        QTest::newRow("network failure changes nothing") << 1 << FakeReply::dropped() << "1" << false;
    }

    void rollCallTurnsTheStudent()
    {
        QFETCH(int, student);
        QFETCH(FakeReply, reply);
        QFETCH(QString, sentStatus);
        QFETCH(bool, turned);
        // Six students: student 0 starts checked in and student 1 does not. The roll-call reply is
        // delayed 150 ms so that the busy tip can still be read right after the click.
        m_bench.server.setReply(kStudents, FakeReply::envelope(students(6)));
        m_bench.server.setReply(kRollCall, reply.delayed(150));
        CheckinBoard *board = open();
        const bool before = board->arrayStudent().at(student).flag("signStatus");

        // Students 0 and 1 sit in row 0, so the student index is also the slot index.
        cell(board, 0)->button(student)->click();
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在操作"));
        ClassroomBench::waitForReplies(board);

        const auto sent = m_bench.server.requests(kRollCall);
        QVERIFY(!sent.isEmpty());
        // On the teacher's behalf: the student's teacherId is the id, the user's own is not sent.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "stuSignId", "rollCallStatus"}));
        // The request is made for the student's teacher: id is t<i> and stuSignId is r<i>.
        // rollCallStatus is the state the student is turned to, "0" for student 0 and "1" for
        // student 1.
        QCOMPARE(sent.first().field("id"), QStringLiteral("t%1").arg(student));
        QCOMPARE(sent.first().field("stuSignId"), QStringLiteral("r%1").arg(student));
        QCOMPARE(sent.first().field("rollCallStatus"), sentStatus);
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));

        // Only a successful reply flips the state; every failure row expects the old state back.
        // The record, the tick, the slot background and the accessible name must all agree with
        // it.
        const bool after = turned ? !before : before;
        QCOMPARE(board->arrayStudent().at(student).text("signStatus"), after ? QStringLiteral("1") : QStringLiteral("0"));
        CheckinCell *row = cell(board, 0);
        QCOMPARE(row->check(student)->isVisibleTo(row), after);
        QCOMPARE(row->button(student)->currentBackgroundImage().toImage(),
                 background(after ? QStringLiteral("checkin_bg") : QStringLiteral("uncheckin_bg")));
        QVERIFY(row->button(student)->accessibleName().endsWith(after ? QStringLiteral("已签到") : QStringLiteral("未签到")));
        // Only the network failure speaks; no tip stays up.
        QCOMPARE(AlertPopup::current() != nullptr, reply.drop);
        QCOMPARE(TipsCenter::instance().currentText(), QString());
    }

    // enqueueReply answers requests in the order they arrive. The first reply is delayed 400 ms,
    // so the second roll call finishes first. Student 1 (not checked in) is sent "1" and student 2
    // (checked in) is sent "0". dictSel follows the latest click.
    void twoRollCallsInFlightTurnTheirOwn()
    {
        m_bench.server.setReply(kStudents, FakeReply::envelope(students(6)));
        CheckinBoard *board = open();
        // The first roll call is answered last.
        m_bench.server.enqueueReply(kRollCall, FakeReply::envelope(QJsonValue()).delayed(400));
        m_bench.server.enqueueReply(kRollCall, FakeReply::envelope(QJsonValue()));

        cell(board, 0)->button(1)->click();
        cell(board, 0)->button(2)->click();
        QCOMPARE(board->dictSel().text("id"), QStringLiteral("r2"));
        // The second is done while the first is still under way: the busy tip stays.
        QTRY_COMPARE(board->arrayStudent().at(2).text("signStatus"), QStringLiteral("0"));
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在操作"));
        ClassroomBench::waitForReplies(board);

        QCOMPARE(board->arrayStudent().at(1).text("signStatus"), QStringLiteral("1"));
        QCOMPARE(board->arrayStudent().at(2).text("signStatus"), QStringLiteral("0"));
        QCOMPARE(TipsCenter::instance().currentText(), QString());
    }

    // By keyboard: Space on a student turns them, and the keyboard stays on that student for the
    // next one, through the busy tip and the reload that follow.
    void theKeyboardStaysOnTheStudentTurned()
    {
        // Each Space goes through a 100 ms delayed reply. Student 5 is row 1, slot 1, and student
        // 1 is row 0, slot 1, so both rows are covered. Focus must still be on the same button
        // after the reply and the table's reload.
        m_bench.server.setReply(kStudents, FakeReply::envelope(students(6)));
        m_bench.server.setReply(kRollCall, FakeReply::envelope(QJsonValue()).delayed(100));
        CheckinBoard *board = open();
        for (int student : {5, 1}) {
            SignalButton *button = cell(board, student / CheckinCell::kSlots)->button(student % CheckinCell::kSlots);
            button->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(button->hasFocus());
            const QString before = board->arrayStudent().at(student).text("signStatus");
            QTest::keyClick(button, Qt::Key_Space);
            ClassroomBench::waitForReplies(board);
            QVERIFY(board->arrayStudent().at(student).text("signStatus") != before);
            QCOMPARE(QApplication::focusWidget(), button);
            // The next student is turned once the busy tip has gone.
            pauseForInput(m_bench.window.get());
        }
    }

    // The Done button belongs to the nav bar and is driven by the screen's visibility. Covering
    // the board hides it and clears its text, uncovering brings it back, and clicking it pops the
    // board so that only the first screen is left.
    void doneShowsOnlyWhileTheScreenIsUp()
    {
        m_bench.server.setReply(kStudents, FakeReply::envelope(students(2)));
        CheckinBoard *board = open();
        QToolButton *right = m_bench.root->navBar()->rightButton();
        QVERIFY(right->isVisible());
        QCOMPARE(right->text(), QStringLiteral("完成"));
        QCOMPARE(right->palette().color(QPalette::ButtonText), CheckinBoard::kDoneColor);

        // A screen pushed over it does not offer the button; coming back brings it again.
        m_bench.root->push(new Screen, false);
        QVERIFY(!right->isVisible());
        QVERIFY(right->text().isEmpty());
        m_bench.root->pop(false);
        QCOMPARE(m_bench.root->top(), board);
        QVERIFY(right->isVisible());

        right->click();
        QTRY_COMPARE(m_bench.root->depth(), 1);
        QVERIFY(!right->isVisible());
        QVERIFY(right->text().isEmpty());
    }

private:
    // Waits for the board's requests, so every test starts with the students table already filled
    // from the reply set before it.
    CheckinBoard *open()
    {
        auto *board = new CheckinBoard;
        board->setDictCourse(lecture());
        m_bench.root->push(board, false);
        ClassroomBench::waitForReplies(board);
        return board;
    }

    // A slot's background as the cell is meant to show it.
    static QImage background(const QString &name)
    {
        // Rendered from a stand-alone 80 by 80 SignalButton with 2 by 2 caps, so slots are
        // compared by their pixels and not by an image name.
        SignalButton button;
        button.resize(80, 80);
        button.setBackgroundImage(name);
        button.setBackgroundCaps(2, 2);
        return button.currentBackgroundImage().toImage();
    }

    static CheckinCell *cell(CheckinBoard *board, int row)
    {
        // The row widget must be a CheckinCell; the assert stops the test at a row index that has
        // none.
        auto *found = qobject_cast<CheckinCell *>(board->table()->rowWidget(row));
        Q_ASSERT(found);
        return found;
    }

    // Members are built in declaration order, so TestHome exists before the bench, as the bench
    // needs; they are destroyed in reverse order.
    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestCheckinBoard)
#include "tst_checkinboard.moc"
