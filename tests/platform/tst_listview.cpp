#include "platform/Clock.h"
#include "platform/ListRefreshView.h"
#include "platform/ListView.h"
#include "support/AccessibilityRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rows of two kinds: every third row is a frame holding a label, the others are labels. A reused
// widget of the wrong kind is counted (and replaced), as is every widget made.
class Rows : public ListDataSource
{
public:
    explicit Rows(int count) : count(count) {}

    int numberOfRows(ListView *) override { return count; }
    int heightOfRow(ListView *, int) override { return 40; }
    QString kindOfRow(ListView *, int row) override { return row % 3 ? "label" : "frame"; }
    QWidget *widgetForRow(ListView *, int row, QWidget *reused) override
    {
        const bool framed = row % 3 == 0;
        QWidget *widget = reused;
        if (reused && bool(qobject_cast<QFrame *>(reused) && !qobject_cast<QLabel *>(reused)) != framed) {
            ++wrongKind;
            widget = nullptr;
        }
        if (!widget) {
            ++made;
            if (framed) {
                widget = new QFrame;
                new QLabel(widget);
            } else {
                widget = new QLabel;
            }
        }
        QLabel *label = framed ? widget->findChild<QLabel *>() : qobject_cast<QLabel *>(widget);
        label->setText(QStringLiteral("row %1").arg(row));
        return widget;
    }
    void didSelectRow(ListView *, int row) override { selected.append(row); }

    int count;
    int made = 0;
    int wrongKind = 0;
    QList<int> selected;
};

QString textOf(QWidget *row)
{
    auto *label = qobject_cast<QLabel *>(row);
    if (!label && row)
        label = row->findChild<QLabel *>();
    return label ? label->text() : QString();
}

void wheel(ListView &list, int angle)
{
    const QPoint at(50, 50);
    QWheelEvent event(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &event);
}

// Rows under a title every fourth row, as a list by initial letters has them.
class TitledRows : public Rows
{
public:
    using Rows::Rows;
    bool isRowStop(ListView *, int row) override { return row % 4 != 0; }
};

// A shown list of 40-point rows that counts how often it asks for more.
struct MoreList
{
    explicit MoreList(int count) : rows(count)
    {
        list.resize(320, 300);
        list.setDataSource(&rows);
        list.addInfiniteScrolling([this] { ++asked; });
        list.show();
        list.reloadData();
    }

    Rows rows;
    ListView list;
    int asked = 0;
};

} // namespace

