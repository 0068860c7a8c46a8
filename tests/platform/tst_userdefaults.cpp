/*
 * Tests the UserDefaults singleton's JSON store under a temporary home from TestHome. The tests
 * cover when it writes, the file mode it leaves, how values read back, how it treats a store it
 * cannot read, and how it reports one it cannot write. Each test starts with the config folder
 * deleted and the singleton reloaded, so no test sees another's values. The helpers read the file
 * from disk and compare it as a JSON object, apart from what UserDefaults reports.
 */
#include "platform/UserDefaults.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {

QString configFolder()
{
    // Must lie under the test home; initTestCase checks this before any test deletes the folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kelvaro");
}

QString storePath()
{
    return configFolder() + QStringLiteral("/defaults.json");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unopenable file reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject storedObject()
{
    // Unparseable or non-object JSON gives an empty object, the same as a missing file.
    return QJsonDocument::fromJson(fileBytes(storePath())).object();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders first. anUnwritableStoreIsSaid relies on this to put a plain
    // file where the config folder would be.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A short write records a failure for the calling test.
    QCOMPARE(file.write(bytes), bytes.size());
}

mode_t fileMode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // Keeps only the permission bits, so 0600 compares directly. A failed stat returns 0, which no
    // expected mode matches.
    return info.st_mode & 07777;
}

} // namespace

class TestUserDefaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesFileAfterEveryChange();
    void fileIsOwnerOnly();
    void readsBackWhatWasWritten();
    void unreadableFileIsSetAside_data();
    void unreadableFileIsSetAside();
    void anUnwritableStoreIsSaid();

private:
    TestHome m_home;
};

void TestUserDefaults::initTestCase()
{
    QVERIFY(m_home.isValid());
    // cleanup deletes this folder recursively, so it must be inside the temporary home.
    QVERIFY(configFolder().startsWith(m_home.path()));
}

void TestUserDefaults::init()
{
    // Clears anything in the folder before reload, so the singleton starts each test from an empty
    // store.
    cleanup();
    UserDefaults::instance().reload();
}

void TestUserDefaults::cleanup()
{
    // The config path may hold a plain file (anUnwritableStoreIsSaid puts one there) or a folder.
    // remove handles the first, removeRecursively the second, and each does nothing for the other
    // kind.
    QFile::remove(configFolder());
    QDir(configFolder()).removeRecursively();
}

void TestUserDefaults::writesFileAfterEveryChange()
{
    UserDefaults &defaults = UserDefaults::instance();
    QCOMPARE(defaults.filePath(), storePath());
    QVERIFY(!QFile::exists(storePath()));
    // Nothing to remove: nothing is written either.
    defaults.remove("absent");
    QVERIFY(!QFile::exists(storePath()));

    defaults.setFlag("hasLogin", true);
    QCOMPARE(storedObject(), QJsonObject({{"hasLogin", true}}));

    defaults.setText("latitude", "30.123456");
    QCOMPARE(storedObject(), QJsonObject({{"hasLogin", true}, {"latitude", "30.123456"}}));

    Record school;
    school.set("schoolName", "示例大学");
    // The stored school object must hold only schoolName, so this call must leave nothing that
    // gets written.
    school.record("unused");
    defaults.setRecord("school", school);
    QCOMPARE(storedObject().value("school").toObject(), QJsonObject({{"schoolName", "示例大学"}}));

    defaults.setFlag("hasLogin", false);
    QCOMPARE(storedObject().value("hasLogin"), QJsonValue(false));

    defaults.remove("latitude");
    QCOMPARE(storedObject(),
             QJsonObject({{"hasLogin", false}, {"school", QJsonObject{{"schoolName", "示例大学"}}}}));

    // A value set to what it already holds writes nothing (a poll sets one flag for every message).
    QVERIFY(QFile::remove(storePath()));
    defaults.setFlag("hasLogin", false);
    defaults.setRecord("school", school);
    // Neither call changed a value, so the deleted file must stay deleted.
    QVERIFY(!QFile::exists(storePath()));
    // Same key with a different type: the string "0" is a change from false and is written.
    defaults.setText("hasLogin", "0");
    QCOMPARE(storedObject().value("hasLogin"), QJsonValue("0"));
}

