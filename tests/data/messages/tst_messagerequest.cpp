#include "core/Session.h"
#include "data/messages/ChatDB.h"
#include "data/messages/KeptJournal.h"
#include "data/messages/MessageDB.h"
#include "data/messages/MessageRequest.h"
#include "data/messages/StoreBench.h"
#include "platform/NotificationCenter.h"
#include "support/FakeHttpServer.h"
#include "support/MessagePolls.h"
#include "support/PhoneWindow.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestHome.h"
#include "support/TestSession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString kPoll = QStringLiteral("school/") + MessageRequest::kPath;

QJsonObject message(const QString &from, const QString &content, int kind = 1)
{
    return {{"id", "m-" + content}, {"sendDate", "20261213 09:00:00"}, {"msgType", kind}, {"contentType", 1},
            {"content", content}, {"sendUserId", from}, {"sendUserName", "user " + from},
            {"sendUserPic", "http://pics/" + from + ".png"}, {"receiveId", "1024"}};
}

QStringList chatLines(const QString &partner)
{
    QStringList lines;
    for (const ChatLine &line : ChatDB::sharedInstance()->queryFriendMessage(partner))
        lines.append(line.content());
    return lines;
}

// partner → "unread|latest content" of the listed conversations.
QMap<QString, QString> conversations()
{
    QMap<QString, QString> found;
    for (const ConversationRow &row : MessageDB::sharedInstance()->queryFriendMessage())
        found.insert(row.friendId(), row.text("unReadCount") + u'|' + row.newMessage());
    return found;
}

// The shared stores on files of their own in a fresh folder, for as long as it lives: a row of a fault
// table that fails leaves nothing behind for the next. Another program's lock, a read-only folder and
// another user's session end with it, whatever way the row ends.
class RowStores
{
public:
    RowStores() : m_user(Session::userInfo())
    {
        QDir().mkpath(folder());
        MessageDB::sharedInstance()->relocate(path("message.sqlite"));
        ChatDB::sharedInstance()->relocate(path("chat.sqlite"));
    }
    ~RowStores()
    {
        endFaults();
        Session::setUserInfo(m_user);
        MessageDB::sharedInstance()->relocate(standardPath(MessageDB::kFileName));
        ChatDB::sharedInstance()->relocate(standardPath(ChatDB::kFileName));
        LocalStore::takeNotice();
    }
    RowStores(const RowStores &) = delete;
    RowStores &operator=(const RowStores &) = delete;

    QString folder() const { return m_dir.filePath(QStringLiteral("kelvaro")); }
    QString path(const char *name) const { return folder() + u'/' + QLatin1String(name); }

    // Another program holds the file's write lock.
    bool lock(const QString &file)
    {
        return sqlite3_open_v2(QFile::encodeName(file).constData(), &m_otherProgram, SQLITE_OPEN_READWRITE, nullptr)
                   == SQLITE_OK
               && sqlite3_exec(m_otherProgram, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void makeReadOnly() { m_readOnly = std::make_unique<ReadOnlyFolder>(folder()); }

    void endFaults()
    {
        if (m_otherProgram) {
            sqlite3_exec(m_otherProgram, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_otherProgram);
            m_otherProgram = nullptr;
        }
        m_readOnly.reset();
    }

    static QString standardPath(const QString &name)
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kelvaro/")
               + name;
    }

private:
    const Record m_user;
    QTemporaryDir m_dir;
    sqlite3 *m_otherProgram = nullptr;
    std::unique_ptr<ReadOnlyFolder> m_readOnly;
};

} // namespace

