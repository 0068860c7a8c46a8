/*
 * Tests the chat screen with one partner, driving it through the shared poll, the shared sender
 * and the two message stores against the bench's fake server. Each test opens a chat with open(),
 * scripts the server's replies, then checks the list's rows, the bar's geometry and the requests
 * that arrived. init() empties both stores and sets a default successful send reply. cleanup()
 * cancels sheets, pops every screen, runs pending deletions and waits until no send is pending and
 * no poll is in flight, so no reply from one test lands in the next. Badge notifications are
 * counted into m_badges for the whole run.
 */
#include "core/FaceTable.h"
#include "core/SceneNames.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "data/messages/MessageRequest.h"
#include "data/messages/MessageSender.h"
#include "platform/ChoiceSheet.h"
#include "platform/GrowingTextView.h"
#include "platform/ModalLayer.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/SceneFactory.h"
#include "platform/SignalButton.h"
#include "platform/SoftKeyboard.h"
#include "platform/TipsCenter.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/messages/ChatBoard.h"
#include "views/messages/ChatCell.h"
#include "views/messages/ChatLineModel.h"
#include "widgets/LumoPhotoBrowser.h"

#include <QBuffer>
#include <QImageReader>
#include <QListView>
#include <QScrollBar>
#include <QTest>

namespace {

// Keys for the fake server's replies and request counts: the poll's path and the sender's path
// under the bench's prefix.
const QString kPoll = ClassroomBench::path(MessageRequest::kPath);
const QString kSend = ClassroomBench::path(MessageSender::kPath);
// The partner's id; "1024" stands for the signed-in user in these lines, as the tests expect lines
// from it to come out as mine.
const QString kPartner = QStringLiteral("77");

// The id is "m-" plus the content, so lines with the same content share an id. The receiver is the
// other side: a line from the partner goes to "1024", any other line goes to the partner.
QJsonObject message(const QString &content, const QString &from = kPartner, int contentType = 1,
                    const QString &date = QStringLiteral("20261213 10:00:00"))
{
    // Every field here is one the poll and the sender return, so the same object serves both
    // replies and store().
    return {{"id", "m-" + content}, {"sendDate", date}, {"msgType", 1}, {"contentType", contentType},
            {"content", content}, {"sendUserId", from}, {"sendUserName", QStringLiteral("同学甲")},
            {"sendUserPic", ""}, {"receiveId", from == kPartner ? "1024" : kPartner}};
}

// Files a line straight into the chat store without the poll, so the next open() loads it.
void store(const QJsonObject &line)
{
    ChatDB::sharedInstance()->insert(InboxMessage(Record(line)));
}

int pixelsBelow(const QWidget *widget)
{
    // QRect::bottom() is top + height - 1, so adding one gives the first y under the widget in its
    // parent; a bar at y 440 with height 64 gives 504.
    return widget->geometry().bottom() + 1;
}

} // namespace

