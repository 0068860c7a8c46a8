/*
 * Checks where Settings takes each value from: the matching environment variable first, then a
 * key=value line in the config folder's settings file, then a built-in default. Values are
 * trimmed, the central URL always ends in a slash, and the SMS key must be exactly 32 upper-case
 * hex digits or nothing comes back. init clears every variable and deletes the config folder
 * before each test, and cleanup does it again, so no row sees another row's settings. configure is
 * the one way tests set a source, and it appends to the file.
 */
#include "platform/Settings.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {
// Every variable any row sets must be listed here, or init would leave it set and its value would
// win over the next row's file.
const char *const kVariables[] = {"KELVARO_CENTRAL_URL", "KELVARO_DOWNLOAD_URL", "KELVARO_SMS_SIGN_KEY"};
const QString kDefaultCentral = QStringLiteral("http://127.0.0.1:18080/central/");
// Holds 32 upper-case hex digits; the bad-key rows are made from it by cutting, lengthening,
// lower-casing or replacing one character.
const QString kValidKey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
}

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void centralUrl_data();
    void centralUrl();
    void environmentBeatsFileBeatsDefault();
    void smsSignKey_data();
    void smsSignKey();
    void onlyARegularFileIsRead_data();
    void onlyARegularFileIsRead();

private:
    // A null value leaves the variable unset or the line out of the file.
    static void configure(const char *variable, const QString &environment, const QString &confKey,
                          const QString &confValue);
    // Its isValid() is checked in initTestCase before any test touches the config folder.
    TestHome m_home;
};

void TestSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Pins the folder under the writable generic config location, which is the folder that init
    // deletes outright.
    QCOMPARE(Settings::configFolder(),
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kelvaro"));
}

void TestSettings::init()
{
    for (const char *variable : kVariables)
        qunsetenv(variable);
    // configure appends, so without this removal a previous row's lines would still be read.
    QDir(Settings::configFolder()).removeRecursively();
}

void TestSettings::cleanup()
{
    // Runs the same reset after the last test, so it leaves no variable set and no file behind.
    init();
}

void TestSettings::configure(const char *variable, const QString &environment, const QString &confKey,
                             const QString &confValue)
{
    // Only a null string leaves the variable unset; "" is empty but not null, so the "empty
    // environment" row really sets the variable to an empty value.
    if (!environment.isNull())
        qputenv(variable, environment.toUtf8());
    if (!confValue.isNull()) {
        QDir().mkpath(Settings::configFolder());
        QFile conf(Settings::configFolder() + QStringLiteral("/kelvaro.conf"));
        // Append lets a test call configure several times and build up one file, as
        // environmentBeatsFileBeatsDefault does.
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Append));
        conf.write((confKey + QStringLiteral("=") + confValue + QStringLiteral("\n")).toUtf8());
    }
}

void TestSettings::centralUrl_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QString>("expected");

    // A default-constructed QString is null, which configure reads as "leave this source unset".
    const QString unset;
    QTest::newRow("nothing set") << unset << unset << kDefaultCentral;
    QTest::newRow("file, slash added") << unset << "http://c.example/central" << "http://c.example/central/";
    QTest::newRow("file, slash kept") << unset << "http://c.example/central/" << "http://c.example/central/";
    // The comma comes back inside the value, so the value is not split at commas.
    QTest::newRow("file value with comma") << unset << "http://c.example/a,b" << "http://c.example/a,b/";
    QTest::newRow("environment beats file") << "http://e.example/api" << "http://c.example/" << "http://e.example/api/";
    // Blanks and the tab are trimmed first; the trimmed value already ends in '/', so no second
    // slash is added.
    QTest::newRow("blanks around") << "  http://e.example/api/ \t" << unset << "http://e.example/api/";
    QTest::newRow("empty environment") << "" << unset << kDefaultCentral;
    // Three spaces trim to nothing and give the default, just as no line at all does.
    QTest::newRow("blank file value") << unset << "   " << kDefaultCentral;
}

void TestSettings::centralUrl()
{
    QFETCH(QString, environment);
    QFETCH(QString, conf);
    QFETCH(QString, expected);

    configure("KELVARO_CENTRAL_URL", environment, "central_url", conf);
    QCOMPARE(Settings::centralUrl(), expected);
}

