/*
 * Checks the chat-line store against one SQLite file in a temporary folder that lasts the whole
 * run. Before each test, user 1024 is signed in and the chat table is emptied, so every test
 * starts empty. Tests build messages with the local helper, file them with insert, read a
 * partner's conversation back with queryFriendMessage and compare the contents. Some checks read
 * the file directly through StoreBench to see rows the store's own queries would hide.
 */
#include "data/messages/ChatDB.h"
#include "data/messages/StoreBench.h"
#include "support/TestHome.h"

#include <QFileInfo>
#include <QTest>

namespace {

// The id is "m-" plus the first 20 characters of content, so two messages with the same text share
// an id; the conversation test files "a later" twice this way. An empty to leaves receiveId unset,
// which the store reads as sent to the signed-in user.
InboxMessage message(const QString &from, const QString &to, const QString &content, int kind = 1,
                     const QString &date = QStringLiteral("20261213 09:00:00"))
{
    InboxMessage made;
    made.set("id", "m-" + content.left(20));
    made.set("sendDate", date);
    made.set("msgType", kind);
    made.set("contentType", 1);
    made.set("content", content);
    made.set("sendUserId", from);
    made.set("sendUserName", "user " + from);
    made.set("sendUserPic", "http://pics/" + from + ".png");
    if (!to.isEmpty())
        made.set("receiveId", to);
    return made;
}

// Keeps the order the store returned, so each comparison checks order as well as membership.
QStringList contents(const QList<ChatLine> &lines)
{
    QStringList found;
    for (const ChatLine &line : lines)
        found.append(line.content());
    return found;
}

} // namespace

