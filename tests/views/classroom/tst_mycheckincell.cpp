/*
 * Tests the cell that shows one check-in course and, when unfolded, a panel of day views laid five
 * to a row. Each test fills a cell with a course Record, calls load(), and checks labels, colours,
 * geometry and how many day views are visible. heightFor() is checked as a static function of the
 * course alone, matching the heights the board test expects. The static date formatters getTime()
 * and dayText() are also checked on strings too short to format.
 */
#include "platform/TextLabel.h"
#include "support/TestHome.h"
#include "views/classroom/MyCheckinCell.h"

#include <QJsonArray>
#include <QTest>

namespace {

QJsonArray records(int count, const QString &teachTime = QStringLiteral("20260302"))
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"teachTime", teachTime}, {"signStatus", i % 3 ? "1" : "0"}});
    return list;
}

// A recordCount of -1 leaves out the "sign" key entirely. isShowSign selects folded or unfolded.
Record course(int recordCount, bool unfolded = true, const QString &noSign = QStringLiteral("3"))
{
    Record made(QJsonObject{{"id", "c1"}, {"courseName", "数据结构"}, {"teacherName", "王立"},
                            {"classroomName", "信息楼305"}, {"beginDate", "20260301"}, {"endDate", "20260710"},
                            {"myNoSignNum", noSign}});
    if (recordCount >= 0)
        made.set("sign", RecordList(records(recordCount)));
    made.set("isShowSign", unfolded);
    return made;
}

// Counts day views visible relative to the cell. This counts the days actually shown, not the
// views allocated, since a cell may keep more views than its current course needs.
int shown(const MyCheckinCell &cell)
{
    int count = 0;
    for (const CheckinDayView *day : cell.days())
        count += day->isVisibleTo(&cell) ? 1 : 0;
    return count;
}

} // namespace

// A course of the check-in history and the panel of its lectures.
class TestMyCheckinCell : public QObject
{
    Q_OBJECT

private slots:
    void courseLine_data()
    {
        QTest::addColumn<QString>("noSign");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("none missed") << "0" << QColor(Qt::black);
        // A nonzero count of missed check-ins turns the count red; zero stays black.
        QTest::newRow("three missed") << "3" << QColor(Qt::red);
    }

    void courseLine()
    {
        QFETCH(QString, noSign);
        QFETCH(QColor, colour);
        MyCheckinCell cell;
        cell.setDictCourse(course(-1, false, noSign));
        cell.load();
        QCOMPARE(cell.name()->text(), QStringLiteral("数据结构"));
        QCOMPARE(cell.teacher()->text(), QStringLiteral("王立"));
        QCOMPARE(cell.classroom()->text(), QStringLiteral("信息楼305"));
        // Begin 20260301 and end 20260710 each show as year.month, joined by a dash.
        QCOMPARE(cell.time()->text(), QStringLiteral("2026.03-2026.07"));
        QCOMPARE(cell.countUncheck()->text(), noSign);
        QCOMPARE(cell.countUncheck()->textColor(), colour);
        QCOMPARE(cell.accessibleDescription(), QStringLiteral("未签到%1次").arg(noSign));
        QVERIFY(!cell.viewCheckin()->isVisibleTo(&cell));
        // A folded course is 48 tall whatever records it holds.
        QCOMPARE(MyCheckinCell::heightFor(cell.dictCourse()), 48);
    }

    void panelHoldsTheRecords_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("none") << 0 << 58;
        QTest::newRow("seven") << 7 << 148;
        // The panel must grow to 50 rows; it is not capped at a fixed number of day views.
        QTest::newRow("250, past any fixed number of slots") << 250 << 50 * 45 + 58;
    }

    void panelHoldsTheRecords()
    {
        QFETCH(int, count);
        QFETCH(int, rowHeight);
        MyCheckinCell cell;
        cell.setDictCourse(course(count));
        cell.load();
        // Ceiling division into rows of five: 7 gives 2 and 0 gives 0.
        const int rows = (count + 4) / 5;
        QCOMPARE(MyCheckinCell::heightFor(cell.dictCourse()), rowHeight);
        QVERIFY(cell.viewCheckin()->isVisibleTo(&cell));
        // The panel starts right under the 48-pixel course line, inset 10, and is 300 wide, which
        // holds five day views of 60.
        QCOMPARE(cell.viewCheckin()->geometry(), QRect(10, 48, 300, 45 * rows));
        QCOMPARE(cell.rowLineCount(), rows);
        QCOMPARE(shown(cell), count);
        if (count == 0)
            return;
        // Five to a row: the last record in the column and row of its number.
        const CheckinDayView *last = cell.days().at(count - 1);
        // Record n - 1 sits in column (n - 1) % 5 and row (n - 1) / 5. For 7 records, index 6
        // lands at (60, 45).
        QCOMPARE(last->geometry(), QRect((count - 1) % 5 * 60, (count - 1) / 5 * 45, 60, 45));
        QCOMPARE(last->date(), QStringLiteral("03.02"));
        // Index 0 is unsigned and index 1 is signed, following the pattern of the records()
        // helper.
        QCOMPARE(cell.days().at(0)->imageName(), QStringLiteral("my_unchecked"));
        QCOMPARE(cell.days().at(1)->imageName(), QStringLiteral("my_checked"));
        QCOMPARE(cell.days().at(1)->accessibleName(), QStringLiteral("03.02 已签到"));
        // The last day view must end inside the height heightFor reports, so the board does not
        // clip it.
        QVERIFY(last->mapTo(&cell, QPoint(0, last->height())).y() <= rowHeight);
    }

    void reusedForAShorterCourse()
    {
        MyCheckinCell cell;
        cell.setDictCourse(course(60));
        cell.load();
        QCOMPARE(shown(cell), 60);
        cell.setDictCourse(course(3));
        cell.load();
        // Loading a shorter course hides the surplus views from the 60-record load.
        QCOMPARE(shown(cell), 3);
        QCOMPARE(cell.rowLineCount(), 1);
        QCOMPARE(cell.viewCheckin()->height(), 45);
        // Folded, nothing of the panel shows.
        cell.setDictCourse(course(60, false));
        cell.load();
        QCOMPARE(shown(cell), 0);
        QVERIFY(!cell.viewCheckin()->isVisibleTo(&cell));
    }

    // Dates shorter than the full eight characters come back unchanged from both formatters.
    void shortDatesShowAsTheyAre_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("day");
        QTest::newRow("whole") << "20260302" << "2026.03" << "03.02";
        QTest::newRow("seven characters") << "2026030" << "2026030" << "2026030";
        QTest::newRow("three characters") << "202" << "202" << "202";
        QTest::newRow("empty") << "" << "" << "";
    }

    void shortDatesShowAsTheyAre()
    {
        QFETCH(QString, date);
        QFETCH(QString, term);
        QFETCH(QString, day);
        QCOMPARE(MyCheckinCell::getTime(date), term);
        QCOMPARE(MyCheckinCell::dayText(date), day);

        Record shortDates = course(-1);
        shortDates.set("beginDate", date);
        shortDates.set("endDate", date);
        shortDates.set("sign", RecordList(records(2, date)));
        MyCheckinCell cell;
        cell.setDictCourse(shortDates);
        cell.load();
        // The term line joins begin and end with a dash even when they are unformatted.
        QCOMPARE(cell.time()->text(), term + "-" + term);
        QCOMPARE(cell.days().at(1)->date(), day);
    }

private:
    TestHome m_home;
};

QTEST_MAIN(TestMyCheckinCell)
#include "tst_mycheckincell.moc"
