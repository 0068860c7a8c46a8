/*
 * Tests MessageSender against the test server: sendText and sendPicture post to kSend, and a
 * successful reply is filed both as a chat line in ChatDB and as a conversation row in MessageDB.
 * Each test then reports back through a Result callback tied to a screen object. initTestCase
 * signs in once for the whole run. init empties both stores and the server's recorded requests
 * before every test, so each test counts rows and requests from zero. Failed sends, replies after
 * the screen is gone, and stores that cannot take a write each get their own test.
 */
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "data/messages/MessageRequest.h"
#include "data/messages/MessageSender.h"
#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"
#include "support/TestSession.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

namespace {

// The signed-in URL ends in "school/", so recorded request paths carry that prefix before
// MessageSender::kPath.
const QString kSend = QStringLiteral("school/") + MessageSender::kPath;

// Builds the message object the server hands back; the id is derived from the content, so
// sent("再见") has id "s-再见". contentType 1 is used for text and 2 for the picture test. The default
// sender "1024" is the same id the request forms are expected to carry.
QJsonObject sent(const QString &content, int contentType = 1, const QString &from = QStringLiteral("1024"))
{
    return {{"id", "s-" + content}, {"sendDate", "20261213 10:00:00"}, {"msgType", 1}, {"contentType", contentType},
            {"content", content}, {"sendUserId", from}, {"sendUserName", QStringLiteral("小明")},
            {"sendUserPic", "http://pics/1024.png"}};
}

// The nickName set here is what the filed conversation must show as friendName.
Record partner(const QString &id = QStringLiteral("77"), const QString &name = QStringLiteral("同学甲"))
{
    Record person;
    person.set("id", id);
    person.set("nickName", name);
    return person;
}

} // namespace