class TestListView : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Clock::useManualClock(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    }

    void cleanup()
    {
        Clock::useRealClock();
    }

    void onlyRowsInViewHaveWidgetsAndTheyAreReused()
    {
        Rows rows(1000);
        ListView list;
        list.resize(320, 200);
        list.setDataSource(&rows);
        list.show();
        QCOMPARE(list.rowCount(), 1000);
        QCOMPARE(rows.made, 5);
        QCOMPARE(textOf(list.rowWidget(4)), QStringLiteral("row 4"));
        QVERIFY(!list.rowWidget(5));

        for (int offset = 0; offset <= 40000 - 200; offset += 37)
            list.setContentOffset({0, offset});
        QTest::keyClick(&list, Qt::Key_End);
        QVERIFY(rows.made <= 8);
        QVERIFY(!list.rowWidget(0));
        for (int row = 995; row < 1000; ++row)
            QCOMPARE(textOf(list.rowWidget(row)), QStringLiteral("row %1").arg(row));
        QCOMPARE(list.rowWidget(999)->geometry(), list.rowRect(999));

        list.setContentOffset({0, 40 * 501 + 20});   // a jump: every row in view is replaced at once
        QCOMPARE(textOf(list.rowWidget(501)), QStringLiteral("row 501"));
        QCOMPARE(textOf(list.rowWidget(506)), QStringLiteral("row 506"));

        rows.count = 3;
        list.reloadData();
        QCOMPARE(list.contentOffset().y(), 0);
        QCOMPARE(textOf(list.rowWidget(2)), QStringLiteral("row 2"));
        QVERIFY(rows.made <= 8);
        QCOMPARE(rows.wrongKind, 0);
    }

    void headerScrollsWithTheRows()
    {
        Rows rows(20);
        ListView list;
        list.resize(320, 200);
        auto *header = new QLabel("header");
        header->resize(10, 110);
        list.setHeaderWidget(header);
        list.setDataSource(&rows);
        list.show();
        QCOMPARE(list.rowRect(0), QRect(0, 110, 320, 40));
        QCOMPARE(header->width(), 320);
        QCOMPARE(list.rowOf(list.rowWidget(0)->findChild<QLabel *>()), 0);
        QCOMPARE(list.rowOf(header), -1);
    }

    void rowSelection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("click") << "click" << QList<int>{3};
        QTest::newRow("keyboard") << "keyboard" << QList<int>{3};
        QTest::newRow("drag is no click") << "drag" << QList<int>{};
    }

    void rowSelection()
    {
        QFETCH(QString, how);
        QFETCH(QList<int>, expected);
        Rows rows(50);
        ListView list;
        list.resize(320, 300);
        list.setDataSource(&rows);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy selected(&list, &ListView::rowSelected);

        QWidget *row3 = list.rowWidget(3);
        const QPoint centre = list.viewport()->mapFromGlobal(row3->mapToGlobal(row3->rect().center()));
        if (how == "click") {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
        } else if (how == "keyboard") {
            list.setFocus();
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(&list, Qt::Key_Down);
            QCOMPARE(list.currentRow(), 3);
            QTest::keyClick(&list, Qt::Key_Return);
        } else {
            QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseMove(list.viewport(), centre + QPoint(0, -30));
            QTest::mouseMove(list.viewport(), centre + QPoint(0, -60));
            QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre + QPoint(0, -60));
            QCOMPARE(list.contentOffset().y(), 60);
        }
        QCOMPARE(rows.selected, expected);
        QCOMPARE(selected.size(), expected.size());
    }

    // Up and Down pass over the titles, and Enter on one (made current by the program) chooses
    // nothing; the first title still comes into view above the first row.
    void titlesAreNoStops()
    {
        TitledRows rows(12);
        ListView list;
        list.resize(320, 120);
        list.setDataSource(&rows);
        list.show();
        list.setFocus();
        QList<int> path;
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up,
                            Qt::Key_Up, Qt::Key_Up}) {
            QTest::keyClick(&list, key);
            path.append(list.currentRow());
        }
        QCOMPARE(path, (QList<int>{1, 2, 3, 5, 3, 2, 1, 1}));
        QCOMPARE(list.contentOffset().y(), 0);
        list.setCurrentRow(8);
        QTest::keyClick(&list, Qt::Key_Return);
        QVERIFY(rows.selected.isEmpty());
    }

    // A screen reader hears the row the keyboard moves to, by what it shows and by its place among
    // the rows, as Qt's own item views tell theirs.
    void theReaderHearsTheCurrentRow()
    {
        Rows rows(30);
        ListView list;
        list.setAccessibleName(QStringLiteral("下载讲义"));
        list.resize(320, 200);
        list.setDataSource(&rows);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.setFocus();
        AccessibilityRecorder::events().clear();
        for (int press = 0; press < 7; ++press)
            QTest::keyClick(&list, Qt::Key_Down);
        QList<AccessibilityRecorder::Event> heard;
        for (const AccessibilityRecorder::Event &event : std::as_const(AccessibilityRecorder::events())) {
            if (event.type == QAccessible::Focus && event.role == QAccessible::ListItem)
                heard.append(event);
        }
        QCOMPARE(heard.size(), 7);
        QCOMPARE(heard.last().name, QStringLiteral("row 6"));
        QCOMPARE(heard.last().index, 6);
        QCOMPARE(heard.last().count, 30);
        QVERIFY(!heard.last().invisible);

        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&list);
        QCOMPARE(reader->role(), QAccessible::List);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("下载讲义"));
        QCOMPARE(reader->focusChild()->text(QAccessible::Name), QStringLiteral("row 6"));
        QVERIFY(reader->focusChild()->state().focused);
    }

    // Enter, Return or Space that a field in the header lets through is the field's, not the current
    // row's; with the focus back on the list, Enter selects that row again.
    void keysTypedIntoTheHeaderSelectNoRow()
    {
        Rows rows(20);
        ListView list;
        list.resize(320, 300);
        auto *field = new QLineEdit;
        field->resize(320, 40);
        list.setHeaderWidget(field);
        list.setDataSource(&rows);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.currentRow(), 2);

        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("du"));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(field, key);
        QCOMPARE(field->text(), QStringLiteral("du "));
        QVERIFY(field->hasFocus());

        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(rows.selected, QList<int>{2});
    }

    void pullToRefresh_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("titlesFirst");
        QTest::newRow("wheel") << "wheel" << true;
        QTest::newRow("drag, titles set after") << "drag" << false;
        QTest::newRow("F5") << "key" << true;
    }

    void pullToRefresh()
    {
        QFETCH(QString, how);
        QFETCH(bool, titlesFirst);
        Rows rows(30);
        ListView list;
        list.resize(320, 300);
        list.setDataSource(&rows);
        int refreshes = 0;
        if (titlesFirst)
            list.setRefreshTitles("pull", "release", "loading");
        list.addPullToRefresh([&] { ++refreshes; });
        if (!titlesFirst)
            list.setRefreshTitles("pull", "release", "loading");
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        ListRefreshView *header = list.refreshView();
        QVERIFY(!header->isVisible());

        if (how == "wheel") {
            wheel(list, 120);   // a short pull
            QVERIFY(header->isVisible());
            QCOMPARE(header->currentTitle(), QStringLiteral("pull"));
            Clock::advance(300);   // let go too early: it springs back
            QVERIFY(!header->isVisible());
            QCOMPARE(refreshes, 0);
            wheel(list, 120);
            wheel(list, 120);
            QCOMPARE(header->currentTitle(), QStringLiteral("release"));
            Clock::advance(300);
        } else if (how == "drag") {
            const QPoint start(100, 50);
            QTest::mousePress(list.viewport(), Qt::LeftButton, {}, start);
            QTest::mouseMove(list.viewport(), start + QPoint(0, 40));
            QCOMPARE(header->currentTitle(), QStringLiteral("pull"));
            QTest::mouseMove(list.viewport(), start + QPoint(0, 150));
            QCOMPARE(header->currentTitle(), QStringLiteral("release"));
            QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, start + QPoint(0, 150));
        } else {
            list.setFocus();
            QTest::keyClick(&list, Qt::Key_F5);
        }
        QCOMPARE(refreshes, 1);
        QVERIFY(list.isRefreshing());
        QCOMPARE(header->currentTitle(), QStringLiteral("loading"));
        QCOMPARE(header->geometry().top(), 0);
        QCOMPARE(list.rowWidget(0)->mapTo(list.viewport(), QPoint()).y(), ListView::kRefreshHeight);

        QTest::keyClick(&list, Qt::Key_F5);   // no second refresh while one runs
        QCOMPARE(refreshes, 1);
        list.endRefreshing();
        QVERIFY(!list.isRefreshing());
        QVERIFY(!header->isVisible());
        QCOMPARE(list.rowWidget(0)->mapTo(list.viewport(), QPoint()).y(), 0);
    }

    void refreshTitlesAreTheCallersOwn()
    {
        ListView list;
        list.addPullToRefresh([] {});
        for (const auto state : {ListRefreshView::State::Idle, ListRefreshView::State::Ready,
                                 ListRefreshView::State::Loading})
            QVERIFY(list.refreshView()->title(state).isEmpty());
    }

    void infiniteScrollingAsksOncePerLoad()
    {
        MoreList more(30);
        QCOMPARE(more.asked, 0);
        QTest::keyClick(&more.list, Qt::Key_End);
        QCOMPARE(more.asked, 1);
        QVERIFY(more.list.isLoadingMore());
        more.list.setContentOffset({0, more.list.contentOffset().y() - 10});
        QTest::keyClick(&more.list, Qt::Key_End);
        QCOMPARE(more.asked, 1);

        more.rows.count = 60;
        more.list.reloadData();
        more.list.endLoadingMore();
        QCOMPARE(more.asked, 1);
        QTest::keyClick(&more.list, Qt::Key_End);
        QCOMPARE(more.asked, 2);
    }

    void shortListNeverAsksForMore()
    {
        MoreList more(3);
        QTest::keyClick(&more.list, Qt::Key_End);
        wheel(more.list, -240);
        QCOMPARE(more.asked, 0);
    }

    void plainScrollAreaScrollsItsContent()
    {
        ListView list;
        list.resize(320, 200);
        auto *bottom = new QLabel("bottom", list.contentView());
        bottom->setGeometry(0, 900, 320, 40);
        list.setContentSize({320, 940});
        list.show();
        QCOMPARE(list.verticalScrollBar()->maximum(), 740);
        QTest::keyClick(&list, Qt::Key_PageDown);
        QCOMPARE(list.contentOffset().y(), 200);
        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(bottom->mapTo(list.viewport(), QPoint()).y(), 160);
    }

    // Tab stops on a list only where a key does something there; a click still focuses it.
    void tabStopsWhereTheKeyboardActs_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<bool>("scrollEnabled");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("tabStop");
        QTest::newRow("a page that fits") << 0 << 150 << true << false << false;
        QTest::newRow("a page that scrolls") << 0 << 940 << true << false << true;
        QTest::newRow("a page held still") << 0 << 940 << false << false << false;
        QTest::newRow("rows") << 3 << 0 << true << false << true;
        QTest::newRow("no rows, refreshable") << 0 << 0 << true << true << true;
    }

    void tabStopsWhereTheKeyboardActs()
    {
        QFETCH(int, rows);
        QFETCH(int, contentHeight);
        QFETCH(bool, scrollEnabled);
        QFETCH(bool, refresh);
        QFETCH(bool, tabStop);
        Rows source(rows);
        ListView list;
        list.resize(320, 200);
        if (rows > 0)
            list.setDataSource(&source);
        else
            list.setContentSize({320, contentHeight});
        if (refresh)
            list.addPullToRefresh([] {});
        list.show();
        list.setScrollEnabled(scrollEnabled);
        QCOMPARE(list.focusPolicy(), tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    void scrollingOffHoldsTheOffsetButRowsStillSelect()
    {
        Rows rows(20);
        ListView list;
        list.resize(320, 200);
        list.setDataSource(&rows);
        list.show();
        list.setScrollEnabled(false);
        list.setContentOffset({0, 60});
        wheel(list, -240);
        QTest::keyClick(&list, Qt::Key_End);
        QTest::keyClick(&list, Qt::Key_PageDown);
        QWidget *viewport = list.viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(50, 150));
        QTest::mouseMove(viewport, QPoint(50, 20));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(50, 20));
        QCOMPARE(list.contentOffset().y(), 60);

        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(50, 10));
        QCOMPARE(rows.selected, QList<int>{1});
    }
};

QTEST_MAIN(TestListView)
#include "tst_listview.moc"