// The chat-line store: every message filed, a conversation read back as the lines between the user and
// one partner, in the order they were sent.
class TestChatDB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    // The file path is the same for every test, so rows and triggers left by an earlier test would
    // still be there; the DELETE clears the rows. Signing in again undoes a test that failed while
    // signed in as someone else.
    void init()
    {
        StoreBench::signInAs(1024);
        m_store = std::make_unique<ChatDB>(m_dir.filePath(QStringLiteral("chat.sqlite")));
        m_store->execSql(QStringLiteral("DELETE FROM chat"));
    }

    void theFileKeepsItsFormat()
    {
        // Checks the shared instance, not m_store, because only it lives at the standard data
        // location.
        QVERIFY(ChatDB::sharedInstance()->isOpen());
        const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/kelvaro/chat.sqlite");
        // 0x0077 masks every group and other permission bit, so the file must be open to its owner
        // alone.
        QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(StoreBench::schemaOf(path, QStringLiteral("chat")),
                 QStringLiteral("CREATE TABLE chat (id TEXT, sendDate TEXT, msgType INTEGER, contentType INTEGER, "
                                "content TEXT, sendUserId TEXT, sendUserName TEXT, sendUserPic TEXT, userId TEXT, "
                                "marking INTEGER, groupId TEXT, groupName TEXT, groupPicUrl TEXT, isIssueGroup TEXT)"));
    }

    // A line reads back as thirteen texts; one without a receiver was sent to the signed-in user, and
    // numeric ids compare in their text form.
    void aLineReadsBackAsText()
    {
        InboxMessage received = message(QStringLiteral("77"), QString(), QStringLiteral("hi"));
        // Replaces the text id with the number 77, and the query by "77" must still find it.
        received.setValue("sendUserId", 77);
        received.set("groupId", "g-1");
        m_store->insert(received);
        const QList<ChatLine> lines = m_store->queryFriendMessage(QStringLiteral("77"));
        QCOMPARE(lines.size(), 1);
        // userId is filled with the signed-in user because the message named no receiver. The
        // schema's isIssueGroup column is not among the thirteen keys.
        QCOMPARE(lines.first().toJson(),
                 QJsonObject({{"id", "m-hi"}, {"sendDate", "20261213 09:00:00"}, {"msgType", "1"}, {"contentType", "1"},
                              {"content", "hi"}, {"sendUserId", "77"}, {"sendUserName", "user 77"},
                              {"sendUserPic", "http://pics/77.png"}, {"userId", "1024"}, {"marking", "1"},
                              {"groupId", "g-1"}, {"groupName", ""}, {"groupPicUrl", ""}}));
    }

    void awkwardTextsComeBackUnchanged_data()
    {
        QTest::addColumn<QString>("content");
        for (const auto &[name, text] : StoreBench::awkwardTexts())
            QTest::newRow(name) << text;
    }

    void awkwardTextsComeBackUnchanged()
    {
        QFETCH(QString, content);
        // The awkward text is also the sender id, so it is tested as a query key as well as
        // content.
        m_store->insert(message(content, QStringLiteral("1024"), content));
        QCOMPARE(contents(m_store->queryFriendMessage(content)), QStringList{content});
        // Exactly one row shows the text neither failed the insert nor added extra rows.
        QCOMPARE(StoreBench::column(m_dir.filePath(QStringLiteral("chat.sqlite")), "SELECT count(*) FROM chat"),
                 QStringList{"1"});
    }

    // A conversation is what the partner sent me and what I sent the partner: chat lines only, the
    // oldest first, lines of one second in the order they were filed, twice if delivered twice.
    void aConversationIsTheLinesBetweenTwoPeople()
    {
        const QString a = QStringLiteral("77");
        const QString b = QStringLiteral("78");
        m_store->insert(message(a, "1024", "a later", 1, "20261213 09:05:00"));
        m_store->insert(message(a, "1024", "a first", 1, "20261213 09:00:00"));
        m_store->insert(message("1024", a, "me to a", 1, "20261213 09:00:00"));
        m_store->insert(message(b, "1024", "b same second", 1, "20261213 09:00:00"));
        m_store->insert(message("1024", b, "me to b", 1, "20261213 09:00:00"));
        m_store->insert(message(a, "1024", "a asks to be friends", 2, "20261213 09:01:00"));
        m_store->insert(message(a, "2048", "a to someone else", 1, "20261213 09:02:00"));
        m_store->insert(message(a, "1024", "a later", 1, "20261213 09:05:00"));
        // Traced: the kind-2 line and the line to 2048 drop out. "a first" and "me to a" share
        // 09:00:00 and keep the order they were filed, and both 09:05 copies of "a later" come
        // last.
        QCOMPARE(contents(m_store->queryFriendMessage(a)), QStringList({"a first", "me to a", "a later", "a later"}));
        QCOMPARE(contents(m_store->queryFriendMessage(b)), QStringList({"b same second", "me to b"}));

        // Deleting a conversation takes both directions and every kind, and nothing of anyone else.
        ConversationRow conversation;
        conversation.set("friendId", a);
        m_store->deleteFriendMessage(conversation);
        QVERIFY(m_store->queryFriendMessage(a).isEmpty());
        QCOMPARE(contents(m_store->queryFriendMessage(b)), QStringList({"b same second", "me to b"}));
        // rowid order shows a's line to 2048 survives, since it is not part of the conversation
        // with 1024.
        QCOMPARE(StoreBench::column(m_dir.filePath(QStringLiteral("chat.sqlite")), "SELECT content FROM chat ORDER BY rowid"),
                 QStringList({"b same second", "me to b", "a to someone else"}));
    }

    // Another user on the same device has other conversations with the same partner.
    void ownersNeverSeeEachOther()
    {
        m_store->insert(message("77", QString(), "to 1024"));
        StoreBench::signInAs(QStringLiteral("2048"));
        QVERIFY(m_store->queryFriendMessage(QStringLiteral("77")).isEmpty());
        m_store->insert(message("77", QString(), "to 2048"));
        QCOMPARE(contents(m_store->queryFriendMessage(QStringLiteral("77"))), QStringList{"to 2048"});
        StoreBench::signInAs(1024);
        QCOMPARE(contents(m_store->queryFriendMessage(QStringLiteral("77"))), QStringList{"to 1024"});
    }

    // A statement that fails inside a batch is logged and the batch's other lines stay filed.
    void aFailedLineLeavesTheOthers()
    {
        // The trigger aborts only the insert whose content is 'bad', so one statement in the batch
        // fails.
        m_store->execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON chat WHEN NEW.content = 'bad' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^数据库操作数据失败! refused")));
        {
            // The batch lasts until this scope closes, so all three inserts run inside it.
            const LocalStore::Batch batch(*m_store);
            for (const char *content : {"one", "bad", "two"})
                m_store->insert(message("77", QString(), QString::fromLatin1(content)));
        }
        // Dropped because the next test reopens the same file and would otherwise inherit the
        // trigger.
        m_store->execSql(QStringLiteral("DROP TRIGGER refuse"));
        QCOMPARE(contents(m_store->queryFriendMessage(QStringLiteral("77"))), QStringList({"one", "two"}));
    }

private:
    TestHome m_home;
    // A member, so the folder and its chat.sqlite last across every test.
    QTemporaryDir m_dir;
    std::unique_ptr<ChatDB> m_store;
};

QTEST_GUILESS_MAIN(TestChatDB)
#include "tst_chatdb.moc"
