/*
 * Checks the wrong-answer row and the course heading drawn above a group of such rows. The row's
 * count label holds rich text, so runs() parses it back into pairs of text and colour. The layout
 * tests read geometry directly from freshly built widgets.
 */
#include "platform/TextLabel.h"
#include "views/liveclass/WrongCell.h"

#include <QJsonObject>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The label's text as runs of one colour each.
QList<QPair<QString, QString>> runs(const QString &richText)
{
    // Parsing the label's HTML gives fragments that each carry one character format, so each
    // change of colour starts a new fragment.
    QTextDocument document;
    document.setHtml(richText);
    QList<QPair<QString, QString>> found;
    // Only the first block is walked, so the whole count must be on one line.
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        found.append({fragment.text(), fragment.charFormat().foreground().color().name()});
    }
    return found;
}

} // namespace

// A wrong-answer row: the test's name and its count, the number in green between grey words.
class TestWrongCell : public QObject
{
    Q_OBJECT

private slots:
    void countInTwoColours_data()
    {
        QTest::addColumn<QJsonValue>("errorNum");
        QTest::addColumn<QString>("number");
        QTest::newRow("twelve") << QJsonValue(12) << "12";
        QTest::newRow("as text") << QJsonValue("3") << "3";
        // Markup in the count is escaped, so the tags come back as plain text in the green run
        // rather than as bold formatting.
        QTest::newRow("markup stays text") << QJsonValue("<b>5</b>") << "<b>5</b>";
    }

    void countInTwoColours()
    {
        QFETCH(QJsonValue, errorNum);
        QFETCH(QString, number);
        WrongCell cell;
        cell.loadContent(Record(QJsonObject{{"examRecordId", "R1"}, {"examName", QStringLiteral("期中测验")},
                                            {"errorNum", errorNum}}));
        QCOMPARE(cell.name()->text(), QStringLiteral("期中测验"));
        const QList<QPair<QString, QString>> expected{
            {QStringLiteral("共"), QStringLiteral("#808080")},
            {number, QStringLiteral("#4bac40")},
            {QStringLiteral("道错题"), QStringLiteral("#808080")}};
        QCOMPARE(runs(cell.countNum()->text()), expected);
        // The accessible description holds the same words without the colours.
        QCOMPARE(cell.accessibleDescription(), QStringLiteral("共%1道错题").arg(number));
    }

    void countStandsAtTheRight()
    {
        WrongCell cell;
        // 200 points from the screen's right edge, 180 wide.
        QCOMPARE(cell.countNum()->geometry(), QRect(320 - 200, 0, 180, 55));
        QVERIFY(cell.countNum()->alignment() & Qt::AlignRight);
    }

    void headingOverACourse()
    {
        WrongSectionHeader header(320);
        header.setCourseName(QStringLiteral("高等数学"));
        QCOMPARE(header.size(), QSize(320, 55));
        QCOMPARE(header.title()->text(), QStringLiteral("高等数学"));
        // The title runs from x 50 to 300, leaving 20 at the right edge of the 320-wide header.
        QCOMPARE(header.title()->geometry(), QRect(50, 0, 250, 55));
        QVERIFY(header.title()->font().bold());
        QCOMPARE(header.title()->font().pixelSize(), 20);
        // The separator is the header's bottom row of pixels, at y 54 of 55.
        QCOMPARE(header.separator()->geometry(), QRect(0, 54, 320, 1));
    }
};

QTEST_MAIN(TestWrongCell)
#include "tst_wrongcell.moc"