// The message poll's replies: filed as lines and conversations, reported as they came, and every bad
// reply dropped without stopping the poll. What the shell shows of a report is tst_messagearrivals'.
class TestMessageRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Each line read back is logged: thousands here.
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.db.debug=false"));
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        QVERIFY(m_window.isActive());
        m_server.setReply(kPoll, FakeReply::envelope(QJsonArray()));
        TestSession::signIn(m_server.url(QStringLiteral("school/")));
        NotificationCenter::instance().addObserver(this, MessageRequest::kBadgeNotification,
                                                   [this](const Notification &) { ++m_badges; });
        // Made here, it polls at once: let that first reply pass.
        MessageRequest::sharedInstance();
        QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
        // A poll that brought nothing opens no line store (a large one would hold the start up) and
        // asks nothing of the disk.
        QVERIFY(!ChatDB::isShared());
        QVERIFY(!QFileInfo::exists(KeptJournal::beside(LocalStore::togetherPath(storePath("message.sqlite")))));
        m_arrivals = std::make_unique<QSignalSpy>(MessageRequest::sharedInstance(), &MessageRequest::arrived);
    }

    void init()
    {
        MessageRequest::sharedInstance()->setChatBoard(nullptr);
        MessageDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM message"));
        ChatDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM chat"));
        m_badges = 0;
        m_arrivals->clear();
        m_server.clearRequests();
    }

    // Three lines from one partner: each filed as a line, the conversation counting all three and
    // showing the first of the list, and the three reported in the order they came.
    void linesFromOnePartnerAreCountedAndReported()
    {
        poll(envelope({message("77", "first"), message("77", "second"), message("77", "third")}));
        QCOMPARE(chatLines("77"), QStringList({"first", "second", "third"}));
        QCOMPARE(conversations(), (QMap<QString, QString>{{"77", "3|first"}}));
        QCOMPARE(MessageDB::sharedInstance()->queryFriendMessage().first().id(), QStringLiteral("m-third"));
        QCOMPARE(reports(), (QList<QStringList>{{"m-first", "m-second", "m-third"}}));
        QCOMPARE(m_badges, 1);

        // Delivered again, a line is filed and counted again.
        poll(envelope({message("77", "first")}));
        QCOMPARE(chatLines("77"), QStringList({"first", "second", "third", "first"}));
        QCOMPARE(conversations(), (QMap<QString, QString>{{"77", "4|first"}}));
    }

    // While a chat is open, whatever the poll touches stays read, and the chat reloads once the reply
    // is filed. A chat that has gone is no longer registered.
    void anOpenChatKeepsConversationsRead()
    {
        auto *chat = new QObject;
        QStringList seenOnReload;
        MessageRequest::sharedInstance()->setChatBoard(chat, [&seenOnReload] { seenOnReload = chatLines("78"); });
        poll(envelope({message("78", "from another partner")}));
        QCOMPARE(conversations(), (QMap<QString, QString>{{"78", "0|from another partner"}}));
        QCOMPARE(seenOnReload, QStringList{"from another partner"});

        delete chat;
        QVERIFY(!MessageRequest::sharedInstance()->chatBoard());
        poll(envelope({message("78", "after the chat closed")}));
        QCOMPARE(conversations(), (QMap<QString, QString>{{"78", "1|after the chat closed"}}));
        QCOMPARE(seenOnReload, QStringList{"from another partner"});
    }

    // The badge kinds are filed as lines and reported, but have no conversation.
    void badgeKindsAreLinesWithoutConversation()
    {
        poll(envelope({message("1", "3", 5), message("2", "2", 6)}));
        QVERIFY(conversations().isEmpty());
        QCOMPARE(storeCount(), 2);
        QCOMPARE(reports(), (QList<QStringList>{{"m-3", "m-2"}}));
        QCOMPARE(m_badges, 1);
    }

    // One bad element or one failing line costs only itself.
    void aBadElementOrLineIsDroppedAlone()
    {
        ChatDB::sharedInstance()->execSql(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON chat WHEN NEW.content = 'bad' BEGIN SELECT RAISE(ABORT, 'no'); END"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a message")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a message")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^数据库操作数据失败!")));
        poll(envelope({5, message("77", "one"), QStringLiteral("text"), message("77", "bad"), message("79", "two")}));
        ChatDB::sharedInstance()->execSql(QStringLiteral("DROP TRIGGER refuse"));
        QCOMPARE(chatLines("77"), QStringList{"one"});
        QCOMPARE(chatLines("79"), QStringList{"two"});
        QCOMPARE(conversations(), (QMap<QString, QString>{{"77", "2|one"}, {"79", "1|two"}}));
    }

    // One invalid UTF-8 byte in a line costs that character alone: the whole reply is filed, the bad
    // byte read as U+FFFD, and the repair logged.
    void anInvalidByteCostsOnlyItself()
    {
        QByteArray body = QJsonDocument(QJsonObject{{"STATUS", "0"}, {"ERRCODE", "0"}, {"ERRMSG", ""},
                                                    {"result", QJsonArray{message("77", "first"),
                                                                          message("77", "bad-BYTE"),
                                                                          message("79", "last")}}})
                                  .toJson(QJsonDocument::Compact);
        body.replace("bad-BYTE", "bad-\xC3(");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid UTF-8")));
        poll(FakeReply::json(body));
        QCOMPARE(chatLines("77"), QStringList({"first", QStringLiteral("bad-\uFFFD(")}));
        QCOMPARE(chatLines("79"), QStringList{"last"});
        QCOMPARE(conversations(), (QMap<QString, QString>{{"77", "2|first"}, {"79", "1|last"}}));
    }

    // An answer that never ends fails at the request time-out, on the clock, and the poll goes on at
    // its next tick: ticks are skipped only while it lasts.
    void anEndlessPollGivesWayAtItsTimeOut()
    {
        MessageRequest &poll = *MessageRequest::sharedInstance();
        m_server.setReply(kPoll, FakeReply::trickle());
        const int asked = m_server.requestCount(kPoll);
        poll.setModel(true);
        QTRY_COMPARE(m_server.requestCount(kPoll), asked + 1);
        m_server.setReply(kPoll, envelope({message("77", "after the time-out")}));

        Clock::advance(HttpRequest::kDefaultTimeoutMs - 1);
        QVERIFY(poll.isPollInFlight());
        QCOMPARE(m_server.requestCount(kPoll), asked + 1);
        Clock::advance(1);
        QVERIFY(!poll.isPollInFlight());
        Clock::advance(MessageRequest::kChatIntervalMs);
        QTRY_COMPARE(m_server.requestCount(kPoll), asked + 2);
        QTRY_VERIFY(!poll.isPollInFlight());
        QCOMPARE(chatLines("77"), QStringList{"after the time-out"});
        poll.setModel(false);
        QTRY_VERIFY(!poll.isPollInFlight());
    }

    // A reply that is not a success files nothing and reports nothing; the next tick polls again.
    void badRepliesFileNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("badges");
        QTest::addColumn<bool>("logged");
        const QJsonArray lines{message("77", "never filed")};
        QTest::newRow("status 1") << FakeReply::envelope(lines, 1) << 0 << false;
        QTest::newRow("not JSON") << FakeReply::json(QByteArray("<html>busy</html>")) << 0 << true;
        QTest::newRow("a JSON list") << FakeReply::json(QByteArray("[1, 2]")) << 0 << true;
        QTest::newRow("HTTP 500") << FakeReply::httpStatus(500) << 0 << false;
        QTest::newRow("connection dropped") << FakeReply::dropped() << 0 << false;
        // A success without a list: nothing to file, but the tabs are still told.
        QTest::newRow("result an object") << FakeReply::envelope(QJsonObject{{"id", "m-1"}}) << 1 << true;
    }

    void badRepliesFileNothing()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, badges);
        QFETCH(bool, logged);
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^message poll")));
        poll(reply);
        QCOMPARE(storeCount(), 0);
        QVERIFY(conversations().isEmpty());
        QCOMPARE(m_badges, badges);
        QCOMPARE(reports(), badges ? QList<QStringList>{QStringList()} : QList<QStringList>());

        m_server.setReply(kPoll, envelope({message("77", "next tick")}));
        const int asked = m_server.requestCount(kPoll);
        Clock::advance(MessageRequest::kNormalIntervalMs);
        QTRY_COMPARE(m_server.requestCount(kPoll), asked + 1);
        QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
        QCOMPARE(chatLines("77"), QStringList{"next tick"});
    }

    // A store that cannot take a poll's messages (busy in another program past the time-out, a folder
    // made read-only, a full disk) keeps them and files them at the first tick after the fault ends;
    // one found unusable at start (other columns, a damaged page, an unknown format) is set aside and
    // the messages go into a new one; with no folder at all they live in memory for the run, and the
    // messages tab says so. Either way no message is lost, no line filed twice, no count raised twice,
    // and what is kept is filed for the user it came for, whoever signs in meanwhile.
    void aStoreFaultLosesNoMessage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("anotherUserMeanwhile");
        QTest::newRow("conversations busy") << "busy" << false;
        QTest::newRow("conversations busy while another user signs in") << "busy" << true;
        QTest::newRow("the folder read-only") << "read-only" << false;
        QTest::newRow("the disk full") << "full" << false;
        QTest::newRow("tables of other columns") << "columns" << false;
        QTest::newRow("a damaged table page") << "damaged page" << false;
        QTest::newRow("an unknown schema format") << "format" << false;
        QTest::newRow("no folder for the stores") << "no folder" << false;
    }

    void aStoreFaultLosesNoMessage()
    {
        QFETCH(QString, fault);
        QFETCH(bool, anotherUserMeanwhile);
        RowStores stores;
        const QString folder = stores.folder();
        const QString messages = stores.path("message.sqlite");
        const QString lines = stores.path("chat.sqlite");
        MessageDB &conversationStore = *MessageDB::sharedInstance();
        ChatDB &lineStore = *ChatDB::sharedInstance();
        QCOMPARE(conversationStore.keptCount() + lineStore.keptCount(), 0);
        LocalStore::takeNotice();

        // Faults found at start: the stores as the next start finds them.
        const bool atStart = fault == "columns" || fault == "damaged page" || fault == "format" || fault == "no folder";
        if (fault == "columns") {
            QVERIFY(QFile::remove(messages) && QFile::remove(lines));
            QVERIFY(StoreBench::runSql(messages, "CREATE TABLE message (id TEXT, body TEXT)"));
            QVERIFY(StoreBench::runSql(lines, "CREATE TABLE chat (id TEXT, text TEXT)"));
        } else if (fault == "damaged page" || fault == "format") {
            // Pages of another user's conversations.
            QVERIFY(StoreBench::runSql(messages, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                 "WHERE i < 300) INSERT INTO message (id, userId, friendId, newMessage, "
                                                 "msgType) SELECT i, '2048', i, hex(randomblob(150)), 1 FROM n"));
            if (fault == "damaged page")
                StoreBench::overwrite(messages, 3 * 4096, QByteArray(200, '\xAB'));
            else
                StoreBench::overwrite(messages, 47, QByteArray(1, '\x09'));
        } else if (fault == "no folder") {
            QVERIFY(QDir().rename(folder, folder + QStringLiteral(".away")));
            StoreBench::writeFile(folder, "not a folder");
        }
        if (atStart) {
            conversationStore.load();
            lineStore.load();
        }

        // Faults that come while the program runs.
        if (fault == "busy") {
            QVERIFY(stores.lock(messages));
        } else if (fault == "read-only") {
            stores.makeReadOnly();
        } else if (fault == "full") {
            // No free page left, and few to be added: the conversations find none, the lines fill the
            // disk some way into the poll.
            conversationStore.execSql(QStringLiteral("VACUUM"));
            conversationStore.execSql(QStringLiteral("PRAGMA max_page_count = 1"));
            lineStore.execSql(QStringLiteral("VACUUM"));
            const int pages = StoreBench::column(lines, "PRAGMA page_count").value(0).toInt();
            lineStore.execSql(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 40));
        }

        // Two polls during the fault: the second waits behind the first.
        poll(envelope(firstPoll()));
        poll(envelope({message("77", "second")}));
        if (!atStart) {
            QCOMPARE(conversationStore.keptCount(), 2);
            QCOMPARE(lineStore.keptCount(), fault == "busy" ? 0 : 2);
        }

        if (anotherUserMeanwhile)
            StoreBench::signInAs(QStringLiteral("2048"));
        stores.endFaults();
        if (fault == "full") {
            conversationStore.execSql(QStringLiteral("PRAGMA max_page_count = 1073741823"));
            lineStore.execSql(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        }
        // The next tick files what was kept.
        m_server.setReply(kPoll, envelope({}));
        Clock::advance(MessageRequest::kNormalIntervalMs);
        QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
        QCOMPARE(conversationStore.keptCount(), 0);
        QCOMPARE(lineStore.keptCount(), 0);
        if (anotherUserMeanwhile) {
            QVERIFY(conversations().isEmpty());
            StoreBench::signInAs(QStringLiteral("1024"));
        }

        QStringList from77;
        QStringList from79;
        for (int i = 0; i < kFirstPollSize; ++i)
            (i % 2 ? from79 : from77).append(firstContent(i));
        QCOMPARE(chatLines("77"), from77 << QStringLiteral("second"));
        QCOMPARE(chatLines("79"), from79);
        QCOMPARE(lineCount(), kFirstPollSize + 1);
        QCOMPARE(conversations(), (QMap<QString, QString>{{"77", "101|second"}, {"79", "100|" + firstContent(1)}}));

        const bool inMemory = fault == "no folder";
        QCOMPARE(conversationStore.isInMemory(), inMemory);
        QCOMPARE(LocalStore::takeNotice(), inMemory ? LocalStore::Notice::InMemory
                                                    : atStart ? LocalStore::Notice::Remade : LocalStore::Notice::None);
        if (atStart && !inMemory)
            QVERIFY(QFileInfo::exists(messages + QStringLiteral(".bad")));
    }