// The chat with one partner: what opening it does, the poll while it shows, sending text, faces and
// pictures, and the painted lines' pictures.
class TestChatBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        QVERIFY(FaceTable::loadShared());
        // An empty list for every background poll, so only pollDelivers() adds lines.
        m_bench.server.setReply(kPoll, FakeReply::envelope(QJsonArray()));
        NotificationCenter::instance().addObserver(this, MessageRequest::kBadgeNotification,
                                                   [this](const Notification &) { ++m_badges; });
        // Creates the shared poll before the wait, so the wait sees its requests.
        MessageRequest::sharedInstance();
        // Tests start with no poll in flight, so the request counts in pollDelivers() are exact.
        QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
    }

    void init()
    {
        MessageDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM message"));
        ChatDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM chat"));
        // Any send a test does not script still gets a successful reply, echoing a line from
        // "1024".
        m_bench.server.setReply(kSend, FakeReply::envelope(message(QStringLiteral("sent"), QStringLiteral("1024"))));
        m_badges = 0;
    }

    void cleanup()
    {
        // A sheet still shown would stay over the window; cancelling it comes before the screens
        // are popped.
        while (ChoiceSheet *sheet = ChoiceSheet::current())
            sheet->cancel();
        m_bench.root->popToFirst(false);
        // Runs the pending deferred deletions now, so the popped chats are gone before the next
        // test opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TipsCenter::instance().dismissTips();
        // A reply still on its way would otherwise file a line into the next test's emptied
        // stores.
        QTRY_COMPARE(MessageSender::sharedInstance()->pendingCount(), 0);
        QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
        // Cleared last, after every wait, so the next test's request counts start at zero.
        m_bench.server.clearRequests();
    }

    // Opening clears the partner's unread count and tells the badge; the poll runs every 5 s while the
    // chat shows and reloads it, also after a modal screen (as the photo picker) covered it; once
    // left, every 20 s and the chat no longer registered.
    void theChatFollowsThePoll()
    {
        // An unread count of 3 for the partner, so the test can see opening the chat set it to
        // "0".
        ConversationRow row;
        for (const auto &[key, value] : {std::pair{"id", "c1"}, {"friendId", "77"}, {"unReadCount", "3"},
                                         {"msgType", "1"}, {"sendDate", "20261213 09:00:00"}})
            row.set(key, value);
        MessageDB::sharedInstance()->insert(row);

        ChatBoard *chat = open();
        // The title comes from the nickName passed to the chat in open().
        QCOMPARE(chat->title(), QStringLiteral("同学甲"));
        QCOMPARE(MessageDB::sharedInstance()->queryFriendMessage().first().text("unReadCount"), QStringLiteral("0"));
        QVERIFY(m_badges >= 1);
        MessageRequest *poll = MessageRequest::sharedInstance();
        QCOMPARE(poll->interval(), MessageRequest::kChatIntervalMs);
        QCOMPARE(poll->chatBoard(), chat);
        QCOMPARE(chat->lines()->rowCount(), 0);

        pollDelivers(message(QStringLiteral("first")), chat, 1);

        // A modal over the chat counts as leaving it: the poll goes back to the normal interval
        // and drops the chat, and dismissing the modal restores both.
        ModalLayer::present(chat, new QWidget, false);
        QCOMPARE(poll->interval(), MessageRequest::kNormalIntervalMs);
        QVERIFY(!poll->chatBoard());
        ModalLayer::dismissFrom(chat, false);
        QCOMPARE(poll->interval(), MessageRequest::kChatIntervalMs);
        QCOMPARE(poll->chatBoard(), chat);
        pollDelivers(message(QStringLiteral("after the picker")), chat, 2);
        // The line delivered while the chat shows leaves the unread count at "0".
        QCOMPARE(MessageDB::sharedInstance()->queryFriendMessage().first().text("unReadCount"), QStringLiteral("0"));

        // Popping the chat is the last leave: the normal interval, and no chat registered.
        m_bench.root->pop(false);
        QCOMPARE(poll->interval(), MessageRequest::kNormalIntervalMs);
        QVERIFY(!poll->chatBoard());
    }

    // A typed text goes with the button, not the return key; the reply files it, adds its line and
    // empties the input, unless the user typed on meanwhile.
    void aTextIsSentByTheButton()
    {
        ChatBoard *chat = open();
        QVERIFY(!chat->btnSend()->isEnabled());
        QCOMPARE(chat->btnSend()->titleColor(SignalButton::State::Disabled), ChatBoard::kSendGrey);
        chat->textView()->setFocus();
        QTest::keyClicks(chat->textView(), QStringLiteral("hi"));
        // Return adds a line break to the input instead of sending, as the text compared below
        // shows.
        QTest::keyClick(chat->textView(), Qt::Key_Return);
        QTest::keyClicks(chat->textView(), QStringLiteral("there"));
        QCOMPARE(chat->textView()->text(), QStringLiteral("hi\nthere"));
        QVERIFY(chat->btnSend()->isEnabled());
        QCOMPARE(m_bench.server.requestCount(kSend), 0);

        // The 100 ms delay keeps the reply away while the second click and the direct sendMsg()
        // come, so the request count must stay at 1.
        m_bench.server.setReply(kSend, FakeReply::envelope(message(QStringLiteral("hi\nthere"), "1024")).delayed(100));
        // The second click of a double click, before the reply, sends nothing more.
        QTest::mouseClick(chat->btnSend(), Qt::LeftButton);
        QVERIFY(!chat->btnSend()->isEnabled());
        QTest::mouseClick(chat->btnSend(), Qt::LeftButton);
        chat->sendMsg();
        QTRY_COMPARE(m_bench.server.requestCount(kSend), 1);
        QCOMPARE(m_bench.server.requests(kSend).first().field("talkContent"), QStringLiteral("hi\nthere"));
        QTRY_COMPARE(chat->lines()->rowCount(), 1);
        QCOMPARE(m_bench.server.requestCount(kSend), 1);
        QVERIFY(chat->lines()->row(0).mine);
        // A time row of 30 for the first line, two text lines of 18 each, and 40 around a text.
        QCOMPARE(chat->lines()->row(0).height, 30 + 2 * 18 + 40);
        QVERIFY(chat->textView()->text().isEmpty());
        QVERIFY(!chat->btnSend()->isEnabled());
        QCOMPARE(MessageDB::sharedInstance()->queryFriendMessage().first().text("unReadCount"), QStringLiteral("0"));

        // Sent from the keyboard: the focus goes to the lines, as when the input gives up the keyboard.
        chat->textView()->setText(QStringLiteral("keys"));
        chat->btnSend()->setFocus();
        // Space on the focused button sends as a click does.
        QTest::keyClick(chat->btnSend(), Qt::Key_Space);
        QTRY_COMPARE(m_bench.server.requestCount(kSend), 2);
        QVERIFY(chat->listView()->hasFocus());
        QTRY_COMPARE(chat->lines()->rowCount(), 2);

        // Typed while the reply was on its way: kept.
        chat->textView()->setText(QStringLiteral("one"));
        chat->sendMsg();
        QTRY_COMPARE(m_bench.server.requestCount(kSend), 3);
        // Changed after the request left and before its reply: the reply must not empty this text.
        chat->textView()->setText(QStringLiteral("one more"));
        QTRY_COMPARE(chat->lines()->rowCount(), 3);
        QCOMPARE(chat->textView()->text(), QStringLiteral("one more"));
    }

    // Tab goes through the bar as it reads on screen, 图片 before 发送 at the right edge.
    void tabReadsTheBarLeftToRight()
    {
        ChatBoard *chat = open();
        chat->textView()->setText(QStringLiteral("hi"));
        // Started with the tab reason, then three Tab presses record the order the focus takes.
        chat->btnFace()->setFocus(Qt::TabFocusReason);
        QList<QWidget *> path{QApplication::focusWidget()};
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            path.append(QApplication::focusWidget());
        }
        QCOMPARE(path, (QList<QWidget *>{chat->btnFace(), chat->textView(), chat->btnPhoto(), chat->btnSend()}));
        // Each widget on the path must start further right than the one before it.
        for (int i = 1; i < path.size(); ++i)
            QVERIFY(path[i]->mapToGlobal(QPoint()).x() > path[i - 1]->mapToGlobal(QPoint()).x());
    }

    // A send the server refused leaves its text to be sent again.
    void aRefusedSendCanBeRepeated()
    {
        ChatBoard *chat = open();
        // A failure reply with code 1 and a message, so the send is refused.
        m_bench.server.setReply(kSend, FakeReply::failure(1, QStringLiteral("忙")));
        chat->textView()->setText(QStringLiteral("again"));
        chat->sendMsg();
        QVERIFY(!chat->btnSend()->isEnabled());
        // The button comes back on once the refusal arrives, with the text still in the input.
        QTRY_VERIFY(chat->btnSend()->isEnabled());
        QCOMPARE(chat->textView()->text(), QStringLiteral("again"));

        m_bench.server.setReply(kSend, FakeReply::envelope(message(QStringLiteral("again"), "1024")));
        chat->sendMsg();
        QTRY_COMPARE(chat->lines()->rowCount(), 1);
        // One refused and one accepted request, and only the accepted one adds a row.
        QCOMPARE(m_bench.server.requestCount(kSend), 2);
    }

    // The chat closed before the reply: the line is still filed.
    void aSendOutlivesItsChat()
    {
        ChatBoard *chat = open();
        // The 200 ms delay lets the chat be popped and deleted before the reply arrives.
        m_bench.server.setReply(kSend, FakeReply::envelope(message(QStringLiteral("bye"), "1024")).delayed(200));
        chat->textView()->setText(QStringLiteral("bye"));
        chat->sendMsg();
        QTRY_COMPARE(m_bench.server.requestCount(kSend), 1);
        m_bench.root->pop(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE(ChatDB::sharedInstance()->queryFriendMessage(kPartner).size(), 1);
        // The line was sent by "1024" to the partner, yet userId() is expected to give the
        // partner's id.
        QCOMPARE(ChatDB::sharedInstance()->queryFriendMessage(kPartner).first().userId(), kPartner);
    }

    // The face panel lifts the bar; a face's token goes into the input and enables sending; the delete
    // place does nothing; sending puts the bar back at the bottom.
    void facesGoIntoTheInput()
    {
        ChatBoard *chat = open();
        const int bottom = pixelsBelow(chat->imgToolBar());
        // The window is 568 tall and the bar 64, so the bar ends at the window's bottom, 504.
        QCOMPARE(bottom, 568 - 64);
        chat->btnFace()->click();
        QVERIFY(chat->isFacePanelShown());
        // The 160-tall panel fills the bottom, and the bar sits just above it, ending at 344.
        QCOMPARE(chat->facePanel()->geometry(), QRect(0, 504 - 160, 320, 160));
        QCOMPARE(pixelsBelow(chat->imgToolBar()), 504 - 160);

        SignalButton *face = nullptr;
        SignalButton *erase = nullptr;
        // The face tagged 1, and the first button named 删除 for the delete place.
        for (SignalButton *button : chat->facePanel()->findChildren<SignalButton *>()) {
            if (button->tag() == 1)
                face = button;
            else if (button->accessibleName() == QStringLiteral("删除") && !erase)
                erase = button;
        }
        QVERIFY(face && erase);
        face->click();
        // The token the face table gives for the first face's image is what the input should hold.
        const QString token = FaceTable::shared().tokenForImage(QStringLiteral("face_1.png"));
        QCOMPARE(chat->textView()->text(), token);
        QVERIFY(chat->btnSend()->isEnabled());
        erase->click();
        QCOMPARE(chat->textView()->text(), token);

        chat->btnSend()->click();
        QVERIFY(!chat->isFacePanelShown());
        QCOMPARE(pixelsBelow(chat->imgToolBar()), bottom);
        QTRY_COMPARE(m_bench.server.requestCount(kSend), 1);
    }

    // The bar follows the keyboard, and grows upwards with the input.
    void theBarFollowsTheKeyboardAndTheInput()
    {
        ChatBoard *chat = open();
        // A 216-tall keyboard at the window's bottom, so the bar should end at 352 with its top at
        // 288.
        NotificationCenter::instance().post(SoftKeyboard::kWillShow, nullptr,
                                            {{SoftKeyboard::kEndFrame, QRect(0, 568 - 216, 320, 216)}});
        pauseWhileHolding(m_bench.window.get());
        QCOMPARE(pixelsBelow(chat->imgToolBar()), 568 - 216 - 64);
        // The list fills everything above the bar.
        QCOMPARE(chat->listView()->height(), chat->imgToolBar()->y());

        const int bottom = pixelsBelow(chat->imgToolBar());
        chat->textView()->setText(QStringLiteral("1\n2\n3"));
        // Three lines grow the bar past its resting height while its bottom stays put, so it grows
        // upwards.
        QTRY_VERIFY(chat->imgToolBar()->height() > ChatBoard::kBarHeight);
        QCOMPARE(pixelsBelow(chat->imgToolBar()), bottom);
        // The send button sits on the bar's bottom edge, in the bar's own coordinates.
        QCOMPARE(pixelsBelow(chat->btnSend()), chat->imgToolBar()->height());

        NotificationCenter::instance().post(SoftKeyboard::kWillHide, nullptr,
                                            {{SoftKeyboard::kEndFrame, QRect(0, 568, 320, 0)}});
        pauseWhileHolding(m_bench.window.get());
        // With the keyboard gone the bar ends at 504 again.
        QCOMPARE(pixelsBelow(chat->imgToolBar()), 504);
    }

    void theBarKeepsItsBottomAfterSending_data()
    {
        // The number of lines typed before each send; six grows the input further than two.
        QTest::addColumn<int>("lines");
        QTest::newRow("two lines") << 2;
        QTest::newRow("six lines") << 6;
    }

    // Sending puts the keyboard away, so the bar moves while the reply empties the input: the bar
    // shrinks back to one line with its bottom where it was and its input and buttons inside it, send
    // after send.
    void theBarKeepsItsBottomAfterSending()
    {
        QFETCH(int, lines);
        ChatBoard *chat = open();
        GrowingTextView *input = chat->textView();
        const QRect restingBar = chat->imgToolBar()->geometry();
        const QRect restingInput = input->geometry();
        QCOMPARE(pixelsBelow(chat->imgToolBar()), 568 - 64);
        // Three sends in a row, so a layout that only holds for the first send would fail.
        for (int sent = 1; sent <= 3; ++sent) {
            QTest::mouseClick(input, Qt::LeftButton);
            QTRY_VERIFY(input->hasFocus());
            pauseWhileHolding(m_bench.window.get());
            for (int line = 1; line <= lines; ++line) {
                if (line > 1)
                    QTest::keyClick(input, Qt::Key_Return);
                QTest::keyClicks(input, QString::number(line));
            }
            // The bar grows by exactly what the input grew.
            QCOMPARE(input->height(), input->heightForLines(lines));
            QCOMPARE(chat->imgToolBar()->height(), restingBar.height() + input->height() - restingInput.height());
            QCOMPARE(pixelsBelow(chat->imgToolBar()), restingBar.bottom() + 1);

            aimAnew();
            QTest::mouseClick(chat->btnSend(), Qt::LeftButton);
            // Clicking send takes the focus from the input, which puts the keyboard away.
            QVERIFY(!input->hasFocus());
            // The reply comes while the bar still moves.
            QTRY_COMPARE(chat->lines()->rowCount(), sent);
            QVERIFY(input->text().isEmpty());
            pauseWhileHolding(m_bench.window.get());
            // After the pause the bar, the input and the list are back at the geometry measured
            // before anything was typed.
            QCOMPARE(chat->imgToolBar()->geometry(), restingBar);
            QCOMPARE(input->geometry(), restingInput);
            QCOMPARE(chat->listView()->height(), restingBar.top());
            for (SignalButton *button : {chat->btnFace(), chat->btnPhoto(), chat->btnSend()})
                QCOMPARE(pixelsBelow(button), restingBar.height());
        }
    }

    // A picked picture is sent 640 wide under the sending tip and added without scrolling.
    void aPickedPictureIsSent()
    {
        ChatBoard *chat = open();
        m_bench.server.setReply(kSend,
                                FakeReply::envelope(message(QStringLiteral("http://x/p.png"), "1024", 2)).delayed(300));
        // Twice as wide as it is tall, so a send 640 wide must be 320 tall.
        QImage picked(1280, 640, QImage::Format_RGB32);
        picked.fill(Qt::red);
        // The picker hands back this image on its next pick, without a real picker.
        PhotoPicker::scriptNextPick(picked);
        chat->btnPhoto()->click();
        ChoiceSheet *sheet = ChoiceSheet::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("请选择操作"));
        QCOMPARE(sheet->choiceTitles(), (QStringList{QStringLiteral("拍照"), QStringLiteral("从相册选择")}));
        // The second choice, 从相册选择, leads to the scripted pick.
        sheet->choose(1);
        QTRY_COMPARE(m_bench.server.requestCount(kSend), 1);
        QCOMPARE(TipsCenter::instance().currentText(), ChatBoard::kSendingTip);
        const RecordedRequest request = m_bench.server.requests(kSend).first();
        // Talk type 2 marks a picture, the same value the line's contentType takes.
        QCOMPARE(request.field("talkType"), QStringLiteral("2"));
        QCOMPARE(QImage::fromData(request.files.first().bytes, "PNG").size(), QSize(640, 320));
        QTRY_COMPARE(chat->lines()->rowCount(), 1);
        // A time row of 30 plus 115 for a picture.
        QCOMPARE(chat->lines()->row(0).height, 30 + 115);
        // The tip is taken down once the reply arrives.
        QVERIFY(TipsCenter::instance().currentText().isEmpty());
    }

    // Thumbnails and avatars come from the web only; a tap on a thumbnail opens the browser from
    // where the thumbnail is painted, and the chat stays the poll's.
    void thumbnailsLoadFromTheWebAndOpenTheBrowser()
    {
        QJsonObject web = message(m_bench.server.url(QStringLiteral("pics/p.png")), kPartner, 2);
        store(web);
        // A picture whose address is a local file, one second after the web one.
        store(message(QStringLiteral("file:///etc/hosts"), kPartner, 2, QStringLiteral("20261213 10:00:01")));
        ChatBoard *chat = open();
        QCOMPARE(chat->lines()->rowCount(), 2);
        // Grabbing the viewport paints the rows, and painting is what asks for the thumbnails.
        chat->listView()->viewport()->grab();
        // A thumbnail is asked for with "_z100x100" after the picture's address.
        QTRY_COMPARE(m_bench.server.requestCount(QStringLiteral("pics/p.png_z100x100")), 1);
        // The file address is asked for as well but gives no picture.
        QVERIFY(chat->lines()->hasAsked(QStringLiteral("file:///etc/hosts_z100x100")));
        QVERIFY(chat->lines()->picture(QStringLiteral("file:///etc/hosts_z100x100")).isNull());
        // Every request the server saw is either a poll or the one thumbnail; the empty avatar
        // addresses fetch nothing.
        QCOMPARE(m_bench.server.requests().size(), m_bench.server.requestCount(QStringLiteral("pics/p.png_z100x100")) +
                                                       m_bench.server.requestCount(kPoll));

        QListView *list = chat->listView();
        // The thumbnail's place in the row, moved by the row's place in the viewport, so it is in
        // viewport coordinates.
        const QRect thumbnail = ChatCell::thumbnailRect(chat->lines()->row(0)).translated(
            list->visualRect(chat->lines()->index(0)).topLeft());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, thumbnail.center());
        auto *browser = m_bench.window->findChild<LumoPhotoBrowser *>();
        QVERIFY(browser);
        QCOMPARE(browser->photos().size(), 1);
        QCOMPARE(browser->photos().first().url().toString(), web.value("content").toString());
        // The browser starts from exactly where the thumbnail is painted, in the viewport.
        QCOMPARE(browser->photos().first().srcRect(), thumbnail);
        QCOMPARE(browser->photos().first().srcRectWidget(), list->viewport());
        // The browser does not count as leaving the chat, unlike a modal screen.
        QCOMPARE(MessageRequest::sharedInstance()->chatBoard(), chat);
        // cleanup() does not remove the browser, so it is deleted here.
        browser->deleteLater();
    }

    // A chat longer than the screen scrolls without a bar over the student's own avatar at the right
    // edge: the lines have the whole width.
    void theOwnAvatarIsNotCovered()
    {
        // Twenty of the user's own lines one minute apart, enough to be taller than the list.
        for (int i = 0; i < 20; ++i)
            store(message(QStringLiteral("mine %1").arg(i), QStringLiteral("1024"), 1,
                          QStringLiteral("20261213 10:%1:00").arg(i, 2, 10, QLatin1Char('0'))));
        ChatBoard *chat = open();
        QListView *list = chat->listView();
        QTRY_COMPARE(chat->lines()->rowCount(), 20);
        // There is something to scroll, yet the bar is hidden and the viewport keeps the whole
        // width.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        QVERIFY(!list->verticalScrollBar()->isVisible());
        QCOMPARE(list->viewport()->width(), chat->width());
    }

