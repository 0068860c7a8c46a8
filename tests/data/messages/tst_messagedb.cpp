#include "data/messages/MessageDB.h"
#include "data/messages/StoreBench.h"
#include "platform/Clock.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestHome.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>


namespace {

const QString kPartner = QStringLiteral("77");

ConversationRow row(int kind, const QString &content = QStringLiteral("hello"), const QString &date = "20261213 09:00:00",
                    const QString &partner = kPartner)
{
    ConversationRow made;
    made.set("id", "m-" + content.left(20));
    made.set("sendId", partner);
    made.set("sendName", QStringLiteral("小红"));
    made.set("sendPic", "http://pics/77.png");
    made.set("unReadCount", "5");
    made.set("newMessage", content);
    made.set("sendDate", date);
    made.set("msgType", kind);
    made.set("contentType", "1");
    made.set("friendId", partner);
    made.set("friendName", QStringLiteral("小红"));
    return made;
}

QStringList kindsListed(MessageDB &store)
{
    QStringList kinds;
    for (const ConversationRow &listed : store.queryFriendMessage())
        kinds.append(listed.text("msgType"));
    return kinds;
}

} // namespace

// The conversation store: its table as stored files have it, the kind rules, and rows that belong to
// the user who signed in.
class TestMessageDB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        Clock::useManualClock(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 5)));
    }

    void init()
    {
        StoreBench::signInAs(1024);
        m_store = std::make_unique<MessageDB>(m_dir.filePath(QStringLiteral("message.sqlite")));
        m_store->execSql(QStringLiteral("DELETE FROM message"));
    }

    // The shared store lives in the documents folder, readable by its owner only, with the table that
    // earlier files have.
    void theFileKeepsItsFormat()
    {
        MessageDB *shared = MessageDB::sharedInstance();
        QVERIFY(shared->isOpen());
        const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/kelvaro/message.sqlite");
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(StoreBench::schemaOf(path, QStringLiteral("message")),
                 QStringLiteral("CREATE TABLE message (id TEXT, sendId TEXT, sendName TEXT, sendPic TEXT, "
                                "unReadCount TEXT, newMessage TEXT, sendDate TEXT, userId TEXT, friendId TEXT, "
                                "msgContentType TEXT, friendName TEXT, msgType INTEGER)"));
    }

    // Read back, every value is text; the owner comes from the session, never from the row.
    void aRowReadsBackAsText()
    {
        ConversationRow written = row(-2);
        written.set("userId", "999");
        written.setValue("friendId", 77); // a JSON number compares as "77"
        m_store->insert(written);
        const std::optional<ConversationRow> found = m_store->hasMessage(row(1));
        QVERIFY(found);
        QCOMPARE(found->toJson(), QJsonObject({{"id", "m-hello"}, {"sendId", "77"}, {"sendName", QStringLiteral("小红")},
                                               {"sendPic", "http://pics/77.png"}, {"unReadCount", "5"},
                                               {"newMessage", "hello"}, {"sendDate", "20261213 09:00:00"},
                                               {"userId", "1024"}, {"friendId", "77"}, {"msgContentType", "1"},
                                               {"friendName", QStringLiteral("小红")}, {"msgType", "-2"}}));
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
        m_store->insert(row(1, content, "20261213 09:00:00", content));
        const QList<ConversationRow> listed = m_store->queryFriendMessage();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().newMessage(), content);
        QCOMPARE(listed.first().friendId(), content);
        m_store->updateFriendCountClear(content);
        QCOMPARE(m_store->queryFriendMessage().first().text("unReadCount"), QStringLiteral("0"));
    }

    // Which stored kinds a lookup of a given kind finds.
    void lookupFollowsTheKindRules_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("given");
        QTest::addColumn<bool>("found");
        QTest::newRow("chat by chat") << 1 << 1 << true;
        QTest::newRow("chat not by kind 4") << 1 << 4 << false;
        QTest::newRow("kind 4 by kind 4") << 4 << 4 << true;
        QTest::newRow("kind 4 not by chat") << 4 << 1 << false;
        QTest::newRow("request by anything") << 2 << 1 << true;
        QTest::newRow("ignored request by anything") << -2 << 7 << true;
        QTest::newRow("kind 3 by anything") << 3 << 1 << true;
        QTest::newRow("kind -3 by anything") << -3 << 4 << true;
        QTest::newRow("kind 9 by kind 9") << 9 << 9 << true;
        QTest::newRow("kind 9 not by chat") << 9 << 1 << false;
        QTest::newRow("unknown kind by itself") << 7 << 7 << true;
        QTest::newRow("unknown kind not by chat") << 7 << 1 << false;
    }

    void lookupFollowsTheKindRules()
    {
        QFETCH(int, stored);
        QFETCH(int, given);
        QFETCH(bool, found);
        m_store->insert(row(stored));
        QCOMPARE(bool(m_store->hasMessage(row(given))), found);
        ConversationRow other = row(given);
        other.set("friendId", "78");
        QVERIFY(!m_store->hasMessage(other));
    }

    // Which kinds are listed, which counts a read clears, what accepting and ignoring do.
    void eachKindIsListedClearedAcceptedOrIgnored_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("countAfterClear");
        QTest::addColumn<int>("kindAfterAccept");
        QTest::addColumn<int>("kindAfterIgnore");
        QTest::newRow("chat") << 1 << true << "0" << 1 << 1;
        QTest::newRow("request") << 2 << true << "0" << 1 << -2;
        QTest::newRow("ignored request") << -2 << true << "5" << 1 << -2;
        QTest::newRow("kind 3") << 3 << true << "0" << 3 << 3;
        QTest::newRow("kind -3") << -3 << false << "5" << -3 << -3;
        QTest::newRow("kind 4") << 4 << true << "0" << 4 << 4;
        QTest::newRow("kind 9") << 9 << false << "5" << 9 << 9;
        QTest::newRow("unknown kind") << 7 << false << "5" << 7 << 7;
    }

    void eachKindIsListedClearedAcceptedOrIgnored()
    {
        QFETCH(int, stored);
        QFETCH(bool, listed);
        QFETCH(QString, countAfterClear);
        QFETCH(int, kindAfterAccept);
        QFETCH(int, kindAfterIgnore);
        m_store->insert(row(stored));
        QCOMPARE(m_store->queryFriendMessage().size(), listed ? 1 : 0);
        m_store->updateFriendCountClear(kPartner);
        QCOMPARE(m_store->hasMessage(row(stored))->text("unReadCount"), countAfterClear);

        m_store->execSql(QStringLiteral("DELETE FROM message"));
        m_store->insert(row(stored));
        m_store->acceptFriendRequest(kPartner);
        ConversationRow after = *m_store->hasMessage(row(kindAfterAccept));
        QCOMPARE(after.msgType(), kindAfterAccept);
        if (kindAfterAccept != stored) {
            QCOMPARE(after.newMessage(), MessageDB::kAcceptedText);
            QCOMPARE(after.text("unReadCount"), QStringLiteral("0"));
            QCOMPARE(after.sendDate(), QStringLiteral("20261213 10:30:05"));
            QCOMPARE(after.id(), QStringLiteral("m-hello"));
        } else {
            QCOMPARE(after.newMessage(), QStringLiteral("hello"));
        }

        m_store->execSql(QStringLiteral("DELETE FROM message"));
        m_store->insert(row(stored));
        m_store->ignoreFriendRequest(kPartner);
        after = *m_store->hasMessage(row(kindAfterIgnore));
        QCOMPARE(after.msgType(), kindAfterIgnore);
        QCOMPARE(after.sendDate(), stored == 2 ? QStringLiteral("20261213 10:30:05") : QStringLiteral("20261213 09:00:00"));
    }

    // Only the kinds a conversation can be rewritten to change anything; the rewrite covers every row
    // of the partner, the one a lookup by kind 1 would not find too.
    void anUpdateRewritesEveryRowOfThePartner_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<bool>("changes");
        for (int kind : {1, 2, 3, 4, 9})
            QTest::addRow("kind %d", kind) << kind << true;
        for (int kind : {-2, -3, 5, 6, 7})
            QTest::addRow("kind %d", kind) << kind << false;
    }

    void anUpdateRewritesEveryRowOfThePartner()
    {
        QFETCH(int, given);
        QFETCH(bool, changes);
        m_store->insert(row(1, "first"));
        // A kind-4 line from the same partner finds no kind-1 row: it makes a second conversation.
        QVERIFY(!m_store->hasMessage(row(4)));
        m_store->insert(row(4, "second"));
        ConversationRow other = row(1, "other partner", "20261213 08:00:00", "78");
        m_store->insert(other);

        ConversationRow next = row(given, "latest", "20261213 11:00:00");
        next.set("unReadCount", "9");
        next.set("id", "m-new");
        m_store->update(next);
        const QString path = m_dir.filePath(QStringLiteral("message.sqlite"));
        const char *partnerRows = "SELECT newMessage || '|' || msgType || '|' || unReadCount || '|' || id FROM message "
                                  "WHERE friendId = '77' ORDER BY rowid";
        const QString kind = QString::number(given);
        if (changes)
            QCOMPARE(StoreBench::column(path, partnerRows),
                     QStringList({"latest|" + kind + "|9|m-first", "latest|" + kind + "|9|m-second"}));
        else
            QCOMPARE(StoreBench::column(path, partnerRows), QStringList({"first|1|5|m-first", "second|4|5|m-second"}));

        m_store->deleteFriendMessage(row(1));
        QVERIFY(StoreBench::column(path, partnerRows).isEmpty());
        QCOMPARE(StoreBench::column(path, "SELECT newMessage FROM message"), QStringList{"other partner"});
    }

    // The newest conversation first; conversations of one second keep the order they were filed in.
    void theListIsNewestFirst()
    {
        m_store->insert(row(1, "old", "20261212 23:59:59", "1"));
        m_store->insert(row(1, "same second, first", "20261213 09:00:00", "2"));
        m_store->insert(row(2, "newest", "20261213 10:00:00", "3"));
        m_store->insert(row(1, "same second, second", "20261213 09:00:00", "4"));
        QStringList order;
        for (const ConversationRow &listed : m_store->queryFriendMessage())
            order.append(listed.newMessage());
        QCOMPARE(order, QStringList({"newest", "same second, first", "same second, second", "old"}));
        QCOMPARE(kindsListed(*m_store), QStringList({"2", "1", "1", "1"}));
    }

    // Users who share a device share the file, and each sees and changes only their own rows.
    void ownersNeverSeeEachOther()
    {
        m_store->insert(row(1, "for 1024"));
        StoreBench::signInAs(QStringLiteral("2048"));
        QVERIFY(m_store->queryFriendMessage().isEmpty());
        QVERIFY(!m_store->hasMessage(row(1)));
        m_store->insert(row(2, "for 2048"));
        m_store->updateFriendCountClear(kPartner);
        m_store->update(row(1, "rewritten by 2048"));
        m_store->deleteFriendMessage(row(1));
        QVERIFY(m_store->queryFriendMessage().isEmpty());

        StoreBench::signInAs(1024);
        const QList<ConversationRow> mine = m_store->queryFriendMessage();
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.first().newMessage(), QStringLiteral("for 1024"));
        QCOMPARE(mine.first().text("unReadCount"), QStringLiteral("5"));
    }

    // A store that cannot be opened, is not a regular file or is no sound store of ours would drop
    // every message: it is set aside, byte for byte, a new one is made and keeps the next message, and
    // the messages tab hears of it once. With no folder to make one in, the store lives in memory for
    // the run, and the tab hears that instead.
    void anUnusableStoreIsSetAsideAndMadeAnew_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<LocalStore::Notice>("notice");
        const LocalStore::Notice remade = LocalStore::Notice::Remade;
        QTest::newRow("random bytes") << QStringLiteral("random") << remade;
        QTest::newRow("a folder in its place") << QStringLiteral("folder") << remade;
        QTest::newRow("a FIFO in its place") << QStringLiteral("fifo") << remade;
        QTest::newRow("a link to an endless device") << QStringLiteral("device") << remade;
        QTest::newRow("a table of other columns") << QStringLiteral("columns") << remade;
        QTest::newRow("a damaged table page") << QStringLiteral("page") << remade;
        QTest::newRow("an unknown schema format") << QStringLiteral("format") << remade;
        QTest::newRow("the folder unusable") << QStringLiteral("no folder") << LocalStore::Notice::InMemory;
    }

    void anUnusableStoreIsSetAsideAndMadeAnew()
    {
        QFETCH(QString, damage);
        QFETCH(LocalStore::Notice, notice);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("message.sqlite"));
        if (damage == "random") {
            QByteArray bytes;
            for (int i = 0; i < 4096; ++i)
                bytes.append(char(QRandomGenerator::global()->bounded(256)));
            // Not even by chance the header of a database.
            bytes.replace(0, 6, "random");
            StoreBench::writeFile(path, bytes);
        } else if (damage == "folder") {
            StoreBench::writeFile(path + QStringLiteral("/inside"), "kept");
        } else if (damage == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (damage == "device") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (damage == "columns") {
            QVERIFY(StoreBench::runSql(path, "CREATE TABLE message (id TEXT, body TEXT); "
                                             "INSERT INTO message VALUES ('1', 'another program''s')"));
        } else if (damage == "page" || damage == "format") {
            {
                MessageDB sound(path);
                const LocalStore::Batch batch(sound);
                for (int i = 0; i < 200; ++i)
                    sound.insert(row(1, QString(200, QChar(u'a' + i % 26)), "20261213 09:00:00", QString::number(i)));
            }
            // A leaf of the table, past the schema and the table's root; or the schema format number.
            if (damage == "page")
                StoreBench::overwrite(path, 3 * 4096, QByteArray(200, '\xAB'));
            else
                StoreBench::overwrite(path, 47, QByteArray(1, '\x09'));
        } else {
            // The documents folder is a file: nothing can be made inside it.
            StoreBench::writeFile(dir.filePath(QStringLiteral("documents")), "a file");
            path = dir.filePath(QStringLiteral("documents/message.sqlite"));
        }
        const bool fileBefore = QFileInfo::exists(path) && QFileInfo(path).isFile();
        const QByteArray before = fileBefore ? StoreBench::readFile(path) : QByteArray();
        LocalStore::takeNotice();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^数据库打开失败")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(notice == LocalStore::Notice::Remade
                                                                  ? QStringLiteral("a new store made")
                                                                  : QStringLiteral("kept in memory")));
        MessageDB store(path);
        QVERIFY(store.isOpen());
        QCOMPARE(store.isInMemory(), notice == LocalStore::Notice::InMemory);
        QCOMPARE(LocalStore::takeNotice(), notice);
        QCOMPARE(LocalStore::takeNotice(), LocalStore::Notice::None);
        store.insert(row(1, QStringLiteral("the next message")));
        QCOMPARE(store.queryFriendMessage().size(), 1);
        QCOMPARE(store.queryFriendMessage().first().newMessage(), QStringLiteral("the next message"));

        const QString aside = path + QStringLiteral(".bad");
        if (damage == "folder")
            QCOMPARE(StoreBench::readFile(aside + QStringLiteral("/inside")), QByteArray("kept"));
        else if (damage == "fifo")
            QVERIFY(QFileInfo::exists(aside) && !QFileInfo(aside).isFile());
        else if (damage == "device")
            QCOMPARE(QFileInfo(aside).symLinkTarget(), QStringLiteral("/dev/zero"));
        else if (fileBefore)
            QCOMPARE(StoreBench::readFile(aside), before);
        if (notice == LocalStore::Notice::Remade)
            QCOMPARE(StoreBench::schemaOf(path, QStringLiteral("message")).left(20), QStringLiteral("CREATE TABLE message"));

        // A sound store opens as it is and says nothing.
        MessageDB again(m_dir.filePath(QStringLiteral("message.sqlite")));
        QCOMPARE(LocalStore::takeNotice(), LocalStore::Notice::None);
    }

    // A second store found unusable is set aside beside the first, which the student was told is
    // kept: neither is lost.
    void everyStoreSetAsideIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("message.sqlite"));
        const QByteArray first(4096, 'a');
        const QByteArray second(4096, 'b');
        for (const QByteArray &bytes : {first, second}) {
            StoreBench::writeFile(path, bytes);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^数据库打开失败")));
            MessageDB store(path);
            QCOMPARE(LocalStore::takeNotice(), LocalStore::Notice::Remade);
        }
        QCOMPARE(StoreBench::readFile(path + QStringLiteral(".bad")), first);
        QCOMPARE(StoreBench::readFile(path + QStringLiteral(".bad.2")), second);
    }

    // A large store is not read page by page at each start; damage a statement meets in it later is
    // checked for, and the store set aside and made anew, before the next write, which lands.
    void damageInALargeStoreIsFoundByItsStatements()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("message.sqlite"));
        {
            MessageDB sound(path);
            const LocalStore::Batch batch(sound);
            for (int i = 0; i < 4000; ++i)
                sound.insert(row(1, QString(1000, QChar(u'a' + i % 26)), "20261213 09:00:00", QString::number(i)));
        }
        QVERIFY(QFileInfo(path).size() > StoreFileCheck::kFullCheckBelowBytes);
        StoreBench::overwrite(path, 600 * 4096, QByteArray(4096, '\xAB'));
        LocalStore::takeNotice();
        MessageDB store(path);
        QCOMPARE(LocalStore::takeNotice(), LocalStore::Notice::None);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged|malformed")));
        store.queryFriendMessage();
        QVERIFY(store.write(MessageDB::sent(row(1, QStringLiteral("after the damage")))));
        QCOMPARE(LocalStore::takeNotice(), LocalStore::Notice::Remade);
        QCOMPARE(store.queryFriendMessage().size(), 1);
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".bad")));
    }

    // A sound store in a folder where nothing can be written (not even its journal) is read where it
    // lies, whatever its size: what it held shows, with this run's writes kept and listed over it, and
    // the file stays as it was until the folder takes writes again.
    void aStoreThatCannotBeWrittenIsReadWhereItLies()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("documents"));
        const QString path = folder + QStringLiteral("/message.sqlite");
        {
            MessageDB sound(path);
            sound.insert(row(1, QStringLiteral("from before"), "20261213 09:00:00", "77"));
        }
        ReadOnlyFolder::handOver(folder);
        ReadOnlyFolder::handOver(path);
        LocalStore::takeNotice();
        ReadOnlyFolder readOnly(folder);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written here")));
        MessageDB store(path);
        QVERIFY(!store.isInMemory());
        QCOMPARE(LocalStore::takeNotice(), LocalStore::Notice::None);
        QVERIFY(!store.write(MessageDB::sent(row(1, QStringLiteral("this run's"), "20261213 10:00:00", "78"))));
        QStringList shown;
        for (const ConversationRow &listed : store.queryFriendMessage())
            shown.append(listed.newMessage());
        QCOMPARE(shown, QStringList({"this run's", "from before"}));
        QCOMPARE(StoreBench::column(path, "SELECT newMessage FROM message"), QStringList{"from before"});
        readOnly.end();
        QVERIFY(store.retryKept());
        QCOMPARE(StoreBench::column(path, "SELECT newMessage FROM message ORDER BY rowid"),
                 QStringList({"from before", "this run's"}));
    }

private:
    TestHome m_home;
    QTemporaryDir m_dir;
    std::unique_ptr<MessageDB> m_store;
};

QTEST_GUILESS_MAIN(TestMessageDB)
#include "tst_messagedb.moc"
