/*
 * Checks that the FileCache singleton keeps every key's file directly inside its folder, with a
 * file name of at most 255 bytes, and never gives two keys one file, using keys that could climb
 * out of the folder, clash after encoding or not fit a file name. init and cleanup both wipe the
 * whole generic cache location, so each case starts and ends with an empty folder.
 * keyStaysInsideFolder runs the write, read, rewrite and remove cycle once per key;
 * distinctKeysNeverShareAFile writes all keys together and reads each back.
 */
#include "platform/FileCache.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace {

// Keys that try to leave the folder, collide after encoding, or do not fit a file name.
QList<QPair<QString, QString>> awkwardKeys()
{
    // 500 characters is far past the 255-byte name limit checked later; the next key differs only
    // in its last character, so a mapping that cuts long keys short would send both to one file.
    const QString longKey = QString(500, u'x');
    return {
        {"climbs out", "../../x"},
        {"slash", "a/b"},
        {"encoded slash", "a%2Fb"},
        {"dot dot", ".."},
        {"dot", "."},
        {"empty", ""},
        {"letter k", "k"},
        {"nul inside", QString::fromUtf16(u"a\0b", 3)},
        {"without nul", "ab"},
        {"long", longKey},
        {"long, last char differs", QString(longKey).replace(499, 1, u'y')},
        {"chinese", "第三章 讲义.pdf"},
        {"url", "http://example.org/files/a.pdf?x=1&y=2"},
        {"backslash", "a\\b"},
        {"question mark", "a?"},
        {"lone surrogate", QString(u'a') + QChar(0xD800)},
        {"other lone surrogate", QString(u'a') + QChar(0xDC00)},
    };
}

} // namespace

class TestFileCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keyStaysInsideFolder_data();
    void keyStaysInsideFolder();
    void distinctKeysNeverShareAFile();

private:
    TestHome m_home;
};

void TestFileCache::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(FileCache::instance().folder().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/kelvaro/")));
}

void TestFileCache::init()
{
    // Removing the whole generic cache location, not just the folder, is what lets the
    // parent-folder check expect nothing but "Cache".
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).removeRecursively();
}

void TestFileCache::cleanup()
{
    // Running init again keeps anything a case wrote from reaching the next one.
    init();
}

void TestFileCache::keyStaysInsideFolder_data()
{
    QTest::addColumn<QString>("key");
    for (const auto &[name, key] : awkwardKeys())
        QTest::newRow(name.toUtf8().constData()) << key;
}

void TestFileCache::keyStaysInsideFolder()
{
    QFETCH(QString, key);
    FileCache &cache = FileCache::instance();
    const QByteArray bytes = "content of " + key.toUtf8();

    // The folder was just wiped, so a key not yet written must be absent and read back empty.
    QVERIFY(!cache.has(key));
    QVERIFY(cache.read(key).isEmpty());
    QVERIFY(cache.write(key, bytes));
    QVERIFY(cache.has(key));
    QCOMPARE(cache.read(key), bytes);

    const QFileInfo file(cache.pathForKey(key));
    QVERIFY(file.isFile());
    // Canonical paths are compared, so a key like "../../x" that resolved through ".." would show
    // as a different directory.
    QCOMPARE(QFileInfo(file.absolutePath()).canonicalFilePath(), QDir(cache.folder()).canonicalPath());
    QVERIFY(file.fileName().toUtf8().size() <= 255);
    // Exactly one entry, hidden ones included, so keys such as "." or "" cannot leave a dotfile or
    // a second file beside the expected one.
    QCOMPARE(QDir(cache.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{file.fileName()});
    // Nothing was made beside the folder or above it.
    QCOMPARE(QDir(cache.folder() + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Cache")});

    // Rewriting replaces the content instead of adding to it.
    QVERIFY(cache.write(key, "v2"));
    // "v2" is shorter than the first content, so bytes left over from an append or an untruncated
    // file would fail this comparison.
    QCOMPARE(cache.read(key), QByteArray("v2"));

    cache.remove(key);
    QVERIFY(!cache.has(key));
    QVERIFY(cache.read(key).isEmpty());
    // remove must delete the file itself, not only make has() false.
    QVERIFY(QDir(cache.folder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestFileCache::distinctKeysNeverShareAFile()
{
    FileCache &cache = FileCache::instance();
    const auto keys = awkwardKeys();
    QSet<QString> paths;
    for (const auto &[name, key] : keys) {
        // Paths are collected before writing; a smaller set means two keys share a path, e.g.
        // "a/b" and "a%2Fb", or the key with a NUL and "ab".
        paths.insert(cache.pathForKey(key));
        QVERIFY2(cache.write(key, name.toUtf8()), qPrintable(name));
    }
    QCOMPARE(paths.size(), keys.size());
    for (const auto &[name, key] : keys)
        QCOMPARE(cache.read(key), name.toUtf8());
    // Counting the files on disk also catches two different path strings that name the same file.
    QCOMPARE(QDir(cache.folder()).entryList(QDir::Files | QDir::Hidden).size(), keys.size());
}

QTEST_GUILESS_MAIN(TestFileCache)
#include "tst_filecache.moc"