// Sending a chat message and filing the school's answer, whether or not the chat that sent it is
// still there.
class TestMessageSender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        TestSession::signIn(m_server.url(QStringLiteral("school/")), false);
    }

    // Without these deletes, the size checks below would also count lines and rows left by earlier
    // tests.
    void init()
    {
        MessageDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM message"));
        ChatDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM chat"));
        m_server.clearRequests();
    }

    // The exact request; the line filed from the user to the partner; the conversation read and named
    // after the partner; the screen told with the text it sent.
    void aTextIsSentAndFiled()
    {
        m_server.setReply(kSend, FakeReply::envelope(sent(QStringLiteral("你好[微笑]"))));
        QObject screen;
        // Stays empty until the callback runs, which is how each test tells that the callback
        // came.
        std::optional<MessageSender::Result> heard;
        MessageSender::sharedInstance()->sendText(partner(), QStringLiteral("你好[微笑]"), &screen,
                                                  [&heard](const MessageSender::Result &result) { heard = result; });
        // The send is asynchronous, so the test spins the event loop until the callback arrives.
        QTRY_VERIFY(heard.has_value());
        QCOMPARE(heard->outcome, MessageSender::Outcome::Filed);
        QCOMPARE(heard->tag, MessageSender::kTextTag);
        QCOMPARE(heard->sentText, QStringLiteral("你好[微笑]"));

        // value(0) returns an empty request if none was recorded, so the comparisons below fail
        // instead of reading out of range.
        const RecordedRequest request = m_server.requests(kSend).value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        // QList comparison checks field order as well as values.
        QCOMPARE(request.form, (QList<QPair<QString, QString>>{{"id", "1024"}, {"bisId", "77"}, {"bisType", "1"},
                                                                 {"talkType", "1"}, {"talkContent", QStringLiteral("你好[微笑]")}}));
        QCOMPARE(request.header("sessionId"), QByteArray("SESSION-1"));

        const QList<ChatLine> lines = ChatDB::sharedInstance()->queryFriendMessage(QStringLiteral("77"));
        QCOMPARE(lines.size(), 1);
        // The line is filed under the partner's id "77", not under the sender's "1024".
        QCOMPARE(lines.first().userId(), QStringLiteral("77"));
        QCOMPARE(lines.first().content(), QStringLiteral("你好[微笑]"));

        const QList<ConversationRow> rows = MessageDB::sharedInstance()->queryFriendMessage();
        QCOMPARE(rows.size(), 1);
        // A line the user sent themselves leaves the conversation with nothing unread.
        QCOMPARE(rows.first().text("unReadCount"), QStringLiteral("0"));
        QCOMPARE(rows.first().friendId(), QStringLiteral("77"));
        QCOMPARE(rows.first().friendName(), QStringLiteral("同学甲"));
        QCOMPARE(rows.first().sendId(), QStringLiteral("1024"));
        QCOMPARE(rows.first().newMessage(), QStringLiteral("你好[微笑]"));

        // A second send updates the one conversation, still read, even when it had unread lines.
        MessageDB::sharedInstance()->execSql(QStringLiteral("UPDATE message SET unReadCount = '4'"));
        m_server.setReply(kSend, FakeReply::envelope(sent(QStringLiteral("再见"))));
        // Without the reset, QTRY_VERIFY would pass at once on the first send's result.
        heard.reset();
        MessageSender::sharedInstance()->sendText(partner(), QStringLiteral("再见"), &screen,
                                                  [&heard](const MessageSender::Result &result) { heard = result; });
        QTRY_VERIFY(heard.has_value());
        const QList<ConversationRow> after = MessageDB::sharedInstance()->queryFriendMessage();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.first().text("unReadCount"), QStringLiteral("0"));
        QCOMPARE(after.first().newMessage(), QStringLiteral("再见"));
    }

    // The chat closed before the answer came: the line is filed all the same, and nobody is called.
    void aReplyAfterTheScreenClosedIsStillFiled()
    {
        // The 200 ms delay leaves time to destroy the screen after the request has arrived but
        // before the reply does.
        m_server.setReply(kSend, FakeReply::envelope(sent(QStringLiteral("late"))).delayed(200));
        auto *screen = new QObject;
        bool called = false;
        MessageSender::sharedInstance()->sendText(partner(), QStringLiteral("late"), screen,
                                                  [&called](const MessageSender::Result &) { called = true; });
        // Deleting only once the server has the request makes the deletion happen mid-flight.
        QTRY_COMPARE(m_server.requestCount(kSend), 1);
        delete screen;
        // A pending count of zero shows the late reply was handled, so the store checks below are
        // not racing it.
        QTRY_COMPARE(MessageSender::sharedInstance()->pendingCount(), 0);
        QCOMPARE(ChatDB::sharedInstance()->queryFriendMessage(QStringLiteral("77")).size(), 1);
        QCOMPARE(MessageDB::sharedInstance()->queryFriendMessage().size(), 1);
        QVERIFY(!called);
    }

    // The poll never hands the student's own line back: a store that cannot take it now (here a full
    // disk) keeps it, and the poll's next round files it, once.
    void aLineTheStoresCannotTakeIsKept()
    {
        // 2000 characters is more than one database page, so a store limited to one page cannot
        // hold this line.
        const QString text = QString(2000, QChar(u'长'));
        m_server.setReply(kSend, FakeReply::envelope(sent(text)));
        for (LocalStore *store : {static_cast<LocalStore *>(ChatDB::sharedInstance()),
                                  static_cast<LocalStore *>(MessageDB::sharedInstance())}) {
            // SQLite will not set max_page_count below the file's current size, so VACUUM first
            // shrinks the file to its used pages.
            store->execSql(QStringLiteral("VACUUM"));
            store->execSql(QStringLiteral("PRAGMA max_page_count = 1"));
        }
        QObject screen;
        std::optional<MessageSender::Result> heard;
        MessageSender::sharedInstance()->sendText(partner(), text, &screen,
                                                  [&heard](const MessageSender::Result &result) { heard = result; });
        QTRY_VERIFY(heard.has_value());
        QCOMPARE(heard->outcome, MessageSender::Outcome::Filed);
        // Both stores report exactly one kept write: the line they could not take.
        QCOMPARE(ChatDB::sharedInstance()->keptCount(), 1);
        QCOMPARE(MessageDB::sharedInstance()->keptCount(), 1);
        // What the chat does with the message it is handed is not what is filed.
        heard->message.set("content", "changed by the chat");

        // Raising the page limit again lets the stores accept the kept writes.
        ChatDB::sharedInstance()->execSql(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        MessageDB::sharedInstance()->execSql(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        // The retry goes through MessageRequest, the poll's side, not through MessageSender.
        MessageRequest::sharedInstance()->retryKeptWrites();
        QCOMPARE(ChatDB::sharedInstance()->keptCount() + MessageDB::sharedInstance()->keptCount(), 0);
        const QList<ChatLine> lines = ChatDB::sharedInstance()->queryFriendMessage(QStringLiteral("77"));
        QCOMPARE(lines.size(), 1);
        // The filed text is the original one, so the edit to heard->message above did not reach
        // the kept copy.
        QCOMPARE(lines.first().content(), text);
        const QList<ConversationRow> rows = MessageDB::sharedInstance()->queryFriendMessage();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().newMessage(), text);
    }

    // A failed send files nothing; the screen hears how it failed.
    void aFailedSendFilesNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("outcome");
        // An HTTP 500 never reaches the envelope, so it counts as a transport failure.
        QTest::newRow("transport") << FakeReply::httpStatus(500) << int(MessageSender::Outcome::TransportFailed);
        QTest::newRow("refused") << FakeReply::failure(1, QStringLiteral("不是好友")) << int(MessageSender::Outcome::Refused);
        // A successful envelope with an empty message array still counts as Refused, because there
        // is nothing to file.
        QTest::newRow("no message") << FakeReply::envelope(QJsonArray()) << int(MessageSender::Outcome::Refused);
    }

    void aFailedSendFilesNothing()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, outcome);
        m_server.setReply(kSend, reply);
        QObject screen;
        std::optional<MessageSender::Result> heard;
        MessageSender::sharedInstance()->sendText(partner(), QStringLiteral("x"), &screen,
                                                  [&heard](const MessageSender::Result &result) { heard = result; });
        QTRY_VERIFY(heard.has_value());
        // The outcome column is stored as int, so the enum is cast for the comparison.
        QCOMPARE(int(heard->outcome), outcome);
        QVERIFY(ChatDB::sharedInstance()->queryFriendMessage(QStringLiteral("77")).isEmpty());
        QVERIFY(MessageDB::sharedInstance()->queryFriendMessage().isEmpty());
    }

    // Pictures go as PNG in the file part, at most 640 pixels wide, the height in proportion.
    void aPictureGoesAtMost640Wide_data()
    {
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("sentSize");
        // The width is halved, so the height is halved too: 960 becomes 480.
        QTest::newRow("1280 wide") << QSize(1280, 960) << QSize(640, 480);
        // 100 × 640 / 641 ≈ 99.84, which is expected to become 100.
        QTest::newRow("641 wide") << QSize(641, 100) << QSize(640, 100);
        QTest::newRow("640 wide") << QSize(640, 300) << QSize(640, 300);
        // Narrower than 640 is sent unscaled, even when the height is larger than the width.
        QTest::newRow("600 wide") << QSize(600, 800) << QSize(600, 800);
    }

    void aPictureGoesAtMost640Wide()
    {
        QFETCH(QSize, picked);
        QFETCH(QSize, sentSize);
        m_server.setReply(kSend, FakeReply::envelope(sent(QStringLiteral("http://pics/p.png"), 2)));
        QImage image(picked, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QObject screen;
        std::optional<MessageSender::Result> heard;
        MessageSender::sharedInstance()->sendPicture(partner(), image, &screen,
                                                     [&heard](const MessageSender::Result &result) { heard = result; });
        QTRY_VERIFY(heard.has_value());
        QCOMPARE(heard->tag, MessageSender::kPictureTag);

        const RecordedRequest request = m_server.requests(kSend).value(0);
        // Picture forms use talkType 2 and carry no talkContent field; the image travels as a file
        // part instead.
        QCOMPARE(request.form, (QList<QPair<QString, QString>>{{"id", "1024"}, {"bisId", "77"}, {"bisType", "1"},
                                                                 {"talkType", "2"}}));
        QCOMPARE(request.files.size(), 1);
        QCOMPARE(request.files.first().fieldName, QStringLiteral("file"));
        QCOMPARE(request.files.first().contentType, QByteArray("image/png"));
        QBuffer bytes;
        bytes.setData(request.files.first().bytes);
        // The reader detects the format from the bytes themselves, not from the declared
        // contentType.
        QImageReader reader(&bytes);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.read().size(), sentSize);
        // What gets filed is the URL the server returned, not the image.
        QCOMPARE(ChatDB::sharedInstance()->queryFriendMessage(QStringLiteral("77")).first().content(),
                 QStringLiteral("http://pics/p.png"));
    }

private:
    // Members are built in order, so the home exists before the server starts.
    TestHome m_home;
    FakeHttpServer m_server;
};

QTEST_MAIN(TestMessageSender)
#include "tst_messagesender.moc"
