/*
 * Exercises CommentListBoard, which lists, adds and deletes comments against FakeHttpServer,
 * either for a course note (type 1) or for a post (type 2). initTestCase starts the server, builds
 * a phone window with a ScreenStack root, installs the feedback presenter, signs in and loads a
 * one-entry face table. init gives each list path three comments and each add and delete path an
 * empty success envelope. Tests open a board through open(), which pushes it and waits for its
 * requests. send() opens the input bar, types and presses send. cleanup answers any alert,
 * dismisses tips, pops back to the first screen and clears the recorded requests, so every count
 * starts from zero.
 */
#include "core/CourseRecords.h"
#include "core/DataUtils.h"
#include "core/FaceTable.h"
#include "core/ReplyHandling.h"
#include "platform/AlertPopup.h"
#include "platform/NavBar.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/SignalTextView.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"
#include "support/TestSession.h"
#include "support/UserPause.h"
#include "views/social/CommentCell.h"
#include "views/social/CommentListBoard.h"
#include "widgets/BaseButton.h"
#include "widgets/MojiFaceView.h"
#include "widgets/NoteCommentBar.h"
#include "widgets/WindowFeedback.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

const QString kSchool = QStringLiteral("school/");
// Every service path sits under "school/", the base URL given to TestSession::signIn, so a request
// is found by that prefix plus the board's own path constant.
QString path(const QString &servicePath) { return kSchool + servicePath; }
const QString kNoteList = path(CommentListBoard::kNoteListPath);
const QString kNoteAdd = path(CommentListBoard::kNoteAddPath);
const QString kNoteDelete = path(CommentListBoard::kNoteDeletePath);
const QString kPostList = path(CommentListBoard::kPostListPath);
const QString kPostAdd = path(CommentListBoard::kPostAddPath);
const QString kPostDelete = path(CommentListBoard::kPostDeletePath);

// A note comment by the signed-in user (1024) unless another author is given.
QJsonObject noteComment(int id, const QString &author = QStringLiteral("1024"))
{
    // Author fields are the note-comment kind, commentUserId and commentUserName; post comments
    // carry userId and userNickName instead, as rowsByKind checks.
    return {{"id", QString::number(id)}, {"content", QStringLiteral("评论%1").arg(id)}, {"createDate", "20261214 09:00"},
            {"commentUserId", author}, {"commentUserName", QStringLiteral("用户") + author},
            {"commentUserPicUrl", "http://127.0.0.1:9/a"}};
}

QJsonArray noteComments(const QList<int> &ids)
{
    QJsonArray list;
    for (int id : ids)
        list.append(noteComment(id));
    return list;
}

Record note(const QJsonValue &commentNum = QStringLiteral("3"))
{
    // noteId 0 makes the board fall back to id 57. commentNum may be passed as text or as a
    // number.
    return Record(QJsonObject{{"id", "57"}, {"noteId", 0}, {"commentNum", commentNum}});
}

Record post()
{
    // The post id is a number while publicOrgId is text; both must go out as text.
    return Record(QJsonObject{{"id", 88}, {"publicOrgId", "5"}, {"commentNum", "1"}});
}

} // namespace

