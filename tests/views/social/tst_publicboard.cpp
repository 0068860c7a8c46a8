/*
 * Tests the public-accounts board against the fake server of a ClassroomBench. Each test opens a
 * PublicBoard on the bench's navigation root, waits for the first list reply, then checks the
 * timeline's records, rows, pager, comment bar and pages. init installs a list handler that serves
 * 25 generated posts in pages of ten, chosen by the request's pageOffset, and a comment endpoint
 * that accepts every send. cleanup answers any alert left open, pops back to the first screen and
 * clears the recorded requests, so no test sees another's traffic. The row-height tests skip the
 * server and build records through PublicPostLayout and a standalone PublicInfoCell.
 */
#include "core/FaceTable.h"
#include "core/PublicNotifications.h"
#include "platform/AlertPopup.h"
#include "platform/NotificationCenter.h"
#include "platform/SegmentBar.h"
#include "platform/SignalTextView.h"
#include "platform/TipsCenter.h"
#include "support/KeyboardReach.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/social/CreateAccountView.h"
#include "views/social/PublicBoard.h"
#include "views/social/PublicInfoCell.h"
#include "views/social/PublicInfoView.h"
#include "views/social/PublicPostLayout.h"
#include "views/social/SchoolPublicView.h"
#include "widgets/BaseButton.h"
#include "widgets/ListPager.h"
#include "widgets/MojiFaceView.h"
#include "widgets/NoteCommentBar.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Endpoint paths are resolved through the bench so recorded requests can be counted and read per
// endpoint.
const QString kList = ClassroomBench::path(PublicInfoView::kListPath);
const QString kComment = ClassroomBench::path(PublicInfoView::kCommentPath);

// One line each at the timeline's width: 24 points.
constexpr double kLine = 24;

// Builds one post as the server sends it, with id and commentNum as strings. pictures adds that
// many pic entries at a local port-9 address; commentsCarried sets how many comment objects are
// present, and -1 means as many as commentNum. For example post(1, 2, 7, 2) claims seven comments
// but carries two.
QJsonObject post(int id, int pictures = 0, int commentNum = 0, int commentsCarried = -1)
{
    QJsonArray pics;
    for (int i = 0; i < pictures; ++i)
        pics.append(QJsonObject{{"url", QStringLiteral("http://127.0.0.1:9/p%1").arg(i)}});
    QJsonArray comments;
    // A negative commentsCarried falls back to commentNum, so post(1, 0, 6) carries six comment
    // objects.
    for (int j = 0; j < (commentsCarried < 0 ? commentNum : commentsCarried); ++j)
        comments.append(QJsonObject{{"id", 900 + j}, {"content", "好"}, {"userNickName", "甲"}, {"userId", 7}});
    return {{"id", QString::number(id)}, {"publicOrgId", "70"}, {"publicOrgName", "学生会"},
            {"content", "短"}, {"createDate", "20261213 09:00:00"}, {"pics", pics},
            {"commentNum", QString::number(commentNum)}, {"comments", comments}};
}

// Posts first..first+count-1.
QJsonArray posts(int first, int count)
{
    // For example posts(21, 5) yields ids 21 to 25; a count of zero gives an empty array.
    QJsonArray list;
    for (int id = first; id < first + count; ++id)
        list.append(post(id));
    return list;
}

} // namespace

