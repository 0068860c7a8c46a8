/*
 * Checks that Md5::hexUpper hashes a string's UTF-8 bytes and returns the digest as 32 upper-case
 * hex digits, against fixed reference digests.
 */
#include "platform/Md5.h"

#include <QTest>

class TestMd5 : public QObject
{
    Q_OBJECT

private slots:
    void hexUpper_data();
    void hexUpper();
};

void TestMd5::hexUpper_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");

    // Reference digests from md5sum over the UTF-8 bytes.
    QTest::newRow("empty") << QString() << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("ascii") << "The quick brown fox jumps over the lazy dog"
                           << "9E107D9D372BB6826BD81D3542A419D6";
    // Non-ASCII text is hashed as its UTF-8 bytes, so any other encoding would give a different
    // digest.
    QTest::newRow("chinese, hashed as utf-8") << "签到" << "C9DA9B5920DE32B2FA5E9D06F35EBF90";
    QTest::newRow("url") << "http://example.org/第三章.pdf" << "0FF77A0638C602541533C08E9380B7DE";
}

void TestMd5::hexUpper()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);

    QCOMPARE(Md5::hexUpper(text), digest);
}

QTEST_GUILESS_MAIN(TestMd5)
#include "tst_md5.moc"
