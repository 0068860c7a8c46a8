/*
 * Tests ChineseString's static helpers. These helpers clean school names, build a sort key from
 * their initials, sort copies of a list, and split the sorted list into lettered sections with
 * matching titles. After sorting, the cleaned name comes back in hanzi and the key in pinYin. The
 * rows pin down the key rules: each Chinese character gives its upper-case initial, and a name
 * made only of Latin letters gives itself capitalised and then in lower case. In any other case
 * each non-Chinese code unit gives "#". Sorting compares keys by code units and keeps equal keys
 * in their given order.
 */
#include "views/account/ChineseString.h"

#include <QTest>

namespace {

// The second field is left empty, and the id defaults to a null string, so a test can check that
// null survives sorting.
ChineseString item(const QString &name, const QString &id = QString())
{
    return ChineseString{name, QString(), id};
}

// Collects hanzi, which after sorting holds the cleaned name rather than the input.
QStringList namesOf(const QList<ChineseString> &items)
{
    QStringList names;
    for (const ChineseString &entry : items)
        names.append(entry.hanzi);
    return names;
}

// A list as a school list gives it: Chinese, Latin, digits, brackets, a name of nothing but signs.
QList<ChineseString> mixedList()
{
    // Ids 1 to 8 follow the input order, so a test can tell which input an item came from after
    // sorting or sectioning.
    return {item(QStringLiteral("清华大学"), QStringLiteral("1")),
            item(QStringLiteral(" 211大学 "), QStringLiteral("2")),
            item(QStringLiteral("(MIT)"), QStringLiteral("3")),
            item(QStringLiteral("北京大学"), QStringLiteral("4")),
            item(QStringLiteral("北京电信"), QStringLiteral("5")),
            item(QStringLiteral("闽江学院"), QStringLiteral("6")),
            item(QStringLiteral("Abc"), QStringLiteral("7")),
            item(QStringLiteral("（）"), QStringLiteral("8"))};
}

} // namespace

class TestChineseString : public QObject
{
    Q_OBJECT
private slots:
    void removeSpecialCharacter_data();
    void removeSpecialCharacter();
    void cleanedNameAndKey_data();
    void cleanedNameAndKey();
    void sortCopiesAndKeepsInputAndIds();
    void sortOrderIsByKeyCodeUnits();
    void titlesAndSectionsAgree();
    void emptyInput();
    void initialsOfTheNameAsGiven();
};

void TestChineseString::removeSpecialCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");
    // Every character listed, the ASCII space among them, is removed, leaving an empty string.
    QTest::newRow("every special character") << QString::fromUtf16(
        u",.？、 ~￥#&<>《》()[]{}【】^@/￡¤|§¨「」『』￠￢￣*（）—+$_€") << QString();
    // The hyphen, the ASCII question mark, the full-width comma and full stop and the middle dot
    // stay; only the space between "f" and "12" goes.
    QTest::newRow("signs that stay") << QStringLiteral("a-b?c，d。e·f 12") << QStringLiteral("a-b?c，d。e·f12");
    // Brackets are removed wherever they stand, including doubled ones.
    QTest::newRow("wherever they stand") << QStringLiteral("【北京】大学((东))") << QStringLiteral("北京大学东");
    QTest::newRow("nothing to remove") << QStringLiteral("厦门大学") << QStringLiteral("厦门大学");
}

void TestChineseString::removeSpecialCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    QCOMPARE(ChineseString::RemoveSpecialCharacter(text), cleaned);
}

void TestChineseString::cleanedNameAndKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hanzi");
    QTest::addColumn<QString>("pinYin");
    QTest::newRow("Chinese only") << QStringLiteral("北京大学") << QStringLiteral("北京大学") << QStringLiteral("BJDX");
    // A name of Latin letters only gives a key with the first letter upper case and the rest lower
    // case, so "MIT" gives "Mit".
    QTest::newRow("Latin only") << QStringLiteral("MIT") << QStringLiteral("MIT") << QStringLiteral("Mit");
    QTest::newRow("Latin of mixed case") << QStringLiteral("hARVARD") << QStringLiteral("hARVARD") << QStringLiteral("Harvard");
    // The brackets are removed first, so what is left counts as Latin only and keys like the plain
    // name.
    QTest::newRow("Latin in brackets") << QStringLiteral("(MIT)") << QStringLiteral("MIT") << QStringLiteral("Mit");
    // The space is removed before the Latin-only rule applies, so "NewYork" gives "Newyork".
    QTest::newRow("Latin words lose their space") << QStringLiteral("New York") << QStringLiteral("NewYork")
                                                   << QStringLiteral("Newyork");
    // Outer whitespace is trimmed, and the full-width brackets are dropped, so the key has seven
    // initials for seven characters.
    QTest::newRow("trimmed, full-width brackets dropped")
        << QStringLiteral(" \t中山大学（东校区）\n") << QStringLiteral("中山大学东校区") << QStringLiteral("ZSDXDXQ");
    // Each digit gives "#": three digits and two Chinese characters give "###DX".
    QTest::newRow("digits and Chinese") << QStringLiteral("211大学") << QStringLiteral("211大学") << QStringLiteral("###DX");
    // One digit is enough to make the name not Latin-only, so all four code units give "#".
    QTest::newRow("Latin and digit") << QStringLiteral("MIT2") << QStringLiteral("MIT2") << QStringLiteral("####");
    // U+20000 takes two UTF-16 code units, and each gives "#", hence "##X".
    QTest::newRow("outside the table") << QString::fromUtf16(u"\U00020000学") << QString::fromUtf16(u"\U00020000学")
                                       << QStringLiteral("##X");
    QTest::newRow("empty") << QString() << QString() << QString();
    // Both characters and the space are removed, leaving an empty name and an empty key.
    QTest::newRow("only special characters") << QStringLiteral("（ ）") << QString() << QString();
}