void TestUserDefaults::fileIsOwnerOnly()
{
    // Even with a permissive umask the session must not become readable by others.
    const mode_t oldMask = ::umask(0);
    // Written under umask 0, so a file mode taken from the umask alone would be wide open; the
    // 0600 must come from the store's own writing.
    UserDefaults::instance().setText("userInfo", R"({"sessionId":"s"})");
    ::umask(oldMask);
    QCOMPARE(fileMode(storePath()), mode_t(0600));

    // A store left world-readable by something else is tightened by the next write.
    writeFile(storePath(), R"({"teacher":true})");
    QVERIFY(QFile::setPermissions(storePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                   | QFile::ReadOther));
    // reload picks up the externally written key, so the next write keeps it alongside hasLogin.
    UserDefaults::instance().reload();
    UserDefaults::instance().setFlag("hasLogin", true);
    QCOMPARE(fileMode(storePath()), mode_t(0600));
    QCOMPARE(storedObject(), QJsonObject({{"teacher", true}, {"hasLogin", true}}));
}

void TestUserDefaults::readsBackWhatWasWritten()
{
    UserDefaults &defaults = UserDefaults::instance();
    // On an empty store, an absent flag reads false, text reads empty and a record reads empty.
    QVERIFY(!defaults.flag("hasLogin"));
    QVERIFY(!defaults.contains("hasLogin"));
    QCOMPARE(defaults.text("userInfo"), QString());
    QVERIFY(defaults.record("school").isEmpty());

    Record school;
    school.set("schoolId", "12");
    defaults.setFlag("teacher", true);
    defaults.setText("messageBadgeNum", "3");
    defaults.setRecord("school", school);
    // Reloading from disk proves the values came through the file and not from memory.
    defaults.reload();
    // A clean load raises no unreadable notice.
    QVERIFY(!defaults.takeUnreadableNotice());
    QVERIFY(defaults.flag("teacher"));
    QCOMPARE(defaults.text("messageBadgeNum"), QStringLiteral("3"));
    QCOMPARE(defaults.record("school").text("schoolId"), QStringLiteral("12"));

    // The stored record is a copy: changing what was read does not change the store.
    defaults.record("school").set("schoolId", "99");
    QCOMPARE(defaults.record("school").text("schoolId"), QStringLiteral("12"));

    // A file written elsewhere is read with the record readers' rules for flags.
    writeFile(storePath(), R"({"a":"YES","b":0,"c":"1","d":"no","e":true,"n":7})");
    defaults.reload();
    QVERIFY(defaults.flag("a"));
    QVERIFY(!defaults.flag("b"));
    QVERIFY(defaults.flag("c"));
    QVERIFY(!defaults.flag("d"));
    QVERIFY(defaults.flag("e"));
    // A JSON number read as text gives its decimal form.
    QCOMPARE(defaults.text("n"), QStringLiteral("7"));
    // reload replaces the whole in-memory state, so teacher from before is gone.
    QVERIFY(!defaults.contains("teacher"));
}

void TestUserDefaults::unreadableFileIsSetAside_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("not json") << "file" << QByteArray("hasLogin = yes\n");
    QTest::newRow("json list") << "file" << QByteArray(R"([{"hasLogin":true}])");
    QTest::newRow("empty file") << "file" << QByteArray();
    QTest::newRow("truncated object") << "file" << QByteArray(R"({"hasLogin":true,"userInfo":")");
    QTest::newRow("json scalar") << "file" << QByteArray("true");
    // The padding alone is kMaxFileBytes long, so the file exceeds the limit even though its JSON
    // is valid.
    QTest::newRow("larger than any store") << "file"
                                           << QByteArray(R"({"hasLogin":true,"pad":")")
                                                  .append(QByteArray(UserDefaults::kMaxFileBytes, 'x'))
                                                  .append(R"("})");
    // What is not a file is never opened: a FIFO would hold up the start until someone wrote to it, and
    // a device would be read without end.
    QTest::newRow("a folder") << "folder" << QByteArray("inside");
    QTest::newRow("a FIFO") << "fifo" << QByteArray();
    QTest::newRow("a link to an endless device") << "device" << QByteArray();
}

