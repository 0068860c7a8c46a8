#include "platform/TextLabel.h"
#include "views/liveclass/TestDetailAnalysisCell.h"

#include <QJsonObject>
#include <QTest>

namespace {

QJsonObject result(const QJsonValue &total, const QJsonValue &correct, const QJsonValue &space, const QJsonValue &error)
{
    return QJsonObject{{"examRecordId", "R1"}, {"examName", QStringLiteral("第一次测验")}, {"totalNum", total},
                       {"correctNum", correct}, {"spaceNum", space}, {"errorNum", error}};
}

struct Bars
{
    QRect green, yellow, red;
};

Bars barsOf(const TestDetailAnalysisCell &cell)
{
    return {cell.green()->geometry(), cell.yellow()->geometry(), cell.red()->geometry()};
}

} // namespace

// A course's test row: its texts, and the bar of right, not done and wrong questions split over
// the width from the green bar's left edge to 20 points before the screen's right edge.
class TestTestDetailAnalysisCell : public QObject
{
    Q_OBJECT

private slots:
    void textsAsTheServerSendsThem()
    {
        TestDetailAnalysisCell cell;
        cell.loadContent(Record(result(10, 6, 1, 3)));
        QCOMPARE(cell.name()->text(), QStringLiteral("第一次测验"));
        QCOMPARE(cell.total()->text(), QStringLiteral("共10道试题"));
        QCOMPARE(cell.des()->text(), QStringLiteral("正确6道，未做1道，错误3道"));
    }

    void barsSplitTheWidth_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QList<int>>("widths");   // green, yellow, red
        QTest::newRow("10 = 6 + 1 + 3") << result(10, 6, 1, 3) << QList<int>{168, 28, 84};
        QTest::newRow("counts as text") << result("10", "6", "1", "3") << QList<int>{168, 28, 84};
        QTest::newRow("all right") << result(4, 4, 0, 0) << QList<int>{280, 0, 0};
        // 280 / 3 does not divide: the edges are rounded so the parts still fill the whole.
        QTest::newRow("thirds") << result(3, 1, 1, 1) << QList<int>{93, 94, 93};
        QTest::newRow("no questions") << result(0, 0, 0, 0) << QList<int>{0, 0, 0};
        QTest::newRow("no questions but counts") << result(0, 2, 0, 1) << QList<int>{0, 0, 0};
    }

    void barsSplitTheWidth()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QList<int>, widths);
        TestDetailAnalysisCell cell;
        const QRect laidOut = cell.green()->geometry();
        QCOMPARE(laidOut.x(), 20);
        cell.loadContent(Record(record));
        const Bars bars = barsOf(cell);
        QCOMPARE(bars.green.x(), 20);
        QCOMPARE((QList<int>{bars.green.width(), bars.yellow.width(), bars.red.width()}), widths);
        // Touching, on one line, as high as the green bar was laid out.
        QCOMPARE(bars.yellow.x(), bars.green.x() + bars.green.width());
        QCOMPARE(bars.red.x(), bars.yellow.x() + bars.yellow.width());
        for (const QRect &bar : {bars.green, bars.yellow, bars.red}) {
            QCOMPARE(bar.y(), laidOut.y());
            QCOMPARE(bar.height(), laidOut.height());
        }
    }

    void aMissingCountKeepsTheLaidOutBars_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::newRow("spaceNum null") << result(10, 6, QJsonValue::Null, 3);
        QTest::newRow("totalNum null") << result(QJsonValue::Null, 6, 1, 3);
        QJsonObject without = result(10, 6, 1, 3);
        without.remove("errorNum");
        QTest::newRow("errorNum absent") << without;
    }

    void aMissingCountKeepsTheLaidOutBars()
    {
        QFETCH(QJsonObject, record);
        TestDetailAnalysisCell fresh;
        const Bars laidOut = barsOf(fresh);
        // A reused row, last showing a sized record.
        TestDetailAnalysisCell cell;
        cell.loadContent(Record(result(10, 6, 1, 3)));
        cell.loadContent(Record(record));
        QCOMPARE(cell.name()->text(), QStringLiteral("第一次测验"));
        QVERIFY(cell.des()->text().startsWith(QStringLiteral("正确6道")));
        const Bars bars = barsOf(cell);
        QCOMPARE(bars.green, laidOut.green);
        QCOMPARE(bars.yellow, laidOut.yellow);
        QCOMPARE(bars.red, laidOut.red);
    }
};

QTEST_MAIN(TestTestDetailAnalysisCell)
#include "tst_testdetailanalysiscell.moc"
