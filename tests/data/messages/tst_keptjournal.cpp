#include "data/messages/ChatDB.h"
#include "data/messages/KeptJournal.h"
#include "data/messages/MessageDB.h"
#include "data/messages/StoreBench.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestHome.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using StoreBench::contents;
using StoreBench::listed;
using StoreBench::message;
using StoreBench::OtherProgramLock;

QByteArray line(const QJsonObject &entry)
{
    return QJsonDocument(entry).toJson(QJsonDocument::Compact);
}

// A journal entry of one message from the partner to user 1024, as a program of ours writes it.
QJsonObject arrivedEntry(const QString &id, const QString &from, const QString &content,
                         const QString &date = "20261213 09:00:00")
{
    KeptWrite write = MessageDB::arrived({message(from, content, date)}, false);
    write.owner = QStringLiteral("1024");
    write.id = id;
    return write.toJson();
}

// A line of the journal the stores share, as a poll writes one: a message from the partner to user
// 1024 for both stores.
QByteArray togetherLine(const QString &from, const QString &content)
{
    const QList<InboxMessage> reply{message(from, content)};
    QJsonArray entries;
    for (KeptWrite write : {ChatDB::lines(reply), MessageDB::arrived(reply, false)}) {
        write.owner = QStringLiteral("1024");
        write.id = from + u'-' + QString::number(entries.size());
        write.store = write.kind == KeptWrite::Kind::Lines ? QStringLiteral("chat.sqlite") : QStringLiteral("message.sqlite");
        entries.append(write.toJson());
    }
    return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}

// The stores a journal line's entries name, in order.
QStringList storesNamed(const QByteArray &line)
{
    QStringList named;
    for (const QJsonValue &entry : QJsonDocument::fromJson(line).array())
        named.append(entry.toObject().value(QStringLiteral("store")).toString());
    return named;
}