void TestSettings::environmentBeatsFileBeatsDefault()
{
    // The download URL has no default, so it comes back empty; value() with the short name returns
    // the caller's fallback instead.
    QCOMPARE(Settings::downloadUrl(), QString());
    QCOMPARE(Settings::value("DOWNLOAD_URL", "fallback"), QStringLiteral("fallback"));

    // Another setting in the file does not stand in for this one.
    configure("KELVARO_DOWNLOAD_URL", QString(), "binding_url", "http://b.example/");
    QCOMPARE(Settings::downloadUrl(), QString());

    // This appends a second line, so the file now holds binding_url and download_url, and both are
    // read back below.
    configure("KELVARO_DOWNLOAD_URL", QString(), "download_url", "http://d.example/file");
    QCOMPARE(Settings::downloadUrl(), QStringLiteral("http://d.example/file"));
    QCOMPARE(Settings::bindingUrl(), QStringLiteral("http://b.example/"));

    // The file is left as it is; the environment value set here wins over the download_url line
    // added above.
    configure("KELVARO_DOWNLOAD_URL", "http://env.example/file", QString(), QString());
    QCOMPARE(Settings::downloadUrl(), QStringLiteral("http://env.example/file"));
    // value() with the short name reads the same source as downloadUrl(), including the
    // KELVARO_DOWNLOAD_URL variable.
    QCOMPARE(Settings::value("DOWNLOAD_URL", "fallback"), QStringLiteral("http://env.example/file"));
}

void TestSettings::smsSignKey_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QString>("expected");

    const QString unset;
    QTest::newRow("none") << unset << unset << QString();
    QTest::newRow("valid") << kValidKey << unset << kValidKey;
    // The surrounding space and newline are trimmed before the key is checked.
    QTest::newRow("valid, blanks around") << " " + kValidKey + "\n" << unset << kValidKey;
    QTest::newRow("valid from file") << unset << kValidKey << kValidKey;
    QTest::newRow("lower case") << kValidKey.toLower() << unset << QString();
    QTest::newRow("31 digits") << kValidKey.left(31) << unset << QString();
    QTest::newRow("33 digits") << kValidKey + "0" << unset << QString();
    QTest::newRow("not hex") << QString(kValidKey).replace(0, 1, u'G') << unset << QString();
    // A blank inside the key is not trimmed away, so the key fails the hex check.
    QTest::newRow("inner blank") << QString(kValidKey).replace(16, 1, u' ') << unset << QString();
    // An environment key that is set but invalid gives an empty result; it does not fall back to
    // the valid key in the file.
    QTest::newRow("bad environment hides good file") << "short" << kValidKey << QString();
}

void TestSettings::smsSignKey()
{
    QFETCH(QString, environment);
    QFETCH(QString, conf);
    QFETCH(QString, expected);

    configure("KELVARO_SMS_SIGN_KEY", environment, "sms_sign_key", conf);
    QCOMPARE(Settings::smsSignKey(), expected);
}

void TestSettings::onlyARegularFileIsRead_data()
{
    QTest::addColumn<QString>("made");
    // Opening a FIFO for reading blocks until something writes, so this row would hang if Settings
    // opened it.
    QTest::newRow("a FIFO nobody writes to") << "fifo";
    // The link points at a character device that never reaches end of file.
    QTest::newRow("a link to an endless device") << "device";
    // The valid central_url line comes first, yet the default is expected, so an oversized file is
    // ignored whole, not read up to some cap.
    QTest::newRow("larger than a settings file") << "large";
}

// A settings file that is not one is passed over at once, with the defaults in force.
void TestSettings::onlyARegularFileIsRead()
{
    QFETCH(QString, made);
    const QString conf = Settings::configFolder() + QStringLiteral("/kelvaro.conf");
    QDir().mkpath(Settings::configFolder());
    if (made == "fifo") {
        // mkfifo returns 0 on success; mode 0600 makes it readable by the owner.
        QCOMPARE(::mkfifo(QFile::encodeName(conf).constData(), 0600), 0);
    } else if (made == "device") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), conf));
    } else {
        // Writes a real setting first, then 2 * 1024 * 1024 = 2097152 '#' bytes after it.
        configure("KELVARO_CENTRAL_URL", QString(), "central_url", "http://c.example/central/");
        QFile file(conf);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray(2 * 1024 * 1024, '#'));
    }
    // Both the specific getter and the generic lookup must show that nothing was taken from the
    // file.
    QCOMPARE(Settings::centralUrl(), kDefaultCentral);
    QCOMPARE(Settings::value("DOWNLOAD_URL", "fallback"), QStringLiteral("fallback"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
