/*
 * Tests StudentHomePageBoard, a user's page, against ClassroomBench's fake server. The six paths
 * it uses get default replies in init, and enqueued replies replace one answer at a time. Each
 * test opens the page through SceneFactory with a type and either a dictUser record or, for friend
 * requests, a dictMessage conversation row, usually waiting for replies. Friend requests also live
 * in MessageDB, emptied in init, so the tests read the stored row back to see what accepting and
 * rejecting write before or without the server. cleanup answers leftover alerts, pops, dismisses
 * tips, clears recorded requests and sets the session user id back to 1024, the id the own-page
 * rows rely on.
 */
#include "core/SceneNames.h"
#include "core/Session.h"
#include "data/messages/MessageDB.h"
#include "platform/AlertPopup.h"
#include "platform/ListView.h"
#include "platform/SceneFactory.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/messages/StudentHomePageBoard.h"
#include "widgets/BaseButton.h"
#include "widgets/PersonHeader.h"

#include <QApplication>
#include <QJsonArray>
#include <QWheelEvent>
#include <QTest>

namespace {

const QString kNotes = ClassroomBench::path(StudentHomePageBoard::kNotesPath);
const QString kFriend = ClassroomBench::path(StudentHomePageBoard::kFriendPath);
const QString kDelete = ClassroomBench::path(NoteActions::kDeletePath);
const QString kPraise = ClassroomBench::path(NoteActions::kPraisePath);
const QString kUserInfo = ClassroomBench::path(StudentHomePageBoard::kUserInfoPath);
const QString kProcess = ClassroomBench::path(StudentHomePageBoard::kProcessPath);

// By default the person's notes are public (noteAuth "1") and the person is not a friend
// (friendStatus "0"). friendAuth is "0" for every person built here.
ContactRecord person(const QString &id, const QString &noteAuth = "1", const QString &friendStatus = "0")
{
    ContactRecord user;
    user.set("id", id);
    user.set("nickName", QStringLiteral("李小红"));
    user.set("picUrl", "");
    user.set("noteAuth", noteAuth);
    user.set("friendStatus", friendStatus);
    user.set("friendAuth", "0");
    return user;
}

// Note n carries n in its content and is owned by user 2048. praiseNum starts at "0" unless given.
QJsonObject note(int id, const QString &praise = "0")
{
    return QJsonObject{{"id", id}, {"userId", "2048"}, {"courseName", QStringLiteral("数据结构")},
                       {"content", QStringLiteral("第%1条").arg(id)}, {"praiseNum", praise}, {"commentNum", "0"}};
}

// Builds notes numbered from first, so page(11, 3) holds notes 11, 12 and 13.
QJsonArray page(int first, int count)
{
    QJsonArray notes;
    for (int i = 0; i < count; ++i)
        notes.append(note(first + i));
    return notes;
}

// Shapes a stored friend request: msgType 2, three unread and the id "req-" plus the partner. The
// accept request sends that id back as reqMsgId.
ConversationRow request(const QString &partner)
{
    ConversationRow row;
    row.set("id", "req-" + partner);
    row.set("sendId", partner);
    row.set("sendName", QStringLiteral("李小红"));
    row.set("unReadCount", "3");
    row.set("newMessage", QStringLiteral("请求加为好友"));
    row.set("sendDate", "20261213 09:00:00");
    row.set("msgType", 2);
    row.set("friendId", partner);
    row.set("friendName", QStringLiteral("李小红"));
    return row;
}

// Returns the first stored row for the partner, or nullopt once no row remains.
std::optional<ConversationRow> storedRow(const QString &partner)
{
    for (const ConversationRow &row : MessageDB::sharedInstance()->queryFriendMessage()) {
        if (row.friendId() == partner)
            return row;
    }
    return std::nullopt;
}

} // namespace