private:
    static constexpr int kFirstPollSize = 200;
    // Each longer than a page, so that every row, a conversation's too, needs new pages.
    static QString firstContent(int i) { return QStringLiteral("first %1 ").arg(i) + QString(1500, QChar(u'长')); }
    // Two hundred lines, from two partners in turn.
    static QJsonArray firstPoll()
    {
        QJsonArray made;
        for (int i = 0; i < kFirstPollSize; ++i)
            made.append(message(i % 2 ? "79" : "77", firstContent(i)));
        return made;
    }
    static QString storePath(const char *name)
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kelvaro/")
               + QLatin1String(name);
    }

    static FakeReply envelope(const QJsonArray &result) { return FakeReply::envelope(result); }

    // The ids each report brought, report by report.
    QList<QStringList> reports() const
    {
        QList<QStringList> found;
        for (const QList<QVariant> &arguments : *m_arrivals) {
            QStringList ids;
            for (const InboxMessage &message : arguments.at(0).value<QList<InboxMessage>>())
                ids.append(message.id());
            found.append(ids);
        }
        return found;
    }

    // Every line filed, of any kind.
    static int storeCount() { return StoreBench::column(storePath("chat.sqlite"), "SELECT count(*) FROM chat").value(0).toInt(); }
    // The same, through the store: it may live in memory.
    static int lineCount()
    {
        int count = 0;
        for (const QString partner : {"77", "79"})
            count += int(ChatDB::sharedInstance()->queryFriendMessage(partner).size());
        return count;
    }

    void poll(const FakeReply &reply) { pollNow(m_server, reply); }

    TestHome m_home;
    FakeHttpServer m_server;
    PhoneWindow m_window;
    int m_badges = 0;
    std::unique_ptr<QSignalSpy> m_arrivals;
};


QTEST_MAIN(TestMessageRequest)
#include "tst_messagerequest.moc"
