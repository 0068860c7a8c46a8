/*
 * Checks two trimming rules on the same inputs: trimSpacesAndTabs strips only ASCII spaces and
 * tabs from both ends, while trimSpaceSeparators also strips Unicode space separators such as the
 * ideographic and no-break spaces. Neither rule touches line breaks. units counts UTF-16 code
 * units.
 */
#include "core/BlankText.h"

#include <QTest>

class TestBlankText : public QObject
{
    Q_OBJECT

private slots:
    void trims_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spacesAndTabs");
        QTest::addColumn<QString>("spaceSeparators");
        QTest::newRow("plain") << "abc" << "abc" << "abc";
        QTest::newRow("spaces and tabs") << " \t a b \t" << "a b" << "a b";
        QTest::newRow("ideographic space") << QString::fromUtf16(u"\u3000课\u3000") << QString::fromUtf16(u"\u3000课\u3000") << QString::fromUtf16(u"课");
        QTest::newRow("no-break space") << QString::fromUtf16(u"\u00a0x") << QString::fromUtf16(u"\u00a0x") << "x";
        QTest::newRow("line breaks stay") << "\n \n" << "\n \n" << "\n \n";
        // Only blanks: the first rule strips the ASCII pair on each side and leaves the
        // ideographic space, while the second rule strips all four characters and gives an empty
        // string.
        QTest::newRow("only blanks") << QString::fromUtf16(u" \t\u3000 ") << QString::fromUtf16(u"\u3000") << "";
    }
    void trims()
    {
        QFETCH(QString, text);
        QFETCH(QString, spacesAndTabs);
        QFETCH(QString, spaceSeparators);
        QCOMPARE(BlankText::trimSpacesAndTabs(text), spacesAndTabs);
        QCOMPARE(BlankText::trimSpaceSeparators(text), spaceSeparators);
    }

    void countsUtf16Units()
    {
        QCOMPARE(BlankText::units(QStringLiteral("课程")), 2);
        // A character outside the basic plane is a surrogate pair, so it counts as two units.
        QCOMPARE(BlankText::units(QString::fromUcs4(U"\U0001F600")), 2);
    }
};

QTEST_MAIN(TestBlankText)
#include "tst_blanktext.moc"
