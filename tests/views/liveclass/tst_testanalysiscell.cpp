/*
 * Checks one statistics row on its own. loadContent() fills the row's labels from a record, and a
 * freshly built cell already has the geometry of its time line, dot and plates. Both tests use a
 * cell with no parent and no list, so only the cell's own layout is measured.
 */
#include "platform/TextLabel.h"
#include "views/liveclass/TestAnalysisCell.h"

#include <QJsonObject>
#include <QTest>

// A course's statistics row: its texts, and its plates placed against the screen's right edge with
// the time line down the left.
class TestTestAnalysisCell : public QObject
{
    Q_OBJECT

private slots:
    void textsAsTheServerSendsThem_data()
    {
        QTest::addColumn<QJsonValue>("rightRatio");
        QTest::addColumn<QString>("rate");
        // rightRatio may come as a number or as text. Both get the same prefix and a percent sign,
        // and text is kept exactly as sent.
        QTest::newRow("number") << QJsonValue(85) << "正确率:85%";
        QTest::newRow("text") << QJsonValue("66.7") << "正确率:66.7%";
    }

    void textsAsTheServerSendsThem()
    {
        QFETCH(QJsonValue, rightRatio);
        QFETCH(QString, rate);
        TestAnalysisCell cell;
        cell.loadContent(Record(QJsonObject{{"courseId", "C1"}, {"courseName", QStringLiteral("高等数学")},
                                            {"rightRatio", rightRatio}, {"beginDate", "2026.03"},
                                            {"endDate", "2026.07"}, {"examNum", 4}, {"rightNum", "31"},
                                            {"errorNum", 9}}));
        QCOMPARE(cell.name()->text(), QStringLiteral("高等数学"));
        QCOMPARE(cell.lbRate()->text(), rate);
        // beginDate and endDate are joined with a hyphen.
        QCOMPARE(cell.lbDate()->text(), QStringLiteral("2026.03-2026.07"));
        QCOMPARE(cell.lbCount()->text(), QStringLiteral("完成测验:4套"));
        // rightNum sent as the text "31" reads the same as a number would.
        QCOMPARE(cell.lbRight()->text(), QStringLiteral("31题"));
        QCOMPARE(cell.lbWrong()->text(), QStringLiteral("9题"));
    }

    void timeLineAndPlates()
    {
        TestAnalysisCell cell;
        // Rows of 120 join their pieces of line into one.
        QCOMPARE(cell.line()->geometry(), QRect(10, 0, 4, TestAnalysisCell::kHeight));
        // The 12-wide dot spans x 6 to 18 and is centred on the 4-wide line at x 10 to 14, 20
        // points down.
        QCOMPARE(cell.point()->geometry(), QRect(6, 20, 12, 12));
        const QRect plate = cell.imgBg()->geometry();
        QCOMPARE(plate.x() + plate.width(), 320 - 20);
        const QRect rate = cell.rateBg()->geometry();
        // Each plate sits inside the one before it: the plate's right edge is at 300, the rate
        // plate's at 270 and its label's at 255.
        QCOMPARE(rate.x() + rate.width(), plate.x() + plate.width() - 30);
        const QRect label = cell.lbRate()->geometry();
        QCOMPARE(label.x() + label.width(), rate.x() + rate.width() - 15);
    }
};

QTEST_MAIN(TestTestAnalysisCell)
#include "tst_testanalysiscell.moc"