// Set aside and said once: the load's notice is taken once, then no more.
void TestUserDefaults::unreadableFileIsSetAside()
{
    QFETCH(QString, made);
    QFETCH(QByteArray, content);
    // The unreadable store is expected to be renamed to this .bad path beside it.
    const QString aside = storePath() + QStringLiteral(".bad");
    if (made == "folder") {
        writeFile(storePath() + QStringLiteral("/inside"), content);
    } else if (made == "fifo") {
        QDir().mkpath(configFolder());
        // A FIFO in place of the store; the test would hang at reload if the store opened it for
        // reading.
        QCOMPARE(::mkfifo(QFile::encodeName(storePath()).constData(), 0600), 0);
    } else if (made == "device") {
        QDir().mkpath(configFolder());
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), storePath()));
    } else {
        writeFile(storePath(), content);
    }
    UserDefaults &defaults = UserDefaults::instance();
    // Every row must warn about moving the store aside, and the test fails if no such warning
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved aside")));
    defaults.reload();

    QVERIFY(!defaults.contains("hasLogin"));
    QVERIFY(!defaults.flag("hasLogin"));
    // isSymLink is checked as well because exists follows links, so a dangling link left at the
    // store path would still read as absent.
    QVERIFY(!QFileInfo::exists(storePath()) && !QFileInfo(storePath()).isSymLink());
    // Each kind is checked its own way: folder by its inner file, FIFO by existing without being a
    // regular file, device link by its unchanged target, plain file by its bytes.
    const auto asideAsItWas = [&] {
        if (made == "folder")
            return fileBytes(aside + QStringLiteral("/inside")) == content;
        if (made == "fifo")
            return QFileInfo(aside).exists() && !QFileInfo(aside).isFile();
        if (made == "device")
            return QFileInfo(aside).symLinkTarget() == QStringLiteral("/dev/zero");
        return fileBytes(aside) == content;
    };
    QVERIFY(asideAsItWas());
    QVERIFY(defaults.takeUnreadableNotice());
    // The first take consumes the notice.
    QVERIFY(!defaults.takeUnreadableNotice());

    // Starting fresh writes a new store and leaves the set-aside copy as it was.
    defaults.setFlag("teacher", true);
    // The new store holds only the new key; nothing from the unreadable file carries over.
    QCOMPARE(storedObject(), QJsonObject({{"teacher", true}}));
    QVERIFY(asideAsItWas());
}

// What cannot be written lives for the run, and the store says so until a write lands.
void TestUserDefaults::anUnwritableStoreIsSaid()
{
    UserDefaults &defaults = UserDefaults::instance();
    // A store with nothing written yet counts as saved.
    QVERIFY(defaults.isSaved());
    // A file where the folder should be: nothing can be written under it.
    QVERIFY(QDir(configFolder()).removeRecursively());
    writeFile(configFolder(), "not a folder");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write the user defaults")));
    defaults.setFlag("hasLogin", true);
    QVERIFY(!defaults.isSaved());
    // The value stays in memory even though saving it failed.
    QVERIFY(defaults.flag("hasLogin"));

    QVERIFY(QFile::remove(configFolder()));
    // With the blocking file gone, this write creates the folder and saves every held value, the
    // one that failed earlier included.
    defaults.setText("latitude", "30.000000");
    QVERIFY(defaults.isSaved());
    QCOMPARE(storedObject(), QJsonObject({{"hasLogin", true}, {"latitude", "30.000000"}}));
}

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
