/*
 * Checks how Session keeps the user info in UserDefaults. A single-field change must keep every
 * other value and its JSON type, and the record must read the same after UserDefaults reloads from
 * disk. Stored text that is not a JSON object must read as an empty record without disturbing the
 * separate login flag. init and cleanup delete the config folder and reload, so each test starts
 * from an empty store.
 */
#include "core/Session.h"

#include "platform/UserDefaults.h"
#include "support/TestHome.h"

#include <QDir>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneFieldChangeKeepsTheRest_data();
    void oneFieldChangeKeepsTheRest();
    void unreadableUserInfoReadsEmpty_data();
    void unreadableUserInfoReadsEmpty();

private:
    static QString configFolder();
    TestHome m_home;
};

QString TestSession::configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kelvaro");
}

void TestSession::initTestCase()
{
    QVERIFY(m_home.isValid());
}

void TestSession::init()
{
    QDir(configFolder()).removeRecursively();
    // Reloading after the deletion drops values the previous test left in memory.
    UserDefaults::instance().reload();
}

void TestSession::cleanup()
{
    QDir(configFolder()).removeRecursively();
}

void TestSession::oneFieldChangeKeepsTheRest_data()
{
    QTest::addColumn<QString>("field");

    QTest::newRow("picUrl") << QStringLiteral("picUrl");
    QTest::newRow("phone") << QStringLiteral("phone");
    QTest::newRow("privacy flag") << QStringLiteral("friendAuth");
    // A field absent from the stored record is added, while the rest are kept.
    QTest::newRow("new field") << QStringLiteral("signature");
}

void TestSession::oneFieldChangeKeepsTheRest()
{
    QFETCH(QString, field);

    // The record mixes text, an integer, a fraction, a nested object holding a null, and a
    // boolean, so the comparisons show none is turned into text or dropped on the round trip.
    const QJsonObject stored = QJsonDocument::fromJson(R"({"id":"u1","sessionId":"S-1","nickName":"小明",
        "picUrl":"a.png","phone":"13800000000","friendAuth":"1","studentNo":20240001,"score":2.5,
        "academy":{"academyName":"数学学院","tags":["x",null]},"verified":true})").object();
    Session::setUserInfo(Record(stored));
    QCOMPARE(Session::userInfo().toJson(), stored);

    Session::setUserInfoField(field, QStringLiteral("新值"));

    QJsonObject expected = stored;
    expected.insert(field, QStringLiteral("新值"));
    QCOMPARE(Session::userInfo().toJson(), expected);
    // The store holds text, and a later start reads the same.
    QVERIFY(UserDefaults::instance().text(SessionKeys::userInfo).startsWith(u'{'));
    // Reloading reads the file again, so the comparisons that follow check what reached the disk.
    UserDefaults::instance().reload();
    QCOMPARE(Session::userInfo().toJson(), expected);
    QCOMPARE(Session::userInfo().sessionId(), QStringLiteral("S-1"));
}

void TestSession::unreadableUserInfoReadsEmpty_data()
{
    QTest::addColumn<QJsonValue>("stored");

    QTest::newRow("not json") << QJsonValue(QStringLiteral("id=u1;sessionId=S"));
    QTest::newRow("json list") << QJsonValue(QStringLiteral(R"([{"id":"u1"}])"));
    QTest::newRow("truncated") << QJsonValue(QStringLiteral(R"({"id":"u1")"));
    QTest::newRow("empty text") << QJsonValue(QString());
    // A JSON object where text is expected counts as unreadable too.
    QTest::newRow("object instead of text") << QJsonValue(QJsonObject{{"id", "u1"}});
    QTest::newRow("number") << QJsonValue(5);
}

void TestSession::unreadableUserInfoReadsEmpty()
{
    QFETCH(QJsonValue, stored);

    // Written as another program version or a hand edit might have left it.
    QJsonObject file{{SessionKeys::userInfo, stored}, {SessionKeys::hasLogin, true}};
    // The file is written directly, bypassing UserDefaults, and reload then makes the store read
    // it.
    QDir().mkpath(configFolder());
    QFile out(UserDefaults::instance().filePath());
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(file).toJson());
    out.close();
    UserDefaults::instance().reload();

    const UserInfoRecord info = Session::userInfo();
    QVERIFY(info.isEmpty());
    QCOMPARE(info.id(), QString());
    QCOMPARE(info.sessionId(), QString());
    // The login flag is its own key and still reads true next to the unreadable user info.
    QVERIFY(Session::hasLogin());

    // A field written over an unreadable value starts a record of its own.
    Session::setUserInfoField("phone", "139");
    QCOMPARE(Session::userInfo().toJson(), QJsonObject({{"phone", "139"}}));
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