private:
    // Makes the chat by its scene name, the way the app opens it, with the partner as dictFriend,
    // and pushes it without animation. A null chat is returned as it is, without a push.
    ChatBoard *open()
    {
        Record person;
        person.set("id", kPartner);
        person.set("nickName", QStringLiteral("同学甲"));
        auto *chat = SceneFactory::make<ChatBoard>(SceneFactory::kCode, SceneNames::ChatBoard,
                                                   {{"dictFriend", QVariant::fromValue(person)}});
        if (chat)
            m_bench.root->push(chat, false);
        return chat;
    }

    void pollDelivers(const QJsonObject &line, ChatBoard *chat, int rows)
    {
        m_bench.server.setReply(kPoll, FakeReply::envelope(QJsonArray{line}));
        const int before = m_bench.server.requestCount(kPoll);
        // Moving the clock one chat interval on makes the chat's poll run once.
        Clock::advance(MessageRequest::kChatIntervalMs);
        QTRY_COMPARE(m_bench.server.requestCount(kPoll), before + 1);
        QTRY_COMPARE(chat->lines()->rowCount(), rows);
        // Waits for the poll to finish before the empty reply is restored, so this poll still gets
        // its line.
        QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
        // Later polls bring nothing, so the row counts stay where the test left them.
        m_bench.server.setReply(kPoll, FakeReply::envelope(QJsonArray()));
    }

    // Declared before the bench, so it is built first and destroyed last.
    TestHome m_home;
    ClassroomBench m_bench;
    int m_badges = 0;
};

QTEST_MAIN(TestChatBoard)
#include "tst_chatboard.moc"
