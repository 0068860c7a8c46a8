/*
 * Exercises the lecture screen, ClassDetailBoard, against the bench's fake school. init fixes the
 * clock and removes any stored teachers record. It also gives the lecture list, notes, praise,
 * delete and comment paths a successful reply. open pushes a board built from a ScheduleEntry made
 * by entry() and, by default, waits for its requests. Tests then send UiSignals under the board's
 * class or click its widgets, and compare the recorded requests, tips, alerts and the board's
 * records. Handlers, delays, holds and dropped or truncated replies decide which reply lands when,
 * so stale or failed replies can be checked against the move they belong to.
 */
#include "core/FaceTable.h"
#include "core/Session.h"
#include "data/notes/NoteActions.h"
#include "platform/AlertPopup.h"
#include "platform/NavBar.h"
#include "platform/PickerWheel.h"
#include "platform/SignalTextView.h"
#include "platform/SoftKeyboard.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "platform/UserDefaults.h"
#include "support/TestHome.h"
#include "support/TestSession.h"
#include "support/UserPause.h"
#include "views/classroom/ClassDetailBoard.h"
#include "views/classroom/ClassDetailCell.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/ResourcePopups.h"
#include "widgets/PickerPanel.h"
#include "widgets/NoteCommentBar.h"
#include "views/classroom/StarView.h"
#include "widgets/BaseButton.h"
#include "widgets/StandInBoard.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Full paths under the bench's school prefix, by which the fake server stores replies and records
// requests.
const QString kLectures = ClassroomBench::path(ClassDetailBoard::kLecturesPath);
const QString kNotes = ClassroomBench::path(ClassDetailBoard::kNotesPath);
const QString kVideos = ClassroomBench::path(ResourcePopups::kVideosPath);
const QString kHandouts = ClassroomBench::path(ResourcePopups::kHandoutsPath);
const QString kDelete = ClassroomBench::path(NoteActions::kDeletePath);
const QString kComment = ClassroomBench::path(NoteActions::kCommentPath);
const QString kPraise = ClassroomBench::path(NoteActions::kPraisePath);
const QString kRate = ClassroomBench::path(ClassDetailBoard::kRatePath);

// Lecture i has the id 500 + orderNum; orderNums as given (a list with gaps holds other numbers).
QJsonArray lectures(const QList<int> &orderNums)
{
    // Each lecture's id is 500 + orderNum as text, with teacherId the number 77, unrated. For
    // example, {1, 2, 4} gives ids "501", "502" and "504", and a move from 4 has nowhere to go.
    QJsonArray list;
    for (int order : orderNums)
        list.append(QJsonObject{{"id", QString::number(500 + order)}, {"courseId", "C1"}, {"orderNum", order},
                                {"teacherPicUrl", "http://127.0.0.1:9/t"}, {"teacherId", 77},
                                {"evaluateStatus", false}, {"evaluateScore", 0}});
    return list;
}

QJsonArray lectures(int count)
{
    // orderNums 1..count, so lecture k sits at list index k - 1.
    QList<int> orders;
    for (int i = 1; i <= count; ++i)
        orders.append(i);
    return lectures(orders);
}

QJsonObject note(const QString &id, const QString &praise = QStringLiteral("0"))
{
    // Written by user "1024", with praiseNum given as text and no pictures or comments. The
    // content is 笔记 plus the id.
    return {{"id", id}, {"userId", "1024"}, {"userNickName", "我"}, {"content", "笔记" + id},
            {"praiseNum", praise}, {"commentNum", "0"}, {"pics", QJsonArray()}, {"comments", QJsonArray()}};
}

QJsonArray notes(const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids)
        list.append(note(id));
    return list;
}

ScheduleEntry entry(int orderNum)
{
    // The bench lecture over periods 1 to 2 takes its course name, 高等数学1, into the board's title.
    // The id and orderNum are replaced, so entry(3) is lecture "503" at list index 2.
    ScheduleEntry course = ClassroomBench::lecture(1, 2);
    course.set("id", QString::number(500 + orderNum));
    course.set("orderNum", orderNum);
    course.set("teacherName", QStringLiteral("王老师"));
    return course;
}

} // namespace