void TestChineseString::cleanedNameAndKey()
{
    QFETCH(QString, name);
    QFETCH(QString, hanzi);
    QFETCH(QString, pinYin);
    // Sorting a single item is used to reach the cleaning and key-building through the public
    // sort.
    const QList<ChineseString> sorted = ChineseString::ReturnSortChineseArrar({item(name)});
    QCOMPARE(sorted.size(), 1);
    QCOMPARE(sorted[0].hanzi, hanzi);
    QCOMPARE(sorted[0].pinYin, pinYin);
}

void TestChineseString::sortCopiesAndKeepsInputAndIds()
{
    const QList<ChineseString> input{item(QStringLiteral(" 清华(大学)"), QStringLiteral("10")),
                                     item(QStringLiteral("北京大学"))};
    const QList<ChineseString> before = input;
    const QList<ChineseString> sorted = ChineseString::ReturnSortChineseArrar(input);
    // The input list is unchanged: the sort returns cleaned copies.
    QCOMPARE(input, before);
    // The key BJDX sorts before QHDX, and the id left null stays null.
    QCOMPARE(sorted[0].hanzi, QStringLiteral("北京大学"));
    QVERIFY(sorted[0].idStr.isNull());
    QCOMPARE(sorted[1].hanzi, QStringLiteral("清华大学"));
    QCOMPARE(sorted[1].idStr, QStringLiteral("10"));
}

void TestChineseString::sortOrderIsByKeyCodeUnits()
{
    // Keys: QHDX, ###DX, Mit, BJDX, BJDX, MJXY, Abc, "". An empty key first, "#" before the letters,
    // upper case before lower case (MJXY before Mit), equal keys in the order given.
    QCOMPARE(namesOf(ChineseString::ReturnSortChineseArrar(mixedList())),
             (QStringList{QString(), QStringLiteral("211大学"), QStringLiteral("Abc"), QStringLiteral("北京大学"),
                          QStringLiteral("北京电信"), QStringLiteral("闽江学院"), QStringLiteral("MIT"),
                          QStringLiteral("清华大学")}));
}

void TestChineseString::titlesAndSectionsAgree()
{
    const QList<ChineseString> list = mixedList();
    const QStringList titles = ChineseString::IndexArray(list);
    const QList<QList<ChineseString>> sections = ChineseString::LetterSortArray(list);
    // Only letters that start some key get a title; the empty key and "###DX" share "#".
    QCOMPARE(titles, (QStringList{"#", "A", "B", "M", "Q"}));
    QCOMPARE(sections.size(), titles.size());
    // The name cleaned to nothing goes under "#" with the name that starts with digits.
    QCOMPARE(namesOf(sections[0]), (QStringList{QString(), QStringLiteral("211大学")}));
    // Id 8 is "（）", whose name was cleaned to nothing.
    QCOMPARE(sections[0][0].idStr, QStringLiteral("8"));
    QCOMPARE(namesOf(sections[2]), (QStringList{QStringLiteral("北京大学"), QStringLiteral("北京电信")}));
    // The "M" section holds MJXY before Mit, so "MIT" follows "闽江学院" here.
    QCOMPARE(namesOf(sections[3]), (QStringList{QStringLiteral("闽江学院"), QStringLiteral("MIT")}));
    // Id 3 shows that the "(MIT)" input kept its id after losing its brackets.
    QCOMPARE(sections[3][1].idStr, QStringLiteral("3"));
}

void TestChineseString::emptyInput()
{
    // An empty list gives empty results from all three helpers.
    QVERIFY(ChineseString::ReturnSortChineseArrar({}).isEmpty());
    QVERIFY(ChineseString::IndexArray({}).isEmpty());
    QVERIFY(ChineseString::LetterSortArray({}).isEmpty());
}

void TestChineseString::initialsOfTheNameAsGiven()
{
    // The search key is made from the name untouched: brackets and Latin letters each give "#".
    QCOMPARE(ChineseString::initialsOf(QStringLiteral("北京(MIT)大学")), QStringLiteral("BJ#####DX"));
    // A null name gives empty initials.
    QCOMPARE(ChineseString::initialsOf(QString()), QString());
}

QTEST_APPLESS_MAIN(TestChineseString)
#include "tst_chinesestring.moc"