// The public-accounts tab: the posts' copies and their rows, the timeline's pages, the comment bar
// and the way to all of a post's comments.
class TestPublicBoard : public QObject
{
    Q_OBJECT

private slots:
    // Installs a shared face table with a single [smile] entry, the token that the comment tests
    // type into the bar.
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        FaceTable::setShared(FaceTable::parse(QStringLiteral("s.png,[smile]")));
    }

    void init()
    {
        // Ten posts a page, 25 in all.
        m_bench.server.setHandler(kList, [](const RecordedRequest &request) {
            const int offset = request.field("pageOffset").toInt();
            // The offset is clamped into a page size: offset 0 gives posts 1 to 10, offset 20
            // gives clamp(5, 0, 10) = 5 posts (21 to 25), and offset 30 gives clamp(-5, 0, 10) =
            // 0, an empty page.
            return FakeReply::envelope(posts(offset + 1, std::clamp(25 - offset, 0, 10)));
        });
        // The comment endpoint answers an empty envelope, so a send succeeds unless a test queues
        // a failure first.
        m_bench.server.setReply(kComment, FakeReply::envelope(QJsonValue()));
    }

    void cleanup()
    {
        // An alert left open by a failed request is answered here, so it cannot block the next
        // test.
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_bench.root->popToFirst(false);
        // Request counts start at zero for each test; several tests count list and comment
        // requests exactly.
        m_bench.server.clearRequests();
        pauseForInput(m_bench.window.get());
    }

    // pictureRows assumes three pictures to a row and at most nine drawn: 4 pictures give 2 rows
    // and 12 give 3. commentLines stops at five, and a sixth comment brings the all-comments link
    // instead. The last row shows the link following commentNum (7), not the two comments actually
    // carried.
    void rowHeights_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<int>("pictureRows");
        QTest::addColumn<int>("commentLines");
        QTest::addColumn<bool>("allComments");
        QTest::newRow("text only") << post(1) << 0 << 0 << false;
        QTest::newRow("one picture") << post(1, 1) << 1 << 0 << false;
        QTest::newRow("three pictures") << post(1, 3) << 1 << 0 << false;
        QTest::newRow("four pictures") << post(1, 4) << 2 << 0 << false;
        QTest::newRow("nine pictures") << post(1, 9) << 3 << 0 << false;
        QTest::newRow("twelve pictures draw nine") << post(1, 12) << 3 << 0 << false;
        QTest::newRow("five comments") << post(1, 0, 5) << 0 << 5 << false;
        QTest::newRow("six comments") << post(1, 0, 6) << 0 << 5 << true;
        QTest::newRow("count above the comments carried") << post(1, 2, 7, 2) << 1 << 2 << true;
    }

    // The row is as tall as what the cell draws, and the cell draws what the rule counted.
    void rowHeights()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(int, pictureRows);
        QFETCH(int, commentLines);
        QFETCH(bool, allComments);
        const PublicPostRecord copy = PublicPostLayout::copyOf(entry);
        // The row height is the text line plus 50, plus 55 per picture row, plus one line per
        // comment, plus 40 for the link. Nine pictures give 24 + 50 + 165 = 239; six comments give
        // 24 + 50 + 120 + 40 = 234; the last row gives 24 + 50 + 55 + 48 + 40 = 217.
        const double expected = kLine + 50 + 55 * pictureRows + kLine * commentLines + (allComments ? 40 : 0);
        QCOMPARE(copy.text("height").toDouble(), expected);
        QCOMPARE(copy.text("contentHeight").toDouble(), kLine);

        PublicInfoCell cell;
        cell.setDictInfo(copy);
        cell.load();
        // The record's height is a double, and the cell's integer height is that value rounded up.
        QCOMPARE(cell.height(), int(std::ceil(expected)));
        const auto shown = [&cell](const auto &views) {
            return int(std::count_if(views.cbegin(), views.cend(), [&cell](QWidget *v) { return v->isVisibleTo(&cell); }));
        };
        // Only the first nine photo views are shown, whatever number of pics the post has.
        QCOMPARE(shown(cell.photo()), int(std::min(entry["pics"].toArray().size(), qsizetype(9))));
        QCOMPARE(shown(cell.commentContent()), commentLines);
        QCOMPARE(cell.allComment()->isVisibleTo(&cell), allComments);
        // Every visible direct child must end inside the cell. The failure message names the
        // child's class.
        for (QWidget *piece : cell.findChildren<QWidget *>()) {
            if (piece->isVisibleTo(&cell) && piece->parentWidget() == &cell)
                QVERIFY2(piece->geometry().bottom() < cell.height(), qPrintable(piece->metaObject()->className()));
        }
    }

    // A post as the server may send it: absent keys, lists of the wrong type, entries not objects.
    void malformedPostsReadAsEmpty()
    {
        // Pics becomes a string and comments becomes an object, so both must read as empty lists.
        // The reply also holds a bare object, a plain number and a post whose only comment is an
        // empty object.
        QJsonObject wrongTypes = post(2);
        wrongTypes["pics"] = "none";
        wrongTypes["comments"] = QJsonObject{{"a", 1}};
        wrongTypes["commentNum"] = "3";
        const QJsonArray reply{QJsonObject{{"id", "1"}}, wrongTypes, 5,
                               QJsonObject{{"id", "3"}, {"commentNum", 1}, {"comments", QJsonArray{QJsonObject{}}}}};
        m_bench.server.setHandler(kList, [reply](const RecordedRequest &) { return FakeReply::envelope(reply); });
        PublicBoard *board = open();
        const RecordList rows = board->viewPublicInfo()->arrayPublicMsg();
        // The number 5 is dropped, leaving three rows from four entries.
        QCOMPARE(rows.size(), 3);
        const PublicPostRecord bare = rows.at(0);
        // A bare record is still filled with every text key plus four more, so cells can read any
        // key without checking.
        QCOMPARE(bare.keys().size(), PublicPostRecord::textKeys().size() + 4);
        QCOMPARE(bare.publicOrgName(), QString());
        // No pictures and no comments leave only the text line and the fixed 50.
        QCOMPARE(bare.height().toDouble(), kLine + 50);
        QCOMPARE(PublicPostRecord(rows.at(1)).pics().size(), 0);
        QCOMPARE(PublicPostRecord(rows.at(1)).height().toDouble(), kLine + 50);
        const CommentRecord nameless = PublicPostRecord(rows.at(2)).comments().at(0);
        QCOMPARE(nameless.userNickName(), QString());
        // An empty comment object is likewise filled with every comment key plus one.
        QCOMPARE(nameless.keys().size(), PublicPostRecord::commentKeys().size() + 1);
        QCOMPARE(board->viewPublicInfo()->myTableView()->rowCount(), 3);
    }

    // The first body has CR LF between fields and inside a string value, and still parses to one
    // row. When result is an object, a text or absent, the reply gives zero rows.
    void replyBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        QTest::newRow("line breaks inside strings")
                << QByteArray("{\"STATUS\":\"0\",\r\n\"result\":[{\"id\":\"1\",\"content\":\"第一行\r\n第二行\"}]}") << 1;
        QTest::newRow("result an object") << QByteArray(R"({"STATUS":"0","result":{"id":"1"}})") << 0;
        QTest::newRow("result a text") << QByteArray(R"({"STATUS":"0","result":"x"})") << 0;
        QTest::newRow("result absent") << QByteArray(R"({"STATUS":"0"})") << 0;
    }

    void replyBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        PublicBoard *board = open();
        PublicInfoView *view = board->viewPublicInfo();
        // The first page, ten rows, comes from init's handler before the queued body is used.
        QCOMPARE(view->arrayPublicMsg().size(), 10);
        m_bench.server.enqueueReply(kList, FakeReply::json(body));
        view->refresh();
        ClassroomBench::waitForReplies(view);
        // A refresh replaces the rows instead of appending to them, so a result that is not an
        // array empties the timeline.
        QCOMPARE(view->arrayPublicMsg().size(), rows);
        if (rows)
            QCOMPARE(PublicPostRecord(view->arrayPublicMsg().at(0)).content(), QStringLiteral("第一行第二行"));
    }

    // A further page that failed is asked again; an empty one adds nothing and says nothing.
    void paging()
    {
        PublicBoard *board = open();
        PublicInfoView *view = board->viewPublicInfo();
        m_bench.server.clearRequests();
        // A 500 reply raises an alert and leaves the ten rows as they were.
        m_bench.server.enqueueReply(kList, FakeReply::httpStatus(500));
        view->pager()->loadMore();
        ClassroomBench::waitForReplies(view);
        QVERIFY(AlertPopup::current());
        AlertPopup::current()->answer(0);
        QCOMPARE(view->arrayPublicMsg().size(), 10);

        view->pager()->loadMore();
        ClassroomBench::waitForReplies(view);
        view->pager()->loadMore();
        ClassroomBench::waitForReplies(view);
        QStringList offsets;
        for (const RecordedRequest &request : m_bench.server.requests(kList))
            offsets.append(request.field("pageOffset"));
        // The failed offset 10 is asked again, then 20, so the rows reach 10 + 10 + 5 = 25 and the
        // last id is 25.
        QCOMPARE(offsets, (QStringList{"10", "10", "20"}));
        QCOMPARE(view->arrayPublicMsg().size(), 25);
        QCOMPARE(PublicPostRecord(view->arrayPublicMsg().at(24)).id(), QStringLiteral("25"));

        // Tips are cleared first, so the check below sees only what the empty fourth page shows.
        TipsCenter::instance().dismissTips();
        // Offset 30 returns an empty array: no rows are added and no tip appears.
        view->pager()->loadMore();
        ClassroomBench::waitForReplies(view);
        QCOMPARE(view->arrayPublicMsg().size(), 25);
        QCOMPARE(TipsCenter::instance().currentText(), QString());

        // A failure reply with code 2 and no message shows kNothingFoundText and still adds
        // nothing.
        m_bench.server.enqueueReply(kList, FakeReply::failure(2, QString()));
        view->pager()->loadMore();
        ClassroomBench::waitForReplies(view);
        QCOMPARE(TipsCenter::instance().currentText(), kNothingFoundText);
        QCOMPARE(view->arrayPublicMsg().size(), 25);
    }

    // After a comment the timeline starts again from its first page: no row twice.
    void commentRefetchesFromTheFirstPage()
    {
        PublicBoard *board = open();
        PublicInfoView *view = board->viewPublicInfo();
        view->pager()->loadMore();
        ClassroomBench::waitForReplies(view);
        QCOMPARE(view->arrayPublicMsg().size(), 20);

        const Record target = view->arrayPublicMsg().at(12);
        UiSignal::send(view, PublicInfoView::kClass, PublicInfoView::COMMENT, QVariant::fromValue(target));
        NoteCommentBar *bar = view->toolBar();
        QVERIFY(bar && bar->isVisible());
        // A text of blanks only is refused with a tip before any request is made.
        bar->field()->setText(QStringLiteral("  "));
        bar->sendButton()->click();
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("请输入评论内容"));
        QCOMPARE(m_bench.server.requestCount(kComment), 0);

        m_bench.server.clearRequests();
        // The content is sent exactly as typed, with its leading space and trailing line break.
        bar->field()->setText(QStringLiteral(" 赞[smile]\n"));
        bar->sendButton()->click();
        QVERIFY(!bar->isVisible());
        // A successful comment hides the bar and refetches from offset 0. The 20 rows shrink to
        // the first page's 10, and the pager's offset is reset.
        QTRY_COMPARE(m_bench.server.requestCount(kList), 1);
        ClassroomBench::waitForReplies(view);
        const RecordedRequest sent = m_bench.server.requests(kComment).first();
        // The comment form carries exactly these four fields, in this order.
        QCOMPARE(sent.fieldNames(), (QStringList{"id", "content", "publicOrgId", "publicOrgMsgId"}));
        QCOMPARE(sent.field("content"), QStringLiteral(" 赞[smile]\n"));
        QCOMPARE(sent.field("publicOrgMsgId"), QStringLiteral("13"));
        QCOMPARE(m_bench.server.requests(kList).first().field("pageOffset"), QStringLiteral("0"));
        QCOMPARE(view->arrayPublicMsg().size(), 10);
        QCOMPARE(view->pager()->pageOffset(), 0);
    }

    // The timeline's bar is the shared comment bar: its key reads "Done", but a comment may span lines
    // and goes only by 发表, as on the lecture page and under a note.
    void returnBreaksTheCommentsLine()
    {
        PublicBoard *board = open();
        PublicInfoView *view = board->viewPublicInfo();
        UiSignal::send(view, PublicInfoView::kClass, PublicInfoView::COMMENT, QVariant::fromValue(view->arrayPublicMsg().at(0)));
        SignalTextView *field = view->toolBar()->field();
        QTRY_VERIFY(field->hasFocus());
        m_bench.server.clearRequests();
        QTest::keyClicks(field, QStringLiteral("ab"));
        // Return inserts a line break into the field; it does not send, and it does not close the
        // bar.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("cd"));
        QCOMPARE(field->text(), QStringLiteral("ab\ncd"));
        QVERIFY(view->toolBar()->isVisible());
        QCOMPARE(m_bench.server.requestCount(kComment), 0);

        // Only the send button sends, and the typed line break is carried in the content.
        view->toolBar()->sendButton()->click();
        QTRY_COMPARE(m_bench.server.requestCount(kComment), 1);
        QCOMPARE(m_bench.server.requests(kComment).first().field("content"), QStringLiteral("ab\ncd"));
    }

    void aCommentThatFailedIsThereToSendAgain_data()
    {
        QTest::addColumn<FakeReply>("failure");
        // Covers an HTTP failure and a server refusal with code 1 and a message.
        QTest::newRow("network") << FakeReply::httpStatus(500);
        QTest::newRow("refused") << FakeReply::failure(1, QStringLiteral("稍后再试"));
    }

    // A comment that did not go stays in the input when the bar opens again, and after it has gone;
    // only scrolling the list empties it.
    void aCommentThatFailedIsThereToSendAgain()
    {
        QFETCH(FakeReply, failure);
        PublicBoard *board = open();
        PublicInfoView *view = board->viewPublicInfo();
        // The comment bar is opened by clicking the comment label on row 1's cell, as a user
        // would.
        auto *cell = qobject_cast<PublicInfoCell *>(view->myTableView()->rowWidget(1));
        QVERIFY(cell);
        QTest::mouseClick(cell->labelComment(), Qt::LeftButton);
        NoteCommentBar *bar = view->toolBar();
        QVERIFY(bar && bar->isVisible());
        QTRY_VERIFY(bar->field()->hasFocus());
        bar->field()->insertPlainText(QStringLiteral("写得好[smile]"));

        aimAnew();
        m_bench.server.enqueueReply(kComment, failure);
        QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
        // The bar hides as soon as the send starts, before the failing reply arrives.
        QVERIFY(!bar->isVisible());
        ClassroomBench::waitForReplies(view);
        // Either failure may raise an alert. It is answered so that the later clicks reach the
        // cell.
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        pauseForInput(m_bench.window.get());
        // Opening the bar again on the same row shows the comment that failed.
        QTest::mouseClick(cell->labelComment(), Qt::LeftButton);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->field()->text(), QStringLiteral("写得好[smile]"));

        m_bench.server.clearRequests();
        aimAnew();
        QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(m_bench.server.requestCount(kList), 1);
        ClassroomBench::waitForReplies(view);
        QCOMPARE(m_bench.server.requests(kComment).first().field("content"), QStringLiteral("写得好[smile]"));
        QCOMPARE(TipsCenter::instance().currentText(), QStringLiteral("评论成功"));
        // Even after a successful send the text stays in the field.
        QCOMPARE(bar->field()->text(), QStringLiteral("写得好[smile]"));

        // Scrolling the list clears the field. The row's widget is then looked up again, not
        // reused from before the scroll.
        view->myTableView()->setContentOffset({0, 40});
        QVERIFY(bar->field()->text().isEmpty());
        cell = qobject_cast<PublicInfoCell *>(view->myTableView()->rowWidget(1));
        QVERIFY(cell);
        pauseForInput(m_bench.window.get());
        QTest::mouseClick(cell->labelComment(), Qt::LeftButton);
        QVERIFY(bar->isVisible());
        QVERIFY(bar->field()->text().isEmpty());
    }

    // The link under the fifth comment opens the comment screen on the row's own record.
    void allCommentsOpenTheCommentScreen()
    {
        // One post with six comments is enough to show the all-comments link on row 0.
        m_bench.server.setHandler(kList, [](const RecordedRequest &) {
            return FakeReply::envelope(QJsonArray{post(1, 0, 6)});
        });
        PublicBoard *board = open();
        PublicInfoView *view = board->viewPublicInfo();
        auto *cell = qobject_cast<PublicInfoCell *>(view->myTableView()->rowWidget(0));
        QVERIFY(cell && cell->allComment()->isVisibleTo(cell));
        QCOMPARE(cell->allComment()->title(), QStringLiteral("查看全部评论"));
        cell->allComment()->click();
        // The link pushes a CommentListBoard with type 2, holding the same record as the row.
        QCOMPARE(m_bench.root->top()->metaObject()->className(), "CommentListBoard");
        QCOMPARE(m_bench.root->top()->property("type").toInt(), 2);
        const Record handed = m_bench.root->top()->property("dictPublic").value<Record>();
        QVERIFY(handed.sameAs(view->arrayPublicMsg().at(0)));
    }

    // Published or announced under the badge: the timeline comes to the front, reloaded.
    void newPostsBringTheTimelineBack()
    {
        PublicBoard *board = open();
        QCOMPARE(board->title(), QStringLiteral("公众号"));
        QCOMPARE(board->segment()->titleAt(2), QStringLiteral("申请公众号"));
        // Segment 2 creates the application page. Segment 1's page is not created until it is
        // first selected.
        board->segment()->segmentButton(2)->click();
        QVERIFY(board->viewCreate() && inFront(board, board->viewCreate()));
        QVERIFY(!board->viewSchoolPublic());
        m_bench.server.clearRequests();
        // The notification switches the segment back to 0 and asks once for the first page.
        NotificationCenter::instance().post(PublicNotifications::newPublicInfo);
        QCOMPARE(board->segment()->selectedIndex(), 0);
        QVERIFY(inFront(board, board->viewPublicInfo()));
        ClassroomBench::waitForReplies(board->viewPublicInfo());
        QCOMPARE(m_bench.server.requests(kList).size(), 1);
        QCOMPARE(m_bench.server.requests(kList).first().field("pageOffset"), QStringLiteral("0"));
    }

    // Once every page has been shown, Tab and a screen reader reach the page in front and no other,
    // and a page that comes back is as the student left it: the application form keeps what was typed.
    void onlyThePageInFrontIsReachedAndTheOthersWait()
    {
        // The school list answers an empty array, so showing segment 1 loads no rows.
        m_bench.server.setReply(ClassroomBench::path(SchoolPublicView::kListPath), FakeReply::envelope(QJsonArray()));
        PublicBoard *board = open();
        board->segment()->segmentButton(2)->click();
        auto *form = qobject_cast<CreateAccountView *>(board->viewCreate());
        QVERIFY(form);
        QTest::keyClicks(form->field(), QStringLiteral("xiaoyu"));
        // The order 1, 0, 2, 1 shows each page and comes back to one. After each click only the
        // selected page is reachable by keyboard.
        for (int segment : {1, 0, 2, 1}) {
            board->segment()->segmentButton(segment)->click();
            const QList<QWidget *> pages{board->viewPublicInfo(), board->viewSchoolPublic(), board->viewCreate()};
            for (int index = 0; index < pages.size(); ++index)
                QCOMPARE(KeyboardReach::reaches(board, pages.at(index)), index == segment);
        }
        // The segment bar itself stays reachable whichever page is in front.
        QVERIFY(KeyboardReach::reaches(board, board->segment()));
        ClassroomBench::waitForReplies(board->viewPublicInfo());
        board->segment()->segmentButton(2)->click();
        // The text typed before switching pages is still in the form.
        QCOMPARE(form->field()->text(), QStringLiteral("xiaoyu"));
    }

private:
    // Pushes a board onto the bench's root and builds its views. It waits for the first list
    // reply, so every test starts with the first ten rows loaded; cleanup's popToFirst takes it
    // off again.
    PublicBoard *open()
    {
        auto *board = new PublicBoard;
        m_bench.root->push(board, false);
        board->ensureViews();
        ClassroomBench::waitForReplies(board->viewPublicInfo());
        return board;
    }

    // A page is in front when the widget at the centre of the page frame is the page itself or one
    // of its children.
    static bool inFront(PublicBoard *board, QWidget *page)
    {
        QWidget *top = board->childAt(board->pageFrame().center());
        return top == page || page->isAncestorOf(top);
    }

    // Members are built in declaration order, so m_home exists before m_bench.
    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestPublicBoard)
#include "tst_publicboard.moc"