// The lecture screen: moving between lectures, its notes and their actions, the rating, the comment
// bar and the resource lists' replies.
class TestClassDetailBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        // One face, "[smile]", is registered for the comment-face test.
        FaceTable::setShared(FaceTable::parse(QStringLiteral("s.png,[smile]")));
    }

    void init()
    {
        // The clock is fixed at 09:30 on 20261214, the day the bench's lecture defaults to, inside
        // its 08:00 to 09:40 period.
        Clock::useManualClock(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        m_bench.server.setReply(kLectures, FakeReply::envelope(lectures(12)));
        m_bench.server.setReply(kNotes, FakeReply::envelope(notes({"1", "2"})));
        m_bench.server.setReply(kPraise, FakeReply::envelope(QJsonValue()));
        m_bench.server.setReply(kDelete, FakeReply::envelope(QJsonValue()));
        m_bench.server.setReply(kComment, FakeReply::envelope(QJsonValue()));
        // Removed so that resourceListReplies can see the teachers record written only by a
        // successful handout list.
        UserDefaults::instance().remove(SessionKeys::teachers);
    }

    void cleanup()
    {
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        m_bench.server.clearRequests();
    }

    void firstShowFetchesListAndNotesTwice()
    {
        // Opened at orderNum 3: the label reads 第3讲 and selIndex is 2, that lecture's place in the
        // list.
        ClassDetailBoard *board = open(entry(3));
        QCOMPARE(board->title(), QStringLiteral("高等数学1"));
        QCOMPARE(board->lbSelected()->text(), QStringLiteral("第3讲"));
        QCOMPARE(board->selIndex(), 2);

        const auto lectureRequests = m_bench.server.requests(kLectures);
        QCOMPARE(lectureRequests.size(), 1);
        QCOMPARE(lectureRequests.first().fieldNames(), (QStringList{"id", "courseId"}));
        QCOMPARE(lectureRequests.first().header("sessionId"), QByteArray("SESSION-1"));
        const auto noteRequests = m_bench.server.requests(kNotes);
        // Two notes requests are made on first show, both for lecture 503, in hot order, in pages
        // of 100.
        QCOMPARE(noteRequests.size(), 2);
        QCOMPARE(noteRequests.first().fieldNames(),
                 (QStringList{"id", "courseId", "courseSchedId", "orderType", "pageOffset", "pageSize"}));
        QCOMPARE(noteRequests.first().field("courseSchedId"), QStringLiteral("503"));
        QCOMPARE(noteRequests.first().field("orderType"), QStringLiteral("hot"));
        QCOMPARE(noteRequests.first().field("pageSize"), QStringLiteral("100"));

        QCOMPARE(board->arrayCourseCharacters()->size(), 12);
        QCOMPARE(board->notesList()->rowCount(), 2);
        // The height rule ran over the reply: the table reads what it wrote.
        const double height = board->arrayCourseNote().at(0).text("height").toDouble();
        QVERIFY(height > 0);
        QCOMPARE(board->notesList()->rowRect(0).height(), int(std::ceil(height)));
        QVERIFY(board->info()->isVisibleTo(board));
        QVERIFY(!board->stars()->isVisibleTo(board));

        // Every return from a screen pushed from here fetches the notes again.
        m_bench.server.clearRequests();
        // The third centre item opens the student list for the same lecture. Popping back triggers
        // exactly one further notes fetch.
        board->centerItems().at(2)->click();
        QCOMPARE(m_bench.root->top()->metaObject()->className(), "StudentListBoard");
        QCOMPARE(m_bench.root->top()->property("dictCourse").value<Record>().text("id"), QStringLiteral("503"));
        m_bench.root->pop(false);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requestCount(kNotes), 1);
    }

    void lectureMoves_data()
    {
        // Worked rows: from 3, previous goes to 502 with no tip. From 1 or 12, the move stays put
        // with a tip. orderNum 0, or no list at all, matches no entry, so either move gives a tip
        // and leaves the label as opened.
        QTest::addColumn<QJsonValue>("list");      // null: the list never arrives
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("notesFor");    // the lecture whose notes are fetched after the move

        const QJsonValue twelve = lectures(12);
        QTest::newRow("previous") << twelve << 3 << "PRE" << "" << "第2讲" << "502";
        QTest::newRow("next") << twelve << 3 << "NEXT" << "" << "第4讲" << "504";
        QTest::newRow("previous at the first") << twelve << 1 << "PRE" << "没有上一讲了" << "第1讲" << "";
        QTest::newRow("next at the last") << twelve << 12 << "NEXT" << "没有下一讲了" << "第12讲" << "";
        QTest::newRow("next past a list with gaps")
            << QJsonValue(lectures({1, 2, 4})) << 4 << "NEXT" << "没有下一讲了" << "第4讲" << "";
        QTest::newRow("orderNum 0, next") << twelve << 0 << "NEXT" << "没有下一讲了" << "第0讲" << "";
        QTest::newRow("orderNum 0, previous") << twelve << 0 << "PRE" << "没有上一讲了" << "第0讲" << "";
        QTest::newRow("no list, next") << QJsonValue() << 3 << "NEXT" << "没有下一讲了" << "第3讲" << "";
        QTest::newRow("no list, previous") << QJsonValue() << 3 << "PRE" << "没有上一讲了" << "第3讲" << "";
    }

    void lectureMoves()
    {
        QFETCH(QJsonValue, list);
        QFETCH(int, start);
        QFETCH(QString, move);
        QFETCH(QString, tip);
        QFETCH(QString, label);
        QFETCH(QString, notesFor);

        // A null list is answered with failure code 2, so the board never gets a lecture list.
        m_bench.server.setReply(kLectures, list.isNull() ? FakeReply::failure(2, QString())
                                                         : FakeReply::envelope(list));
        ClassDetailBoard *board = open(entry(start));
        m_bench.server.clearRequests();
        UiSignal::send(board, ClassDetailBoard::kClass, move);

        // The tip and the label are checked before any reply, so both must change as the signal is
        // handled.
        QCOMPARE(TipsCenter::instance().currentText(), tip);
        QCOMPARE(board->lbSelected()->text(), label);
        ClassroomBench::waitForReplies(board);
        const auto fetched = m_bench.server.requests(kNotes);
        // A notes request is expected only when the move landed on another lecture.
        QCOMPARE(fetched.size(), notesFor.isEmpty() ? 0 : 1);
        if (!notesFor.isEmpty()) {
            QCOMPARE(fetched.first().field("courseSchedId"), notesFor);
            QCOMPARE(board->dictSelCourse().text("id"), notesFor);
            // Title and teacher stay those of the lecture the screen was opened with.
            QCOMPARE(board->title(), QStringLiteral("高等数学1"));
        }
    }

    void chooseBeforeTheListShowsATip()
    {
        // The list is delayed 400 ms and open does not wait for it, so the middle button is
        // pressed while the list is still missing. The final wait keeps the late reply out of the
        // next test.
        m_bench.server.setReply(kLectures, FakeReply::envelope(lectures(12)).delayed(400));
        ClassDetailBoard *board = open(entry(3), false);
        board->middleButton()->click();
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("正在获取讲数列表"));
        QVERIFY(!board->customPicker()->isVisible());
        ClassroomBench::waitForReplies(board);
    }

    void wheelChangesLectureAndNotesAtOnce()
    {
        ClassDetailBoard *board = open(entry(3));
        board->middleButton()->click();
        PickerPanel *panel = board->customPicker();
        // While the picker is up, the notes list is disabled. pauseForInput lets the panel settle
        // at the board's bottom edge before its geometry is read.
        QVERIFY(panel->isVisible());
        QVERIFY(!board->notesList()->isEnabled());
        QCOMPARE(panel->pickView()->rowCount(), 12);
        QCOMPARE(panel->pickView()->selectedRow(), 2);
        pauseForInput(m_bench.window.get());
        QCOMPARE(panel->geometry().bottom() + 1, board->height());

        m_bench.server.clearRequests();
        // One step down the wheel moves to 第4讲 at once and fetches notes for 504, before the panel
        // is closed.
        QTest::keyClick(panel->pickView(), Qt::Key_Down);
        QCOMPARE(board->lbSelected()->text(), QStringLiteral("第4讲"));
        QCOMPARE(board->selIndex(), 3);
        QTRY_COMPARE(m_bench.server.requestCount(kNotes), 1);
        QCOMPARE(m_bench.server.requests(kNotes).first().field("courseSchedId"), QStringLiteral("504"));

        // Cancel closes the panel and keeps the lecture turned to.
        panel->cancelButton()->click();
        pauseForInput(m_bench.window.get());
        QVERIFY(!panel->isVisible());
        QVERIFY(board->notesList()->isEnabled());
        QCOMPARE(board->lbSelected()->text(), QStringLiteral("第4讲"));
        ClassroomBench::waitForReplies(board);
    }

    void staleNotesRepliesAreDropped()
    {
        ClassDetailBoard *board = open(entry(3));
        // The "hot" reply for lecture 3 comes late, after the order and the lecture have changed.
        // Told apart by lecture, not by arrival: the two requests may reach the server in either order.
        m_bench.server.setHandler(kNotes, [](const RecordedRequest &request) {
            if (request.field("courseSchedId") == QLatin1String("503"))
                return FakeReply::envelope(notes({"old"})).delayed(300);
            return FakeReply::envelope(notes({"a", "b", "c"}));
        });
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::ORDER);
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::NEXT);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->arrayCourseNote().size(), 3);
        QVERIFY(!board->isHot());
        QCOMPARE(board->btnOrder()->accessibleName(), QStringLiteral("按时间排序"));
        QCOMPARE(m_bench.server.requests(kNotes).last().field("orderType"), QStringLiteral("time"));

        // Nothing found empties what was shown.
        m_bench.server.setHandler(kNotes, [](const RecordedRequest &) { return FakeReply::failure(2, QString()); });
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::ORDER);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->notesList()->rowCount(), 0);
    }

    // The school out of reach for the lecture or order just turned to: the screen goes back to the
    // lecture, rating and order whose notes it shows, and 写笔记 writes for that lecture.
    void whatCannotBeFetchedGivesWayToWhatShows_data()
    {
        // Each row's moves, if they could reach the school, would change the lecture, the order,
        // or both.
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<bool>("stopped");   // else the school closes the connection unanswered
        QTest::newRow("next twice, school stopped") << QStringList{"NEXT", "NEXT"} << true;
        QTest::newRow("next twice, connection closed") << QStringList{"NEXT", "NEXT"} << false;
        QTest::newRow("previous") << QStringList{"PRE"} << false;
        QTest::newRow("order") << QStringList{"ORDER"} << true;
        QTest::newRow("next, then the order") << QStringList{"NEXT", "ORDER"} << false;
        QTest::newRow("the wheel") << QStringList{"wheel"} << true;
    }

    void whatCannotBeFetchedGivesWayToWhatShows()
    {
        QFETCH(QStringList, moves);
        QFETCH(bool, stopped);
        // Every lecture but the one opened is rated: stars would show for any other.
        QJsonArray list = lectures(12);
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject lecture = list.at(i).toObject();
            lecture.insert("evaluateStatus", i != 5);
            lecture.insert("evaluateScore", 4);
            list.replace(i, lecture);
        }
        m_bench.server.setReply(kLectures, FakeReply::envelope(list));
        ClassDetailBoard *board = open(entry(6));
        QVERIFY(board->info()->isVisibleTo(board));

        // Nobody listens on port 9: a connection there is refused at once.
        if (stopped)
            TestSession::signIn(QStringLiteral("http://127.0.0.1:9/school/"));
        else
            m_bench.server.setReply(kNotes, FakeReply::dropped());
        for (const QString &move : moves) {
            if (move != QLatin1String("wheel")) {
                UiSignal::send(board, ClassDetailBoard::kClass, move);
                continue;
            }
            board->middleButton()->click();
            pauseForInput(m_bench.window.get());
            // The wheel moves to 第7讲 at once; the failure has to undo it.
            QTest::keyClick(board->customPicker()->pickView(), Qt::Key_Down);
            QCOMPARE(board->lbSelected()->text(), QStringLiteral("第7讲"));
        }
        ClassroomBench::waitForReplies(board);
        // The bench's own address is restored before any check, so the rest of the test reaches
        // the fake server again.
        TestSession::signIn(m_bench.server.url(ClassroomBench::kSchool));
        if (moves.contains(QStringLiteral("wheel")))
            QCOMPARE(board->customPicker()->pickView()->selectedRow(), 5);
        QVERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("网络不给力，请检查网络"));
        // Every failed move may raise an alert, so answering continues until none is left.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        // All of the screen's state is back as opened: lecture 6, index 5, id 506, unrated info,
        // hot order, and the two notes from init's reply.
        QCOMPARE(board->lbSelected()->text(), QStringLiteral("第6讲"));
        QCOMPARE(board->selIndex(), 5);
        QCOMPARE(board->dictSelCourse().text("id"), QStringLiteral("506"));
        QVERIFY(board->info()->isVisibleTo(board));
        QVERIFY(!board->stars()->isVisibleTo(board));
        QVERIFY(board->isHot());
        QCOMPARE(board->btnOrder()->accessibleName(), QStringLiteral("按热度排序"));
        QCOMPARE(board->notesList()->rowCount(), 2);
        // The nav bar's right button opens the note writer, which must get lecture 506.
        UiSignal::send(board, NavBar::kClass, NavBar::RIGHT_TOUCHED);
        QCOMPARE(m_bench.root->top()->property("dictCourse").value<Record>().text("id"), QStringLiteral("506"));
        m_bench.root->pop(false);
        ClassroomBench::waitForReplies(board);

        // With the school back, the same moves go where they lead.
        m_bench.server.setReply(kNotes, FakeReply::envelope(notes({"7"})));
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::NEXT);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->lbSelected()->text(), QStringLiteral("第7讲"));
        QCOMPARE(board->notesList()->rowCount(), 1);
        QVERIFY(board->stars()->isVisibleTo(board));
    }

    // Only the latest move's failure undoes it: an earlier one out of reach leaves the later one be.
    void anEarlierMoveOutOfReachLeavesTheLaterOne()
    {
        ClassDetailBoard *board = open(entry(6));
        // Lecture 508 is answered normally. Any other lecture gets a header promising 100 bytes,
        // only one byte, and then a close, so its request fails.
        m_bench.server.setHandler(kNotes, [](const RecordedRequest &request) {
            if (request.field("courseSchedId") == QLatin1String("508"))
                return FakeReply::envelope(notes({"8"}));
            // Cut off in the middle of the answer.
            return FakeReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{");
        });
        m_bench.server.clearRequests();
        // With the notes path held, the NEXT to 507 and the NEXT to 508 are both waiting on the
        // server before either is answered.
        m_bench.server.hold(kNotes);
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::NEXT);
        QTRY_COMPARE(m_bench.server.requestCount(kNotes), 1);
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::NEXT);
        QTRY_COMPARE(m_bench.server.requestCount(kNotes), 2);
        m_bench.server.releaseOldest(kNotes);
        // One HttpRequest child left means the 507 request has failed and removed itself, while
        // the 508 request is still pending.
        QTRY_COMPARE(board->findChildren<HttpRequest *>().size(), 1);
        m_bench.server.release(kNotes, false);
        ClassroomBench::waitForReplies(board);
        // Cleared so that the notes reply from init applies again.
        m_bench.server.setHandler(kNotes, nullptr);
        QCOMPARE(board->lbSelected()->text(), QStringLiteral("第8讲"));
        QCOMPARE(board->dictSelCourse().text("id"), QStringLiteral("508"));
        QCOMPARE(board->arrayCourseNote().size(), 1);
        QCOMPARE(board->arrayCourseNote().at(0).text("id"), QStringLiteral("8"));
    }

    void rating_data()
    {
        // Star indexes are 0-based and the score sent is index + 1: the fourth star sends "4".
        QTest::addColumn<int>("star");   // -1: none tapped
        QTest::addColumn<QString>("sent");
        QTest::newRow("no star") << -1 << "";
        QTest::newRow("fourth star") << 3 << "4";
        QTest::newRow("second star") << 1 << "2";
    }

    void rating()
    {
        QFETCH(int, star);
        QFETCH(QString, sent);
        // The reply's score of 4.5 makes the last star image star_half.
        m_bench.server.setReply(kRate, FakeReply::envelope(QJsonObject{{"evaluateScore", 4.5}, {"courseSchedId", 503}}));
        ClassDetailBoard *board = open(entry(3));
        board->info()->click();
        StarPopupView *popup = board->starPopup();
        QVERIFY(popup);
        if (star >= 0)
            popup->starButtons().at(star)->click();
        popup->submitButton()->click();

        // With no star chosen, submit shows a tip and keeps the popup up. No request is made.
        if (sent.isEmpty()) {
            QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("请选择评分"));
            QVERIFY(popup->isVisible());
            // The click is handled at once, so a request would be the board's by now.
            QVERIFY(board->findChildren<HttpRequest *>().isEmpty());
            QCOMPARE(m_bench.server.requestCount(kRate), 0);
            return;
        }
        // Once the rating is sent, the popup goes away, the info button hides and the stars show.
        QTRY_VERIFY(!board->starPopup());
        ClassroomBench::waitForReplies(board);
        const RecordedRequest request = m_bench.server.requests(kRate).first();
        QCOMPARE(request.fieldNames(), (QStringList{"id", "courseId", "courseSchedId", "score"}));
        QCOMPARE(request.field("score"), sent);
        QVERIFY(!board->info()->isVisibleTo(board));
        QVERIFY(board->stars()->isVisibleTo(board));
        QCOMPARE(board->stars()->starImages().last(), QStringLiteral("star_half"));

        // The list's entry for the lecture keeps the rating: back and forth shows it without asking.
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::NEXT);
        QVERIFY(board->info()->isVisibleTo(board));
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::PRE);
        QVERIFY(board->stars()->isVisibleTo(board));
        ClassroomBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requestCount(kRate), 1);
    }

    void ratingReplyAfterMovingOn_data()
    {
        // A reply id matches the list entry by value: the number 503 matches the text "503", and
        // the dated text matches itself. "509" or zero leaves the list entry unmarked.
        QTest::addColumn<QString>("lectureId");   // lecture 3's id in the list and the timetable
        QTest::addColumn<QJsonValue>("replyId");
        QTest::addColumn<bool>("listMarked");
        QTest::newRow("number, by value") << "503" << QJsonValue(503) << true;
        QTest::newRow("dated text") << "20261214-201" << QJsonValue("20261214-201") << true;
        QTest::newRow("another lecture") << "503" << QJsonValue("509") << false;
        QTest::newRow("zero matches nothing") << "0" << QJsonValue(0) << false;
    }

    void ratingReplyAfterMovingOn()
    {
        QFETCH(QString, lectureId);
        QFETCH(QJsonValue, replyId);
        QFETCH(bool, listMarked);
        QJsonArray list = lectures(12);
        QJsonObject third = list.at(2).toObject();
        third.insert("id", lectureId);
        list.replace(2, third);
        m_bench.server.setReply(kLectures, FakeReply::envelope(list));
        // The rate reply is delayed 300 ms so that it lands after the NEXT move.
        m_bench.server.setReply(kRate, FakeReply::envelope(QJsonObject{{"evaluateScore", 3}, {"courseSchedId", replyId}}).delayed(300));
        ScheduleEntry course = entry(3);
        course.set("id", lectureId);
        ClassDetailBoard *board = open(course);
        // Taken before the move. The checks below expect this record to come out marked as rated,
        // whether or not the list's entry matched.
        const Record sentFor = board->dictSelCourse();
        board->info()->click();
        // Index 2 is the third star, a score of 3.
        board->starPopup()->starButtons().at(2)->click();
        board->starPopup()->submitButton()->click();
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::NEXT);
        ClassroomBench::waitForReplies(board);
        // Lecture 4 shows, unrated; the record the rating was sent for carries it.
        QVERIFY(board->info()->isVisibleTo(board));
        QVERIFY(sentFor.flag("evaluateStatus"));
        QCOMPARE(board->arrayCourseCharacters()->at(2).flag("evaluateStatus"), listMarked);
        QVERIFY(!board->arrayCourseCharacters()->at(3).flag("evaluateStatus"));
    }

    void rowActionsActOnTheirOwnNote()
    {
        m_bench.server.setReply(kNotes, FakeReply::envelope(notes({"1", "2", "3"})));
        ClassDetailBoard *board = open(entry(3));
        const Record first = board->arrayCourseNote().at(0);
        const Record second = board->arrayCourseNote().at(1);
        // The delayed praise reply is queued. It still lands after the delete, which is sent right
        // behind it. Each reply must change only the note it was sent for: the first note's count
        // becomes "1" and note "2" goes.
        m_bench.server.enqueueReply(kPraise, FakeReply::envelope(QJsonValue()).delayed(300));
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::LIKE, QVariant::fromValue(first));
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::DEL, QVariant::fromValue(second));
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->arrayCourseNote().size(), 2);
        QCOMPARE(board->arrayCourseNote().at(0).text("praiseNum"), QStringLiteral("1"));
        QCOMPARE(board->arrayCourseNote().at(1).text("id"), QStringLiteral("3"));
        QCOMPARE(m_bench.server.requests(kDelete).first().field("courseNoteId"), QStringLiteral("2"));

        // Praised twice, counted twice.
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::LIKE, QVariant::fromValue(first));
        ClassroomBench::waitForReplies(board);
        QCOMPARE(first.text("praiseNum"), QStringLiteral("2"));
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("操作成功"));

        // A failed delete keeps the note.
        m_bench.server.setReply(kDelete, FakeReply::dropped());
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::DEL, QVariant::fromValue(first));
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->arrayCourseNote().size(), 2);
        QVERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), kNetworkAlertText);
    }

    void deleteAsksFirst()
    {
        ClassDetailBoard *board = open(entry(3));
        const Record first = board->arrayCourseNote().at(0);
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::DEL_ALERT, QVariant::fromValue(first));
        AlertPopup *alert = AlertPopup::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("您确认删除此课堂笔记?"));
        QCOMPARE(alert->buttonTitles(), (QStringList{"取消", "删除"}));
        // Answer 1 is the second button, 删除. The delete then runs and leaves one of the two notes.
        alert->answer(1);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->arrayCourseNote().size(), 1);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("删除成功"));
    }

    void commentBar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        // Text of only spaces and tabs counts as empty. Text with content is sent exactly as
        // typed, leading spaces included.
        QTest::newRow("spaces and tabs only") << " \t  " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading spaces kept") << "  好" << true;
    }

    void commentBar()
    {
        QFETCH(QString, text);
        QFETCH(bool, sent);
        ClassDetailBoard *board = open(entry(3));
        // Opened from the row's 评论 as the keyboard does it.
        auto *row = qobject_cast<ClassDetailCell *>(board->notesList()->rowWidget(1));
        QVERIFY(row);
        row->comment()->setFocus(Qt::TabFocusReason);
        row->comment()->click();
        NoteCommentBar *bar = board->toolBar();
        QVERIFY(bar && bar->isVisible());
        QTRY_VERIFY(bar->field()->hasFocus());
        // The keyboard of height 0 at the window's bottom: the bar sits at the bottom of the screen.
        pauseForInput(m_bench.window.get());
        // The bar's bottom is at 454 + 50 = 504, which is the 568-high window less 64.
        QCOMPARE(bar->geometry(), QRect(0, 454, 320, 50));

        bar->field()->setText(text);
        m_bench.server.clearRequests();
        bar->sendButton()->click();
        ClassroomBench::waitForReplies(board);
        // Empty text shows a tip and sends nothing.
        if (!sent) {
            QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("请输入评论内容"));
            QCOMPARE(m_bench.server.requestCount(kComment), 0);
            return;
        }
        const RecordedRequest request = m_bench.server.requests(kComment).first();
        QCOMPARE(request.fieldNames(), (QStringList{"id", "courseNoteId", "content"}));
        QCOMPARE(request.field("courseNoteId"), QStringLiteral("2"));
        QCOMPARE(request.field("content"), text);
        QVERIFY(!bar->isVisible());
        // A sent comment hides the bar and fetches the notes once more.
        QCOMPARE(m_bench.server.requestCount(kNotes), 1);
        // The keyboard is back where the comment began, not nowhere.
        QCOMPARE(QApplication::focusWidget(), row->comment());
    }

    // A comment may span lines: Return in the bar breaks the line, and only 发表 sends.
    void returnBreaksTheCommentsLine()
    {
        ClassDetailBoard *board = open(entry(3));
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::COMMENT,
                       QVariant::fromValue(board->arrayCourseNote().at(1)));
        SignalTextView *field = board->field();
        QTRY_VERIFY(field->hasFocus());
        m_bench.server.clearRequests();
        QTest::keyClicks(field, QStringLiteral("ab"));
        // Both Return and keypad Enter put a newline into the field, so the text ends "ab\ncd\n"
        // with nothing sent.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("cd"));
        QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(field->text(), QStringLiteral("ab\ncd\n"));
        QVERIFY(board->toolBar()->isVisible());
        QCOMPARE(m_bench.server.requestCount(kComment), 0);

        board->toolBar()->sendButton()->click();
        ClassroomBench::waitForReplies(board);
        QCOMPARE(m_bench.server.requests(kComment).first().field("content"), QStringLiteral("ab\ncd\n"));
    }

    void facesInTheCommentText()
    {
        ClassDetailBoard *board = open(entry(3));
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::COMMENT,
                       QVariant::fromValue(board->arrayCourseNote().at(0)));
        board->toolBar()->faceButton()->click();
        QVERIFY(board->faceChooseView() && board->faceChooseView()->isVisible());
        pauseForInput(m_bench.window.get());
        // The face chooser opens directly under the bar.
        QCOMPARE(board->toolBar()->geometry().bottom() + 1, board->faceChooseView()->y());

        SignalTextView *field = board->field();
        field->setText(QStringLiteral("好"));
        board->chooseFace(QStringLiteral("[smile]"));
        QCOMPARE(field->text(), QStringLiteral("好[smile]"));
        // delFace takes the whole "[smile]" token off the end. With no face left, it leaves "好"
        // alone.
        board->delFace();
        QCOMPARE(field->text(), QStringLiteral("好"));
        board->delFace();
        QCOMPARE(field->text(), QStringLiteral("好"));

        // A click into the input, where the bar shows it, leaves the bar there: the keyboard takes no
        // room and the faces stay in sight.
        const QRect onFaces = board->toolBar()->geometry();
        QWidget *window = board->window();
        // The click goes through the window handle at the field's centre, mapped into window
        // coordinates, as a real tap would.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, field->mapTo(window, field->rect().center()));
        QVERIFY(field->hasFocus());
        pauseForInput(m_bench.window.get());
        QCOMPARE(board->toolBar()->geometry(), onFaces);

        // A tap elsewhere on the screen puts bar and faces away; opened again, the bar starts empty.
        QTest::mouseClick(board->notesList()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!board->toolBar()->isVisible());
        QVERIFY(!board->faceChooseView()->isVisible());
        QCOMPARE(field->text(), QStringLiteral("好"));
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::COMMENT,
                       QVariant::fromValue(board->arrayCourseNote().at(0)));
        QVERIFY(board->toolBar()->isVisible());
        QVERIFY(field->text().isEmpty());
    }

    void resourceListReplies()
    {
        ClassDetailBoard *board = open(entry(3));
        // The teacher picture is set to JSON null so the stored record can be checked for a null
        // that is kept, not dropped.
        board->dictSelCourse().setValue("teacherPicUrl", QJsonValue::Null);
        const QJsonObject handout{{"name", "讲义"}, {"resExtName", "pdf"}, {"resUrl", "http://127.0.0.1:9/h.pdf"}};
        // Videos and handouts each answered with code 2 show their own tip and store nothing.
        m_bench.server.setReply(kVideos, FakeReply::failure(2, QString()));
        board->centerItems().at(0)->click();
        ClassroomBench::waitForReplies(board);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("此讲暂时没有轻课件"));
        QVERIFY(!UserDefaults::instance().contains(SessionKeys::teachers));
        QCOMPARE(m_bench.server.requests(kVideos).first().fieldNames(), (QStringList{"id", "courseId", "courseSchedId"}));

        m_bench.server.setReply(kHandouts, FakeReply::failure(2, QString()));
        board->centerItems().at(1)->click();
        ClassroomBench::waitForReplies(board);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("此讲暂时没有课件可供下载"));
        QVERIFY(!UserDefaults::instance().contains(SessionKeys::teachers));

        // The handout list stores the lecture, nulls and all, as a JSON object.
        m_bench.server.setReply(kHandouts, FakeReply::envelope(QJsonArray{handout}));
        board->centerItems().at(1)->click();
        ClassroomBench::waitForReplies(board);
        const Record stored = UserDefaults::instance().record(SessionKeys::teachers);
        QCOMPARE(stored.text("id"), QStringLiteral("503"));
        QVERIFY(stored.value("teacherPicUrl").isNull());
        QVERIFY(stored.contains("teacherPicUrl"));

        // A code-1 failure shows the server's own message as the tip.
        m_bench.server.setReply(kHandouts, FakeReply::failure(1, QStringLiteral("服务器忙")));
        board->centerItems().at(1)->click();
        ClassroomBench::waitForReplies(board);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("服务器忙"));
    }

    void screensOpenedFromHere()
    {
        ClassDetailBoard *board = open(entry(3));
        const Record first = board->arrayCourseNote().at(0);
        // Comment-all opens the comment list for the very same note record, with type 1.
        UiSignal::send(board, ClassDetailBoard::kClass, ClassDetailBoard::COMMENT_ALL, QVariant::fromValue(first));
        QCOMPARE(m_bench.root->top()->metaObject()->className(), "CommentListBoard");
        QVERIFY(m_bench.root->top()->property("dictNote").value<Record>().sameAs(first));
        QCOMPARE(m_bench.root->top()->property("type").toInt(), 1);
        m_bench.root->pop(false);

        // The nav bar's right button opens the publisher for lecture 503. The final wait lets the
        // notes fetch that follows the return finish.
        UiSignal::send(board, NavBar::kClass, NavBar::RIGHT_TOUCHED);
        QCOMPARE(m_bench.root->top()->metaObject()->className(), "PublishMediaBoard");
        QCOMPARE(m_bench.root->top()->property("dictCourse").value<Record>().text("id"), QStringLiteral("503"));
        m_bench.root->pop(false);
        ClassroomBench::waitForReplies(board);
    }

private:
    // Waiting is optional so that a test can act while the lecture list is still pending.
    ClassDetailBoard *open(const ScheduleEntry &course, bool wait = true)
    {
        auto *board = new ClassDetailBoard;
        board->setDictCourse(course);
        m_bench.root->push(board, false);
        if (wait)
            ClassroomBench::waitForReplies(board);
        return board;
    }

    // TestHome is declared first so that it is built before the bench, as the bench requires.
    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestClassDetailBoard)
#include "tst_classdetailboard.moc"