// A user's home page: the friend actions by relation, who may see the notes, the notes page by page
// and the actions on them, and friend requests accepted and rejected.
class TestStudentHomePageBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    void init()
    {
        m_bench.server.setReply(kNotes, FakeReply::envelope(page(1, 10)));
        m_bench.server.setReply(kFriend, FakeReply::envelope(QJsonValue()));
        m_bench.server.setReply(kDelete, FakeReply::envelope(QJsonValue()));
        m_bench.server.setReply(kPraise, FakeReply::envelope(QJsonValue()));
        m_bench.server.setReply(kProcess, FakeReply::envelope(QJsonValue()));
        m_bench.server.setReply(kUserInfo, FakeReply::envelope(person("2048").toJson()));
        // Emptying the message table keeps a request row from one test out of the next.
        MessageDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM message"));
    }

    void cleanup()
    {
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        TipsCenter::instance().dismissTips();
        m_bench.server.clearRequests();
        // Own-page rows use id 1024. Resetting it undoes any change a test makes to the session.
        Session::setUserInfoField(QStringLiteral("id"), QStringLiteral("1024"));
    }

    void buttonsAndNotesFollowTheRelation_data()
    {
        QTest::addColumn<QString>("personId");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("noteAuth");
        QTest::addColumn<QString>("friendStatus");
        // Each letter that appears in this string names a header button expected to be visible,
        // and the others must be hidden.
        QTest::addColumn<QString>("shown");   // m(essage) r(eject) a(ccept) q(request)
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("alert");
        QTest::newRow("friend") << "2048" << 1 << "1" << "1" << "m" << true << "";
        QTest::newRow("not a friend") << "2048" << 3 << "1" << "0" << "q" << true << "";
        // On the user's own id every friend button is hidden, whatever the type or the friend
        // status.
        QTest::newRow("own page from the menu") << "1024" << 0 << "0" << "0" << "" << true << "";
        QTest::newRow("own id opened as a friend") << "1024" << 1 << "0" << "1" << "" << true << "";
        // A noteAuth of "0" or empty means no notes request, no rows and no refresh view. Instead
        // an alert appears, worded for a friend or for a stranger.
        QTest::newRow("friend's hidden notes") << "2048" << 1 << "0" << "1" << "m" << false << "该好友未公开笔记";
        QTest::newRow("stranger's hidden notes") << "2048" << 3 << "" << "0" << "q" << false << "该用户未公开笔记";
    }

    void buttonsAndNotesFollowTheRelation()
    {
        QFETCH(QString, personId);
        QFETCH(int, type);
        QFETCH(QString, noteAuth);
        QFETCH(QString, friendStatus);
        QFETCH(QString, shown);
        QFETCH(bool, listed);
        QFETCH(QString, alert);
        StudentHomePageBoard *home = open(person(personId, noteAuth, friendStatus), type);
        QCOMPARE(home->header()->btnMessage()->isVisibleTo(home), shown.contains('m'));
        QCOMPARE(home->header()->btnReject()->isVisibleTo(home), shown.contains('r'));
        QCOMPARE(home->header()->btnAccept()->isVisibleTo(home), shown.contains('a'));
        QCOMPARE(home->header()->btnRequest()->isVisibleTo(home), shown.contains('q'));
        QCOMPARE(m_bench.server.requestCount(kNotes), listed ? 1 : 0);
        QCOMPARE(home->myTableView()->rowCount(), listed ? 10 : 0);
        QCOMPARE(home->myTableView()->refreshView() != nullptr, listed);
        QCOMPARE(AlertPopup::current() ? AlertPopup::current()->message() : QString(), alert);
        // The header is installed as the list's header widget, so it scrolls with the notes.
        QCOMPARE(home->myTableView()->headerWidget(), home->header());
        QVERIFY(m_bench.root->isNavBarHidden());
    }

    // Pages follow each other by ten; a page that brings nothing still counts as read.
    void pagesAreAskedAtZeroTenTwenty()
    {
        // The queued answers are ten notes, then "nothing found", then three notes. The empty page
        // still advances the offset, which is why the third request asks at 20, not 10.
        m_bench.server.enqueueReply(kNotes, FakeReply::envelope(page(1, 10)));
        m_bench.server.enqueueReply(kNotes, FakeReply::failure(2, QString()));
        m_bench.server.enqueueReply(kNotes, FakeReply::envelope(page(11, 3)));
        StudentHomePageBoard *home = open(person("2048"), 1);
        home->more();
        ClassroomBench::waitForReplies(home);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("没有更多查询结果"));
        // The failed page adds nothing, so the array stays at the first ten.
        QCOMPARE(home->arrayNotes().size(), 10);
        home->more();
        ClassroomBench::waitForReplies(home);
        QStringList offsets;
        for (const RecordedRequest &sent : m_bench.server.requests(kNotes)) {
            // Every notes request carries these four fields in this order.
            QCOMPARE(sent.fieldNames(), (QStringList{"id", "pageOffset", "pageSize", "userId"}));
            offsets << sent.field("pageOffset");
        }
        QCOMPARE(offsets, (QStringList{"0", "10", "20"}));
        // 10 from the first page and 3 from the third make 13 notes, and 13 rows.
        QCOMPARE(home->arrayNotes().size(), 13);
        QCOMPARE(home->myTableView()->rowCount(), 13);
    }

    void anEmptyFirstPageAsksForNoMore_data()
    {
        QTest::addColumn<FakeReply>("firstPage");
        QTest::addColumn<QString>("tip");
        // A failure with code 2 shows the tip. An empty array succeeds quietly and shows no tip.
        QTest::newRow("nothing found") << FakeReply::failure(2, QString()) << QStringLiteral("没有更多查询结果");
        QTest::newRow("an empty list") << FakeReply::envelope(QJsonArray()) << QString();
    }

    // A person without notes: one page is asked and its tip shows once; scrolling down the empty page
    // asks for nothing more, and only a pull asks the first page again.
    void anEmptyFirstPageAsksForNoMore()
    {
        QFETCH(FakeReply, firstPage);
        QFETCH(QString, tip);
        m_bench.server.setReply(kNotes, firstPage);
        QStringList tips;
        // The page is made without being pushed, so the watcher below is connected before the
        // first request and the first tip is caught.
        auto *home = SceneFactory::make<StudentHomePageBoard>(
            SceneFactory::kCode, SceneNames::StudentHomePageBoard,
            {{"type", 1}, {"dictUser", QVariant::fromValue<Record>(person("2048"))}});
        QObject watch;
        connect(&TipsCenter::instance(), &TipsCenter::tipsChanged, &watch, [&tips] {
            // Only texts shown while a tip is showing are counted. Changes that hide a tip add
            // nothing.
            if (TipsCenter::instance().isShowing())
                tips << TipsCenter::instance().currentText();
        });
        m_bench.root->push(home, true);
        ClassroomBench::waitForReplies(home);
        ListView *list = home->myTableView();
        QWidget *rows = list->viewport();
        const QPoint middle = rows->rect().center();
        // Three rounds of wheel-down, End and PageDown each reach the bottom of the empty list,
        // and none of them may ask for a next page.
        for (int step = 0; step < 3; ++step) {
            QWheelEvent down(middle, rows->mapToGlobal(middle), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(rows, &down);
            QTest::keyClick(list, Qt::Key_End);
            QTest::keyClick(list, Qt::Key_PageDown);
        }
        // An upward drag of 200 pixels is not a pull, and it asks for nothing either.
        QTest::mousePress(rows, Qt::LeftButton, {}, middle);
        QTest::mouseMove(rows, middle - QPoint(0, 100));
        QTest::mouseMove(rows, middle - QPoint(0, 200));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, middle - QPoint(0, 200));
        // The offset is still 0: nothing after the first page was asked.
        QCOMPARE(home->pageOffset(), 0);

        // The pull: the first page again, and nothing else.
        list->beginRefreshing();
        ClassroomBench::waitForReplies(home);
        QStringList offsets;
        for (const RecordedRequest &sent : m_bench.server.requests(kNotes))
            offsets << sent.field("pageOffset");
        // The two requests are the first load and the pull, both at offset 0.
        QCOMPARE(offsets, (QStringList{"0", "0"}));
        // The tip shows once for each page asked, so twice for the failure and not at all for the
        // empty list.
        QCOMPARE(tips, tip.isEmpty() ? QStringList() : (QStringList{tip, tip}));
        QCOMPARE(home->arrayNotes().size(), 0);
    }

    // Each praise and delete acts on the note it was sent for.
    void noteActionsActOnTheirOwnNote()
    {
        StudentHomePageBoard *home = open(person("2048"), 1);
        // The records are taken before any action, and the later checks compare against these same
        // records.
        const Record second = home->arrayNotes().at(1);
        const Record third = home->arrayNotes().at(2);
        // Two likes on one note. The record's praiseNum goes from "0" to "2", so each reply
        // updates the note it was sent for.
        UiSignal::send(home, StudentHomePageBoard::kClass, StudentHomePageBoard::LIKE_NOTE, QVariant::fromValue(second));
        UiSignal::send(home, StudentHomePageBoard::kClass, StudentHomePageBoard::LIKE_NOTE, QVariant::fromValue(second));
        UiSignal::send(home, StudentHomePageBoard::kClass, StudentHomePageBoard::DEL_NOTE, QVariant::fromValue(third));
        AlertPopup *confirm = AlertPopup::current();
        QVERIFY(confirm);
        QCOMPARE(confirm->message(), QStringLiteral("您确认删除此笔记？"));
        QCOMPARE(confirm->buttonTitles(), (QStringList{"取消", "删除"}));
        // Button 1 is the delete choice from the titles checked above.
        confirm->answer(1);
        // Meanwhile another note is tapped: the replies still go to the notes they were sent for.
        UiSignal::send(home, StudentHomePageBoard::kClass, StudentHomePageBoard::LIKE_NOTE,
                       QVariant::fromValue(home->arrayNotes().at(0)));
        ClassroomBench::waitForReplies(home);

        // The like sent for note 1 in between leaves this count at 2.
        QCOMPARE(second.text("praiseNum"), QStringLiteral("2"));
        QCOMPARE(home->arrayNotes().size(), 9);
        for (const Record &kept : home->arrayNotes())
            QVERIFY(!kept.sameAs(third));
        const QList<RecordedRequest> deletes = m_bench.server.requests(kDelete);
        QCOMPARE(deletes.size(), 1);
        // courseNoteId 3 is the third note's id, since page(1, 10) numbers the notes from 1.
        QCOMPARE(deletes.first().field("courseNoteId"), QStringLiteral("3"));
    }

    void aFriendRequestPageWaitsForThePerson()
    {
        MessageDB::sharedInstance()->insert(request("2048"));
        // The person's reply arrives after 200 ms, so the checks below run before it.
        m_bench.server.setReply(kUserInfo, FakeReply::envelope(person("2048").toJson()).delayed(200));
        // Opened from a message without waiting, so the page is seen as it is before the person
        // arrives.
        StudentHomePageBoard *home = open(ConversationRow(request("2048")), 2, true, false);
        // The unread count is cleared at once, and the page can be left before the person arrives.
        QCOMPARE(storedRow("2048")->unReadCount(), 0);
        QVERIFY(home->topBar());
        // The header waits for the person, while the top bar is there from the start, so the page
        // can be left.
        QVERIFY(!home->header());
        ClassroomBench::waitForReplies(home);
        const QList<RecordedRequest> sent = m_bench.server.requests(kUserInfo);
        QCOMPARE(sent.size(), 1);
        // The person is asked for by the request's partner id.
        QCOMPARE(sent.first().field("userId"), QStringLiteral("2048"));
        QVERIFY(home->header());
        QVERIFY(home->header()->btnAccept()->isVisibleTo(home));
        QVERIFY(home->header()->btnReject()->isVisibleTo(home));
    }

    void acceptingChangesTheConversationAtOnce_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }

    void acceptingChangesTheConversationAtOnce()
    {
        QFETCH(bool, refused);
        if (refused)
            m_bench.server.setReply(kProcess, FakeReply::failure(1, QStringLiteral("请求已过期")));
        MessageDB::sharedInstance()->insert(request("2048"));
        StudentHomePageBoard *home = open(ConversationRow(request("2048")), 2, true);
        home->header()->btnAccept()->click();
        // The stored row becomes a chat, msgType 1, at the click, before any reply.
        QCOMPARE(storedRow("2048")->msgType(), 1);
        ClassroomBench::waitForReplies(home);
        const QList<RecordedRequest> sent = m_bench.server.requests(kProcess);
        QCOMPARE(sent.size(), 1);
        // The process request carries these three fields. reqMsgId is the stored request's id, and
        // processType "1" means accept.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "reqMsgId", "processType"}));
        QCOMPARE(sent.first().field("reqMsgId"), QStringLiteral("req-2048"));
        QCOMPARE(sent.first().field("processType"), QStringLiteral("1"));
        // The stored row stays a chat even when the server refuses.
        QCOMPARE(storedRow("2048")->msgType(), 1);
        QCOMPARE(TipsCenter::instance().currentText(), refused ? QStringLiteral("请求已过期") : QStringLiteral("添加成功"));
        // The buttons follow the reply. A refusal keeps Accept and hides Message, and a success
        // does the reverse.
        QCOMPARE(home->header()->btnMessage()->isVisibleTo(home), !refused);
        QCOMPARE(home->header()->btnAccept()->isVisibleTo(home), refused);
    }

    void rejectingStaysOnThisDevice()
    {
        MessageDB::sharedInstance()->insert(request("2048"));
        StudentHomePageBoard *home = open(ConversationRow(request("2048")), 2, true);
        // The requests sent while opening are cleared, so only a request caused by the rejection
        // could be counted.
        m_bench.server.clearRequests();
        home->header()->btnReject()->click();
        // The click is handled at once, so a request would be the screen's by now.
        QVERIFY(home->findChildren<HttpRequest *>().isEmpty());
        // Rejecting stores the row as kind -2, which the conversation list opens as a home page
        // again.
        QCOMPARE(storedRow("2048")->msgType(), -2);
        QVERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("操作成功"));
        // After the alert the page closes, back to depth 1, having sent nothing to the server.
        QTRY_COMPARE(m_bench.root->depth(), 1);
        QCOMPARE(m_bench.server.requests().size(), 0);
    }

    void aPlainFriendRequest()
    {
        StudentHomePageBoard *home = open(person("2048"), 3);
        home->header()->btnRequest()->click();
        ClassroomBench::waitForReplies(home);
        const QList<RecordedRequest> sent = m_bench.server.requests(kFriend);
        QCOMPARE(sent.size(), 1);
        // The request carries these three fields in this order.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "acceptFriendsId", "remark"}));
        // The remark is a fixed text, not anything the user typed.
        QCOMPARE(sent.first().field("remark"), QStringLiteral("lll"));
        QTRY_VERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("添加好友成功"));
        QVERIFY(home->header()->btnMessage()->isVisibleTo(home));
        QVERIFY(!home->header()->btnRequest()->isVisibleTo(home));
    }

    void aRowOpensTheNoteListOfItsCourse()
    {
        StudentHomePageBoard *home = open(person("2048"), 1);
        // Selecting row 1 opens CourseNoteBoard with that very note record and isUserHomePageEnter
        // set.
        home->myTableView()->selectRow(1);
        QTRY_COMPARE(m_bench.root->depth(), 3);
        Screen *notes = m_bench.root->top();
        QCOMPARE(notes->metaObject()->className(), "CourseNoteBoard");
        QVERIFY(notes->property("dictCourseNote").value<Record>().sameAs(home->arrayNotes().at(1)));
        QCOMPARE(notes->property("isUserHomePageEnter").toBool(), true);
    }

private:
    StudentHomePageBoard *open(const Record &record, int type, bool fromMessage = false, bool wait = true)
    {
        SceneFactory::Inputs inputs{{"type", type}};
        // The record goes in as dictMessage when the page is opened from a message, and as
        // dictUser otherwise.
        inputs.append({fromMessage ? "dictMessage" : "dictUser", QVariant::fromValue(record)});
        auto *home = SceneFactory::make<StudentHomePageBoard>(SceneFactory::kCode, SceneNames::StudentHomePageBoard, inputs);
        m_bench.root->push(home, false);
        // With wait false the test sees the page before any reply has arrived.
        if (wait)
            ClassroomBench::waitForReplies(home);
        return home;
    }

    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestStudentHomePageBoard)
#include "tst_studenthomepageboard.moc"