QList<QByteArray> linesOf(const QString &path)
{
    QList<QByteArray> lines = StoreBench::readFile(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Another program of ours in the middle of a change of the journal at path: its lock held for as long as
// this lives.
class JournalHeld
{
public:
    explicit JournalHeld(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
    }
    ~JournalHeld()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    JournalHeld(const JournalHeld &) = delete;
    JournalHeld &operator=(const JournalHeld &) = delete;
    bool isHeld() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

} // namespace

// The journal of the writes a store keeps: on disk as soon as a write is kept, left when it lands, shared
// by two programs on one profile without either losing the other's writes, and read only when it is a
// sound file of this user's.
class TestKeptJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.db.debug=false"));
    }

    void init()
    {
        StoreBench::signInAs(1024);
        m_dir = StoreBench::storeFolder(m_home.path());
        const QString cacheFolder = QFileInfo(inCache()).path();
        QDir().mkpath(cacheFolder);
        ReadOnlyFolder::handOver(cacheFolder);
        QFile::remove(inCache());
    }

    // A kept write is in the journal when write() returns, before anything shows it; whichever start
    // lands it next (this program's next try, or the next start after a crash) lands it once, and the
    // journal goes.
    void aKeptWriteIsOnDiskUntilItLands_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("place");
        QTest::newRow("another program's lock: beside the store") << "lock" << "beside";
        QTest::newRow("a read-only folder: in the cache folder") << "read-only" << "cache";
        QTest::newRow("the journal beside held by another program: in the cache folder") << "journal held" << "cache";
    }

    void aKeptWriteIsOnDiskUntilItLands()
    {
        QFETCH(QString, fault);
        QFETCH(QString, place);
        const QString journal = place == "beside" ? beside() : inCache();
        auto running = std::make_unique<MessageDB>(path());
        running->write(MessageDB::arrived({message("77", "landed")}, false));
        ReadOnlyFolder::handOver(path());
        {
            std::unique_ptr<OtherProgramLock> lock;
            std::unique_ptr<ReadOnlyFolder> readOnly;
            std::unique_ptr<JournalHeld> held;
            if (fault == "read-only") {
                readOnly = std::make_unique<ReadOnlyFolder>(folder());
            } else {
                lock = std::make_unique<OtherProgramLock>(path());
                QVERIFY(lock->isHeld());
            }
            if (fault == "journal held") {
                held = std::make_unique<JournalHeld>(beside());
                QVERIFY(held->isHeld());
            }
            QVERIFY(!running->write(MessageDB::arrived({message("77", "kept one")}, false)));
            QCOMPARE(linesOf(journal).size(), 1);
            QVERIFY(!running->write(MessageDB::arrived({message("77", "kept two")}, false)));
            QCOMPARE(linesOf(journal).size(), 2);
            // Private messages: the journal is its owner's alone.
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(journal).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0600));
        }
        ReadOnlyFolder::takeBack(journal);
        if (fault == "journal held")
            QVERIFY(QFile::remove(beside()));

        // The program ends with no last pass (a crash): the next start files both, once.
        const QStringList expected{"77|3|kept two"};
        {
            MessageDB next(path());
            QCOMPARE(next.keptCount(), 0);
            QCOMPARE(listed(next), expected);
            QVERIFY(!LocalStore::hasJournal(path()));
        }
        // Had the program lived on, its own next try lands nothing twice.
        QVERIFY(running->retryKept());
        QCOMPARE(listed(*running), expected);
    }

    // Two programs on one profile keep writes in the same journal: neither replaces what the other
    // wrote, and each write lands once whichever of them, or the next start, lands it.
    void twoProgramsOnOneProfileKeepEachOthersWrites_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::newRow("both quit during the lock") << "both quit";
        QTest::newRow("the first lands while the second keeps") << "first lands";
        QTest::newRow("the second starts while the first keeps, then lands both") << "second reads";
    }

    void twoProgramsOnOneProfileKeepEachOthersWrites()
    {
        QFETCH(QString, flow);
        auto first = std::make_unique<MessageDB>(path());
        ReadOnlyFolder::handOver(path());
        std::unique_ptr<MessageDB> second;
        if (flow != "second reads")
            second = std::make_unique<MessageDB>(path());
        OtherProgramLock lock(path());
        QVERIFY(lock.isHeld());
        QVERIFY(!first->write(MessageDB::arrived({message("77", "from the first", "20261213 09:00:00")}, false)));
        if (!second)
            second = std::make_unique<MessageDB>(path());
        QVERIFY(!second->write(MessageDB::arrived({message("78", "from the second", "20261213 10:00:00")}, false)));
        QCOMPARE(linesOf(beside()).size(), 2);

        if (flow == "first lands") {
            lock.release();
            QVERIFY(first->retryKept());
            // Only its own entry has gone.
            QCOMPARE(linesOf(beside()).size(), 1);
        } else if (flow == "second reads") {
            QCOMPARE(second->keptCount(), 2);
            lock.release();
            QVERIFY(second->retryKept());
            QVERIFY(first->retryKept());
            QVERIFY(!LocalStore::hasJournal(path()));
        }
        first->keepAtQuit(0);
        second->keepAtQuit(0);
        first.reset();
        second.reset();
        lock.release();

        MessageDB next(path());
        QCOMPARE(listed(next), QStringList({"78|1|from the second", "77|1|from the first"}));
        QVERIFY(!LocalStore::hasJournal(path()));
    }

    // What lies at the journal's name and is not a regular file of this user's is neither read (it
    // would file another user's words as this user's, or hold the start up) nor written through; the
    // writes go to the cache folder and it stays as it was.
    void aJournalNotOursIsNeitherReadNorWritten_data()
    {
        QTest::addColumn<QString>("thing");
        QTest::newRow("a link to a journal elsewhere") << "link";
        QTest::newRow("another user's journal") << "another user's";
        QTest::newRow("a FIFO") << "fifo";
    }

    void aJournalNotOursIsNeitherReadNorWritten()
    {
        QFETCH(QString, thing);
        if (thing == "another user's" && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        { MessageDB made(path()); }
        ReadOnlyFolder::handOver(path());
        const QByteArray planted = line(arrivedEntry("planted", "99", "not this user's")) + '\n';
        const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
        if (thing == "link") {
            StoreBench::writeFile(elsewhere, planted);
            QVERIFY(QFile::link(elsewhere, beside()));
        } else if (thing == "another user's") {
            StoreBench::writeFile(beside(), planted);
            ReadOnlyFolder::handOver(beside());
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(beside()).constData(), 0600), 0);
        }
        const auto unchanged = [&] {
            if (thing == "link")
                return QFileInfo(beside()).isSymLink() && StoreBench::readFile(elsewhere) == planted;
            if (thing == "another user's")
                return StoreBench::readFile(beside()) == planted;
            struct stat info {};
            return ::lstat(QFile::encodeName(beside()).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
        };

        MessageDB store(path());
        QVERIFY(listed(store).isEmpty());
        {
            OtherProgramLock lock(path());
            QVERIFY(!store.write(MessageDB::arrived({message("77", "kept")}, false)));
            QCOMPARE(linesOf(inCache()).size(), 1);
            QVERIFY(unchanged());
        }
        QVERIFY(store.retryKept());
        QCOMPARE(listed(store), QStringList{"77|1|kept"});
        QVERIFY(!QFileInfo::exists(inCache()));
        QVERIFY(unchanged());
    }

    // A journal with no entry that can be read is set aside as a damaged store is, byte for byte and
    // never removed, and not read again at the next start: it files nothing, and a nameless
    // conversation least of all.
    void aJournalWithNoReadableEntryIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a line that is not JSON") << QByteArray("{\"id\": \"x\", \"kind\": arrived\n");
        QTest::newRow("one long line") << QByteArray(4 * 1024 * 1024, 'x');
        QJsonObject nameless = arrivedEntry("nameless", "77", "whose?");
        nameless.insert(QStringLiteral("owner"), QString());
        QTest::newRow("an entry that names no owner") << line(nameless) + '\n';
        QTest::newRow("an entry cut short") << line(arrivedEntry("cut", "77", "cut short")).left(40);
    }

    void aJournalWithNoReadableEntryIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        StoreBench::writeFile(beside(), bytes);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has no readable entry; it is kept as")));
        {
            MessageDB store(path());
            QVERIFY(listed(store).isEmpty());
        }
        QVERIFY(!QFileInfo::exists(beside()));
        QCOMPARE(StoreBench::readFile(beside() + QStringLiteral(".bad")), bytes);

        QTest::failOnWarning(QRegularExpression(QStringLiteral("readable|skipped")));
        MessageDB next(path());
        QVERIFY(listed(next).isEmpty());
        QCOMPARE(StoreBench::readFile(beside() + QStringLiteral(".bad")), bytes);
        QVERIFY(!QFileInfo::exists(beside() + QStringLiteral(".bad.2")));
        QCOMPARE(StoreBench::column(path(), "SELECT count(*) FROM message"), QStringList{"0"});
    }

    // An entry is filed only when it names its id, its owner and a kind, with what that kind carries in
    // the types written; any other is dropped, the sound entries beside it are filed, and the dropped
    // line stays in the journal as it was, to be set aside with it.
    void onlyEntriesNamingTheirOwnerAndKindAreFiled_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        const QJsonObject arrived = arrivedEntry("bad", "77", "bad");
        const auto with = [](QJsonObject entry, const QString &key, const QJsonValue &value) {
            entry.insert(key, value);
            return entry;
        };
        const auto carrying = [&with](const QJsonObject &entry, const QString &key, const QJsonValue &value) {
            QJsonObject data = entry.value(QStringLiteral("data")).toObject();
            if (value.isUndefined())
                data.remove(key);
            else
                data.insert(key, value);
            return with(entry, QStringLiteral("data"), data);
        };
        QJsonObject noOwner = arrived;
        noOwner.remove(QStringLiteral("owner"));
        QJsonObject noId = arrived;
        noId.remove(QStringLiteral("id"));
        const QJsonObject clear{{"id", "bad"}, {"kind", "clear"}, {"owner", "1024"}, {"data", QJsonObject{{"partner", "77"}}}};
        const QJsonObject accept = with(with(clear, "kind", "accept"), "data",
                                        QJsonObject{{"partner", "77"}, {"time", "20261213 09:00:00"}});
        QTest::newRow("no owner") << noOwner;
        QTest::newRow("an empty owner") << with(arrived, "owner", "");
        QTest::newRow("an owner that is a number") << with(arrived, "owner", 1024);
        QTest::newRow("no id") << noId;
        QTest::newRow("an unknown kind") << with(arrived, "kind", "merge");
        QTest::newRow("a kind that is a number") << with(arrived, "kind", 2);
        QTest::newRow("data that is a list") << with(arrived, "data", QJsonArray{1});
        QTest::newRow("messages that are a text") << carrying(arrived, "messages", "77");
        QTest::newRow("a message that is a number") << carrying(arrived, "messages", QJsonArray{5});
        QTest::newRow("no open-chat flag") << carrying(arrived, "chatOpen", QJsonValue::Undefined);
        QTest::newRow("lines that are texts") << with(with(arrived, "kind", "lines"), "data",
                                                      QJsonObject{{"lines", QJsonArray{"a line"}}});
        QTest::newRow("a sent row that is a text") << with(with(arrived, "kind", "sent"), "data",
                                                           QJsonObject{{"row", "77"}});
        QTest::newRow("a partner that is a number") << carrying(clear, "partner", 77);
        QTest::newRow("an empty partner") << carrying(clear, "partner", "");
        QTest::newRow("an accept with no time") << carrying(accept, "time", QJsonValue::Undefined);
    }

    void onlyEntriesNamingTheirOwnerAndKindAreFiled()
    {
        QFETCH(QJsonObject, entry);
        // The bad entry first: a conversation row it made would be the one the sound entry updates.
        const QByteArray bad = line(entry);
        StoreBench::writeFile(beside(), bad + '\n' + line(arrivedEntry("sound", "77", "sound")) + '\n');
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^1 unreadable entries skipped")));
        {
            MessageDB store(path());
            QCOMPARE(listed(store), QStringList{"77|1|sound"});
        }
        QCOMPARE(StoreBench::column(path(), "SELECT userId FROM message"), QStringList{"1024"});
        QCOMPARE(linesOf(beside()), QList<QByteArray>{bad});

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has no readable entry")));
        MessageDB next(path());
        QCOMPARE(listed(next), QStringList{"77|1|sound"});
        QCOMPARE(linesOf(beside() + QStringLiteral(".bad")), QList<QByteArray>{bad});
    }

    // A line cut short by a power cut half-way through an append costs only itself: the next entry
    // starts on a line of its own, and every sound entry is filed.
    void aLineCutShortCostsOnlyItself()
    {
        { MessageDB made(path()); }
        const QByteArray cut = line(arrivedEntry("cut", "79", "cut short")).left(50);
        StoreBench::writeFile(beside(), line(arrivedEntry("before", "77", "before the cut")) + '\n' + cut);
        {
            // Busy at this start: what the journal holds stays kept, and more is kept behind it.
            OtherProgramLock lock(path());
            QVERIFY(lock.isHeld());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^1 unreadable entries skipped")));
            MessageDB store(path());
            QCOMPARE(store.keptCount(), 1);
            QVERIFY(!store.write(MessageDB::arrived({message("78", "after the cut", "20261213 10:00:00")}, false)));
            const QList<QByteArray> lines = linesOf(beside());
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines.at(1), cut);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^1 unreadable entries skipped")));
        MessageDB next(path());
        QCOMPARE(listed(next), QStringList({"78|1|after the cut", "77|1|before the cut"}));
        QCOMPARE(linesOf(beside()), QList<QByteArray>{cut});
    }

    // A reply's writes to the two stores are on disk together, on one line, before either store is
    // tried, and each leaves the line once it lands. Whatever ends the program after that, the next
    // start files what had not landed, once, and nothing twice.
    void writesMadeTogetherAreOnDiskBeforeEitherIsTried_data()
    {
        QTest::addColumn<QString>("busy");
        QTest::newRow("both stores take them") << QString();
        QTest::newRow("the conversations busy") << "message.sqlite";
        QTest::newRow("the lines busy") << "chat.sqlite";
    }

    void writesMadeTogetherAreOnDiskBeforeEitherIsTried()
    {
        QFETCH(QString, busy);
        auto conversations = std::make_unique<MessageDB>(path());
        auto lines = std::make_unique<ChatDB>(linesPath());
        const QList<InboxMessage> reply{message("77", "one"), message("77", "two", "20261213 09:01:00")};
        // The journal's lines and the stores' counts (of those that can be read) when the writes are
        // journaled.
        QList<QByteArray> journaled;
        QStringList countsThen;
        KeptJournal::watchSteps([&](KeptJournal::Step step) {
            if (step != KeptJournal::Step::Journaled)
                return;
            journaled = linesOf(together());
            countsThen = StoreBench::column(linesPath(), "SELECT count(*) FROM chat")
                         + StoreBench::column(path(), "SELECT count(*) FROM message");
        });
        bool landed = false;
        {
            std::unique_ptr<OtherProgramLock> lock;
            if (!busy.isEmpty()) {
                lock = std::make_unique<OtherProgramLock>(folder() + u'/' + busy);
                QVERIFY(lock->isHeld());
            }
            landed = LocalStore::writeTogether(
                    {{lines.get(), ChatDB::lines(reply)}, {conversations.get(), MessageDB::arrived(reply, false)}});
        }
        KeptJournal::watchSteps({});
        QCOMPARE(landed, busy.isEmpty());
        QCOMPARE(journaled.size(), 1);
        QCOMPARE(storesNamed(journaled.first()), QStringList({"chat.sqlite", "message.sqlite"}));
        QCOMPARE(countsThen, QStringList(busy.isEmpty() ? 2 : 1, QStringLiteral("0")));
        if (busy.isEmpty()) {
            // Emptied, the journal stays for the next reply: no folder to sync then.
            QVERIFY(QFileInfo::exists(together()));
            QCOMPARE(QFileInfo(together()).size(), 0);
            QVERIFY(!LocalStore::hasJournal(path()) && !LocalStore::hasJournal(linesPath()));
        } else {
            const QList<QByteArray> left = linesOf(together());
            QCOMPARE(left.size(), 1);
            QCOMPARE(storesNamed(left.first()), QStringList{busy});
        }

        // The program ends with no last pass (a crash): the next start files what was kept, once.
        const QStringList expectedRows{"77|2|one"};
        const QStringList expectedLines{"one", "two"};
        {
            MessageDB nextConversations(path());
            ChatDB nextLines(linesPath());
            QCOMPARE(listed(nextConversations), expectedRows);
            QCOMPARE(contents(nextLines, "77"), expectedLines);
        }
        QVERIFY(!LocalStore::hasJournal(path()));
        // Had the program lived on, its own next try files nothing twice.
        QVERIFY(conversations->retryKept() && lines->retryKept());
        QCOMPARE(listed(*conversations), expectedRows);
        QCOMPARE(contents(*lines, "77"), expectedLines);
    }

    // A store's kept writes land in the order they were made, those kept in its own journal and those
    // written together with the other store's alike, in this run and at the next start: a conversation
    // read after a reply stays read, one read before it counts the reply.
    void keptWritesLandInTheOrderMade_data()
    {
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<QString>("expected");
        QTest::newRow("read, then a reply") << true << "77|1|new";
        QTest::newRow("a reply, then read") << false << "77|0|new";
    }

    void keptWritesLandInTheOrderMade()
    {
        QFETCH(bool, readFirst);
        QFETCH(QString, expected);
        {
            MessageDB conversations(path());
            ChatDB lines(linesPath());
            conversations.write(MessageDB::arrived({message("77", "old")}, false));
            QCOMPARE(listed(conversations), QStringList{"77|1|old"});
            OtherProgramLock lock(path());
            QVERIFY(lock.isHeld());
            const QList<InboxMessage> reply{message("77", "new", "20261213 10:00:00")};
            if (readFirst)
                conversations.updateFriendCountClear(QStringLiteral("77"));
            QVERIFY(!LocalStore::writeTogether(
                    {{&lines, ChatDB::lines(reply)}, {&conversations, MessageDB::arrived(reply, false)}}));
            if (!readFirst)
                conversations.updateFriendCountClear(QStringLiteral("77"));
            QCOMPARE(conversations.keptCount(), 2);
            QCOMPARE(listed(conversations), QStringList{expected});
        }
        // The program ended with no last pass (a crash).
        MessageDB next(path());
        QCOMPARE(listed(next), QStringList{expected});
        QVERIFY(!LocalStore::hasJournal(path()));
    }

    // Entries written together are filed all or none: a line of them cut short (a crash part-way
    // through the append) files neither, nor does one with an entry that names no store, which each
    // store would file as its own. The sound line beside it is filed, and the bad one stays as it was.
    void writesMadeTogetherAreReadWholeOrNotAtAll_data()
    {
        QTest::addColumn<QByteArray>("bad");
        const QByteArray whole = togetherLine("79", "never half");
        QTest::newRow("a line cut short") << whole.left(whole.size() - 40);
        QJsonArray nameless = QJsonDocument::fromJson(whole).array();
        QJsonObject first = nameless.at(0).toObject();
        first.remove(QStringLiteral("store"));
        nameless.replace(0, first);
        QTest::newRow("an entry naming no store") << QJsonDocument(nameless).toJson(QJsonDocument::Compact);
    }

    void writesMadeTogetherAreReadWholeOrNotAtAll()
    {
        QFETCH(QByteArray, bad);
        {
            MessageDB made(path());
            ChatDB madeLines(linesPath());
        }
        StoreBench::writeFile(together(), togetherLine("77", "sound") + '\n' + bad + '\n');
        // Read by each store.
        for (int store = 0; store < 2; ++store)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable entries skipped")));
        {
            MessageDB conversations(path());
            ChatDB lines(linesPath());
            QCOMPARE(listed(conversations), QStringList{"77|1|sound"});
            QCOMPARE(contents(lines, "77"), QStringList{"sound"});
            QVERIFY(contents(lines, "79").isEmpty());
        }
        QCOMPARE(linesOf(together()), QList<QByteArray>{bad});
    }

private:
    QString folder() const { return m_dir->filePath(QStringLiteral("kelvaro")); }
    QString path() const { return folder() + QStringLiteral("/message.sqlite"); }
    QString linesPath() const { return folder() + QStringLiteral("/chat.sqlite"); }
    // The journal the two stores share.
    QString together() const { return KeptJournal::beside(LocalStore::togetherPath(path())); }
    QString beside() const { return KeptJournal::beside(path()); }
    QString inCache() const { return KeptJournal::inCache(path()); }

    TestHome m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestKeptJournal)
#include "tst_keptjournal.moc"