// The comment screen: its requests for notes and posts, the count it writes back into the opener's
// record, deletes and adds answered for what they were sent for, and the rows of either kind.
class TestCommentListBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        m_window = std::make_unique<PhoneWindow>();
        QVERIFY(m_window->isActive());
        m_root = new ScreenStack(QStringLiteral("root"), new Screen, m_window.get());
        m_root->setGeometry(m_window->rect());
        m_root->show();
        FeedbackPresenter::setCurrent(&m_feedback);
        TestSession::signIn(m_server.url(kSchool));
        // With "[smile]" as a known face, the content splits into segments and the face chooser
        // has an entry.
        FaceTable::setShared(FaceTable::parse(QStringLiteral("s.png,[smile]")));
    }

    // m_feedback is a member, so the presenter is unset before the test object goes away.
    void cleanupTestCase() { FeedbackPresenter::setCurrent(nullptr); }

    void init()
    {
        // Set afresh for every test, because tests replace these replies with setReply.
        for (const QString &list : {kNoteList, kPostList})
            m_server.setReply(list, FakeReply::envelope(noteComments({1, 2, 3})));
        for (const QString &action : {kNoteAdd, kNoteDelete, kPostAdd, kPostDelete})
            m_server.setReply(action, FakeReply::envelope(QJsonValue()));
    }

    void cleanup()
    {
        // An alert left open by an earlier test is declined first, so the next test does not start
        // under it.
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        TipsCenter::instance().dismissTips();
        m_root->popToFirst(false);
        m_server.clearRequests();
    }

    void noteIdentifier_data()
    {
        QTest::addColumn<QJsonValue>("noteId");
        QTest::addColumn<QString>("expected");
        // A noteId of 0, as a number or as text, or a missing noteId selects the note's id 57; a
        // nonzero noteId is used as it is.
        QTest::newRow("noteId 0: id") << QJsonValue(0) << "57";
        QTest::newRow("noteId \"0\": id") << QJsonValue("0") << "57";
        QTest::newRow("no noteId: id") << QJsonValue(QJsonValue::Undefined) << "57";
        QTest::newRow("noteId 12") << QJsonValue(12) << "12";
    }

    void noteIdentifier()
    {
        QFETCH(QJsonValue, noteId);
        QFETCH(QString, expected);
        Record subject = note();
        if (noteId.isUndefined())
            subject.remove("noteId");
        else
            subject.setValue("noteId", noteId);
        CommentListBoard *board = open(1, subject);

        const RecordedRequest list = m_server.requests(kNoteList).first();
        // The list request must carry exactly these fields in this order, with pageOffset 0 and
        // pageSize 200, so up to 200 comments come in one page.
        QCOMPARE(list.fieldNames(), (QStringList{"id", "courseNoteId", "pageOffset", "pageSize"}));
        QCOMPARE(list.field("id"), QStringLiteral("1024"));
        QCOMPARE(list.field("courseNoteId"), expected);
        QCOMPARE(list.field("pageOffset"), QStringLiteral("0"));
        QCOMPARE(list.field("pageSize"), QStringLiteral("200"));
        QCOMPARE(list.header("sessionId"), QByteArray("SESSION-1"));

        // The add must use the same note identifier as the list, and a face code is sent as typed.
        send(board, QStringLiteral("好[smile]"));
        const RecordedRequest add = m_server.requests(kNoteAdd).first();
        QCOMPARE(add.fieldNames(), (QStringList{"id", "courseNoteId", "content"}));
        QCOMPARE(add.field("courseNoteId"), expected);
        QCOMPARE(add.field("content"), QStringLiteral("好[smile]"));
    }

    void countFollowsAddsAndDeletes_data()
    {
        QTest::addColumn<QJsonValue>("commentNum");
        QTest::newRow("text") << QJsonValue("3");
        QTest::newRow("number") << QJsonValue(3);
    }

    void countFollowsAddsAndDeletes()
    {
        QFETCH(QJsonValue, commentNum);
        // opener is the very record handed to the board. The board writes the count back into it
        // as text, whatever form commentNum had: 3 becomes "4" after an add and "3" again after a
        // delete.
        const Record opener = note(commentNum);
        CommentListBoard *board = open(1, opener);
        QCOMPARE(board->lbCount()->text(), QStringLiteral("  共评论3条"));
        QCOMPARE(board->table()->rowCount(), 3);

        // The list reply is widened to four first, because the table is filled from the refetch
        // that follows the add.
        m_server.setReply(kNoteList, FakeReply::envelope(noteComments({1, 2, 3, 4})));
        send(board, QStringLiteral("第四条"));
        QCOMPARE(opener.value("commentNum"), QJsonValue("4"));
        QCOMPARE(board->lbCount()->text(), QStringLiteral("  共评论4条"));
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("评论成功"));
        QVERIFY(!board->toolBar()->isVisible());
        // An add fetches the list again.
        QCOMPARE(m_server.requestCount(kNoteList), 2);
        QCOMPARE(board->table()->rowCount(), 4);

        // DEL_COMMENT is sent straight to the board, as a row does once its alert is confirmed, so
        // no alert is involved here.
        UiSignal::send(board, CommentListBoard::kClass, CommentListBoard::DEL_COMMENT,
                       QVariant::fromValue(board->arrayComments().at(3)));
        waitForReplies(board);
        QCOMPARE(opener.value("commentNum"), QJsonValue("3"));
        QCOMPARE(board->lbCount()->text(), QStringLiteral("  共评论3条"));
        QCOMPARE(board->table()->rowCount(), 3);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("删除成功"));
    }

    void deletesInFlightRemoveTheirOwnComments()
    {
        const Record opener = note();
        CommentListBoard *board = open(1, opener);
        const Record first = board->arrayComments().at(0);
        const Record second = board->arrayComments().at(1);
        // Only the first delete gets the 300 ms delay; the second gets the default reply from
        // init.
        m_server.enqueueReply(kNoteDelete, FakeReply::envelope(QJsonValue()).delayed(300));
        UiSignal::send(board, CommentListBoard::kClass, CommentListBoard::DEL_COMMENT, QVariant::fromValue(first));
        UiSignal::send(board, CommentListBoard::kClass, CommentListBoard::DEL_COMMENT, QVariant::fromValue(second));
        // The selection now holds the second comment, yet both comments must go and the count must
        // drop from 3 to 1. Each reply therefore removes the comment its own request was for, not
        // the current selection.
        QVERIFY(board->dictSelComment().sameAs(second));
        waitForReplies(board);

        QCOMPARE(board->arrayComments().size(), 1);
        QCOMPARE(board->arrayComments().at(0).text("id"), QStringLiteral("3"));
        QCOMPARE(opener.text("commentNum"), QStringLiteral("1"));
        const auto deletes = m_server.requests(kNoteDelete);
        // The first delete request names comment 1 under courseNoteCommentId.
        QCOMPARE(deletes.first().fieldNames(), (QStringList{"id", "courseNoteCommentId"}));
        QCOMPARE(deletes.first().field("courseNoteCommentId"), QStringLiteral("1"));
    }

    // A comment may span lines: Return in the bar breaks the line, and only 发表 sends.
    void returnBreaksTheCommentsLine()
    {
        CommentListBoard *board = open(1, note());
        // RIGHT_TOUCHED from the nav bar opens the input bar and focuses its field.
        UiSignal::send(board, NavBar::kClass, NavBar::RIGHT_TOUCHED);
        SignalTextView *field = board->field();
        QTRY_VERIFY(field->hasFocus());
        // Cleared after the bar opens, so the zero below counts only what typing sends.
        m_server.clearRequests();
        QTest::keyClicks(field, QStringLiteral("ab"));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("cd"));
        QCOMPARE(field->text(), QStringLiteral("ab\ncd"));
        QCOMPARE(m_server.requestCount(kNoteAdd), 0);

        board->toolBar()->sendButton()->click();
        waitForReplies(board);
        QCOMPARE(m_server.requests(kNoteAdd).first().field("content"), QStringLiteral("ab\ncd"));
    }

    // A double click on the send button while the first add is on its way posts one comment; once
    // answered, the next comment goes.
    void aSecondPressWaitsForTheReply()
    {
        const Record opener = note();
        CommentListBoard *board = open(1, opener);
        // Delayed by 100 so the second tap lands while the first add is still unanswered.
        // commentNum must then move from 3 to 4 only once.
        m_server.setReply(kNoteAdd, FakeReply::envelope(QJsonValue()).delayed(100));
        UiSignal::send(board, NavBar::kClass, NavBar::RIGHT_TOUCHED);
        board->field()->setText(QStringLiteral("一次"));
        m_window->tap(board->toolBar()->sendButton(), 1);
        m_window->tap(board->toolBar()->sendButton(), 1);
        waitForReplies(board);
        QCOMPARE(m_server.requestCount(kNoteAdd), 1);
        QCOMPARE(opener.text("commentNum"), QStringLiteral("4"));

        send(board, QStringLiteral("两次"));
        QCOMPARE(m_server.requestCount(kNoteAdd), 2);
    }

    void failuresChangeNothing()
    {
        const Record opener = note();
        CommentListBoard *board = open(1, opener);
        // A failed delete shows the server's message as a tip and keeps all three rows.
        m_server.setReply(kNoteDelete, FakeReply::failure(1, QStringLiteral("服务器忙")));
        UiSignal::send(board, CommentListBoard::kClass, CommentListBoard::DEL_COMMENT,
                       QVariant::fromValue(board->arrayComments().at(0)));
        waitForReplies(board);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("服务器忙"));
        QCOMPARE(board->arrayComments().size(), 3);

        // A dropped add raises the network alert and keeps the bar open with its text. The count
        // stays at 3, in both the record and the label.
        m_server.setReply(kNoteAdd, FakeReply::dropped());
        send(board, QStringLiteral("好"));
        QVERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), kNetworkAlertText);
        QVERIFY(board->toolBar()->isVisible());
        QCOMPARE(board->field()->text(), QStringLiteral("好"));
        QCOMPARE(opener.text("commentNum"), QStringLiteral("3"));
        QCOMPARE(board->lbCount()->text(), QStringLiteral("  共评论3条"));

        // Nothing found keeps the rows, without a tip.
        AlertPopup::current()->answer(0);
        m_server.setReply(kNoteAdd, FakeReply::envelope(QJsonValue()));
        // A list failure with code 2 and no message after a successful add keeps the old rows, and
        // the tip stays the add's success.
        m_server.setReply(kNoteList, FakeReply::failure(2, QString()));
        send(board, QStringLiteral("好"));
        QCOMPARE(board->arrayComments().size(), 3);
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("评论成功"));
    }

    void blankComments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and tabs") << " \t  \t" << false;
        // Only spaces and tabs count as blank. Text with line breaks is sent, and text is never
        // trimmed before sending.
        QTest::newRow("line breaks") << "\n\n" << true;
        QTest::newRow("spaces around a line break") << "  \n " << true;
        QTest::newRow("spaces around text, sent as typed") << "  好 " << true;
    }

    void blankComments()
    {
        QFETCH(QString, text);
        QFETCH(bool, sent);
        CommentListBoard *board = open(1, note());
        send(board, text);
        if (!sent) {
            QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("请输入评论内容"));
            QCOMPARE(m_server.requestCount(kNoteAdd), 0);
            return;
        }
        QCOMPARE(m_server.requests(kNoteAdd).first().field("content"), text);
    }

    // Author fields by kind: a post comment carrying a note comment's author fields (and the other way
    // round) is not the signed-in user's.
    void rowsByKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QJsonObject>("comment");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        const QJsonObject mixed{{"commentUserId", "2048"}, {"commentUserName", "甲"},
                                {"userId", "1024"}, {"userNickName", "乙"}};
        // A numeric commentUserId of 1024 still counts as the signed-in user. With no author at
        // all, the name shows as a bare ":".
        QTest::newRow("note, own") << 1 << QJsonObject{{"commentUserId", 1024}, {"commentUserName", "甲"}} << "甲:" << true;
        QTest::newRow("note, another's") << 1 << QJsonObject{{"commentUserId", "2048"}, {"commentUserName", "甲"}}
                                         << "甲:" << false;
        QTest::newRow("note, post author fields") << 1 << mixed << "甲:" << false;
        QTest::newRow("post, own") << 2 << mixed << "乙:" << true;
        QTest::newRow("post, another's") << 2 << QJsonObject{{"userId", "2048"}, {"userNickName", "乙"}} << "乙:" << false;
        QTest::newRow("no author") << 2 << QJsonObject{} << ":" << false;
    }

    void rowsByKind()
    {
        QFETCH(int, type);
        QFETCH(QJsonObject, comment);
        QFETCH(QString, name);
        QFETCH(bool, own);
        comment.insert("id", "9");
        comment.insert("content", QStringLiteral("一二三四五六七八九十一二三四五六七八九十[smile]"));
        // The reply holds this one comment only, so it becomes row 0.
        m_server.setReply(type == 1 ? kNoteList : kPostList, FakeReply::envelope(QJsonArray{comment}));
        CommentListBoard *board = open(type, type == 1 ? note() : post());

        // Measured and drawn as "name:" and the content's segments at 240, the row 40 taller.
        QStringList segments{name};
        segments += DataUtils::sharedInstance()->getMessageArray(comment.value("content").toString());
        const double textHeight = DataUtils::sharedInstance()->getContentSize(segments, 240);
        // The content is long enough to wrap past one line, so the multi-line height is what gets
        // checked.
        QVERIFY(textHeight > DataUtils::kLineHeight);
        // The row is ceil(text height + 40) high. The comment view sits at (60, 10), 240 wide and
        // ceil(text height) high, and the time label starts right under it.
        QCOMPARE(board->table()->rowRect(0).height(), int(std::ceil(textHeight + 40)));
        auto *cell = qobject_cast<CommentCell *>(board->table()->rowWidget(0));
        QVERIFY(cell);
        QCOMPARE(cell->comment()->data(), segments);
        QCOMPARE(cell->comment()->commentName(), name);
        QCOMPARE(cell->comment()->geometry(), QRect(60, 10, 240, int(std::ceil(textHeight))));
        QCOMPARE(cell->time()->geometry().top(), cell->comment()->geometry().bottom() + 1);

        QCOMPARE(cell->deleteButton()->isVisibleTo(cell), own);
        if (!own)
            return;
        cell->deleteButton()->click();
        AlertPopup *alert = AlertPopup::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("您确认删除此评论?"));
        QCOMPARE(alert->buttonTitles(), (QStringList{"取消", "删除"}));
        // answer(1) picks the second button. The row must go, and the delete request must name the
        // comment under its kind's id field.
        alert->answer(1);
        waitForReplies(board);
        QCOMPARE(board->table()->rowCount(), 0);
        const QString deletePath = type == 1 ? kNoteDelete : kPostDelete;
        QCOMPARE(m_server.requests(deletePath).first().field(type == 1 ? "courseNoteCommentId" : "publicOrgCommentId"),
                 QStringLiteral("9"));
    }

    void postRequests()
    {
        const Record opener = post();
        CommentListBoard *board = open(2, opener);
        QCOMPARE(board->lbCount()->text(), QStringLiteral("  共评论1条"));
        const RecordedRequest list = m_server.requests(kPostList).first();
        // A post list is keyed by publicOrgMsgId, the post's id sent as text, with the same page
        // size as notes.
        QCOMPARE(list.fieldNames(), (QStringList{"id", "publicOrgMsgId", "pageOffset", "pageSize"}));
        QCOMPARE(list.field("publicOrgMsgId"), QStringLiteral("88"));
        QCOMPARE(list.field("pageSize"), QStringLiteral("200"));

        send(board, QStringLiteral("好"));
        const RecordedRequest add = m_server.requests(kPostAdd).first();
        QCOMPARE(add.fieldNames(), (QStringList{"id", "content", "publicOrgId", "publicOrgMsgId"}));
        QCOMPARE(add.field("publicOrgId"), QStringLiteral("5"));
        QCOMPARE(add.field("publicOrgMsgId"), QStringLiteral("88"));
        // The post's count goes from 1 to 2 and the list is fetched again, while no note path is
        // touched.
        QCOMPARE(opener.text("commentNum"), QStringLiteral("2"));
        QCOMPARE(m_server.requestCount(kPostList), 2);
        QCOMPARE(m_server.requestCount(kNoteList) + m_server.requestCount(kNoteAdd), 0);
    }

    void inputBar()
    {
        CommentListBoard *board = open(1, note());
        // Tapping the board's opener control opens the bar with focus, and the opener's text is
        // emptied.
        QTest::mouseClick(board->opener(), Qt::LeftButton);
        NoteCommentBar *bar = board->toolBar();
        QVERIFY(bar && bar->isVisible());
        QTRY_VERIFY(bar->field()->hasFocus());
        QVERIFY(board->opener()->text().isEmpty());
        pauseForInput(m_window.get());
        // pauseForInput lets the bar settle before its geometry is checked: full 320 width, 50
        // high, at y 454.
        QCOMPARE(bar->geometry(), QRect(0, 454, 320, 50));

        bar->faceButton()->click();
        QVERIFY(board->faceChooseView() && board->faceChooseView()->isVisible());
        pauseForInput(m_window.get());
        // The face chooser opens directly below the bar.
        QCOMPARE(bar->geometry().bottom() + 1, board->faceChooseView()->y());
        board->chooseFace(QStringLiteral("[smile]"));
        board->chooseFace(QStringLiteral("[smile]"));
        // Two faces and then delFace leave one "[smile]", so delFace removes a whole face code,
        // not one character.
        board->delFace();
        QCOMPARE(board->field()->text(), QStringLiteral("[smile]"));

        // A tap beside the bar leaves it open with its text; opening it again empties it.
        QTest::mouseClick(board->table()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(bar->isVisible());
        QCOMPARE(board->field()->text(), QStringLiteral("[smile]"));
        UiSignal::send(board, NavBar::kClass, NavBar::RIGHT_TOUCHED);
        QVERIFY(board->field()->text().isEmpty());
    }

private:
    CommentListBoard *open(int type, const Record &subject)
    {
        auto *board = new CommentListBoard;
        // Sets the kind before the subject, gives a note record to setDictNote and any other kind
        // to setDictPublic, then pushes without animation and waits for the first list reply.
        board->setType(type);
        if (type == 1)
            board->setDictNote(subject);
        else
            board->setDictPublic(subject);
        m_root->push(board, false);
        waitForReplies(board);
        return board;
    }

    // The bar opened from the screen's own button, the text typed, sent, and every reply heard.
    void send(CommentListBoard *board, const QString &text)
    {
        UiSignal::send(board, NavBar::kClass, NavBar::RIGHT_TOUCHED);
        board->field()->setText(text);
        board->toolBar()->sendButton()->click();
        waitForReplies(board);
    }

    static void waitForReplies(QObject *sender)
    {
        // The board's HttpRequest children are treated as its requests still pending. QPointer
        // ends the wait early if the board has been deleted, and QTRY_VERIFY polls until none are
        // left.
        const QPointer<QObject> guard(sender);
        QTRY_VERIFY(!guard || guard->findChildren<HttpRequest *>().isEmpty());
    }

    TestHome m_home;
    FakeHttpServer m_server;
    std::unique_ptr<PhoneWindow> m_window;
    ScreenStack *m_root = nullptr;
    WindowFeedback m_feedback;
};

QTEST_MAIN(TestCommentListBoard)
#include "tst_commentlistboard.moc"
