/*
 * Checks firstLetterOfHanzi, which maps one UTF-16 unit to a lowercase letter for units from
 * 0x4E00 to 0x9FA5 and to '#' for anything else. Single characters, the two ends of the range and
 * their outside neighbours are checked row by row. A sweep over the whole range then checks that
 * every result is a letter an initial can take.
 */
#include "views/account/HanziInitials.h"

#include <QSet>
#include <QTest>

class TestHanziInitials : public QObject
{
    Q_OBJECT
private slots:
    void letterOfUnit_data();
    void letterOfUnit();
    void everyEntryIsAPinyinInitial();
};

void TestHanziInitials::letterOfUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<char>("letter");
    QTest::newRow("first entry 一") << 0x4E00 << 'y';
    QTest::newRow("last entry U+9FA5") << 0x9FA5 << 'y';
    QTest::newRow("丁") << 0x4E01 << 'd';
    QTest::newRow("七") << 0x4E03 << 'q';
    QTest::newRow("万") << 0x4E07 << 'w';
    QTest::newRow("三") << 0x4E09 << 's';
    QTest::newRow("下") << 0x4E0B << 'x';
    QTest::newRow("不") << 0x4E0D << 'b';
    QTest::newRow("北") << 0x5317 << 'b';
    QTest::newRow("京") << 0x4EAC << 'j';
    QTest::newRow("大") << 0x5927 << 'd';
    QTest::newRow("学") << 0x5B66 << 'x';
    QTest::newRow("长 as in 长沙") << 0x957F << 'z';
    QTest::newRow("重 as in 重庆") << 0x91CD << 'z';
    QTest::newRow("行 as in 银行") << 0x884C << 'x';
    QTest::newRow("厦 as in 厦门") << 0x53A6 << 's';
    QTest::newRow("朝") << 0x671D << 'c';
    QTest::newRow("曾") << 0x66FE << 'c';
    QTest::newRow("查") << 0x67E5 << 'c';
    QTest::newRow("乐") << 0x4E50 << 'l';
    QTest::newRow("单") << 0x5355 << 'd';
    QTest::newRow("兙, filled by hand") << 0x5159 << 's';
    // One unit past either end of the range already falls back to '#'.
    QTest::newRow("just below the table") << 0x4DFF << '#';
    QTest::newRow("just above the table") << 0x9FA6 << '#';
    QTest::newRow("Latin letter") << int('A') << '#';
    QTest::newRow("digit") << int('7') << '#';
    QTest::newRow("full-width comma") << 0xFF0C << '#';
    // The function sees one unit at a time, so a surrogate half gives '#' rather than a letter.
    QTest::newRow("high surrogate") << 0xD840 << '#';
    QTest::newRow("zero") << 0 << '#';
}

void TestHanziInitials::letterOfUnit()
{
    QFETCH(int, unit);
    QFETCH(char, letter);
    QCOMPARE(firstLetterOfHanzi(char16_t(unit)), letter);
}

void TestHanziInitials::everyEntryIsAPinyinInitial()
{
    // No syllable is written starting with i, u or ü (v), so only 23 letters can occur.
    QSet<char> letters;
    for (char32_t unit = 0x4E00; unit <= 0x9FA5; ++unit) {
        const char letter = firstLetterOfHanzi(char16_t(unit));
        // This check also fails on '#', so no unit inside the range may be left without a letter.
        if (letter < 'a' || letter > 'z' || letter == 'i' || letter == 'u' || letter == 'v')
            QFAIL(qPrintable(QStringLiteral("U+%1 has '%2'").arg(uint(unit), 4, 16).arg(QLatin1Char(letter))));
        letters.insert(letter);
    }
    // Twenty-six letters less i, u and v leaves 23, and each of them must occur somewhere in the
    // range.
    QCOMPARE(letters.size(), 23);
}

QTEST_APPLESS_MAIN(TestHanziInitials)
#include "tst_hanziinitials.moc"
