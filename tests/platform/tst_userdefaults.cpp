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
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kelvaro");
}

QString storePath()
{
    return configFolder() + QStringLiteral("/defaults.json");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject storedObject()
{
    return QJsonDocument::fromJson(fileBytes(storePath())).object();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

mode_t fileMode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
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

private:
    TestHome m_home;
};

void TestUserDefaults::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(configFolder().startsWith(m_home.path()));
}

void TestUserDefaults::init()
{
    QDir(configFolder()).removeRecursively();
    UserDefaults::instance().reload();
}

void TestUserDefaults::cleanup()
{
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
    QVERIFY(!QFile::exists(storePath()));
    defaults.setText("hasLogin", "0");
    QCOMPARE(storedObject().value("hasLogin"), QJsonValue("0"));
}

void TestUserDefaults::fileIsOwnerOnly()
{
    // Even with a permissive umask the session must not become readable by others.
    const mode_t oldMask = ::umask(0);
    UserDefaults::instance().setText("userInfo", R"({"sessionId":"s"})");
    ::umask(oldMask);
    QCOMPARE(fileMode(storePath()), mode_t(0600));

    // A store left world-readable by something else is tightened by the next write.
    writeFile(storePath(), R"({"teacher":true})");
    QVERIFY(QFile::setPermissions(storePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                   | QFile::ReadOther));
    UserDefaults::instance().reload();
    UserDefaults::instance().setFlag("hasLogin", true);
    QCOMPARE(fileMode(storePath()), mode_t(0600));
    QCOMPARE(storedObject(), QJsonObject({{"teacher", true}, {"hasLogin", true}}));
}

void TestUserDefaults::readsBackWhatWasWritten()
{
    UserDefaults &defaults = UserDefaults::instance();
    QVERIFY(!defaults.flag("hasLogin"));
    QVERIFY(!defaults.contains("hasLogin"));
    QCOMPARE(defaults.text("userInfo"), QString());
    QVERIFY(defaults.record("school").isEmpty());

    Record school;
    school.set("schoolId", "12");
    defaults.setFlag("teacher", true);
    defaults.setText("messageBadgeNum", "3");
    defaults.setRecord("school", school);
    defaults.reload();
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
    QCOMPARE(defaults.text("n"), QStringLiteral("7"));
    QVERIFY(!defaults.contains("teacher"));
}

void TestUserDefaults::unreadableFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("not json") << QByteArray("hasLogin = yes\n");
    QTest::newRow("json list") << QByteArray(R"([{"hasLogin":true}])");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("truncated object") << QByteArray(R"({"hasLogin":true,"userInfo":")");
    QTest::newRow("json scalar") << QByteArray("true");
    // A folder in the file's place: marked by content "/", which it holds as a file.
    QTest::newRow("a folder") << QByteArray("/");
}

// Set aside and said once: the load's notice is taken once, then no more.
void TestUserDefaults::unreadableFileIsSetAside()
{
    QFETCH(QByteArray, content);
    const QString aside = storePath() + QStringLiteral(".bad");
    const bool folder = content == "/";

    if (folder)
        writeFile(storePath() + QStringLiteral("/inside"), content);
    else
        writeFile(storePath(), content);
    UserDefaults &defaults = UserDefaults::instance();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved aside")));
    defaults.reload();

    QVERIFY(!defaults.contains("hasLogin"));
    QVERIFY(!defaults.flag("hasLogin"));
    QVERIFY(!QFile::exists(storePath()));
    QVERIFY(QFile::exists(aside));
    QCOMPARE(fileBytes(folder ? aside + QStringLiteral("/inside") : aside), content);
    QVERIFY(defaults.takeUnreadableNotice());
    QVERIFY(!defaults.takeUnreadableNotice());

    // Starting fresh writes a new store and leaves the set-aside copy as it was.
    defaults.setFlag("teacher", true);
    QCOMPARE(storedObject(), QJsonObject({{"teacher", true}}));
    QCOMPARE(fileBytes(folder ? aside + QStringLiteral("/inside") : aside), content);
}

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
