/*
 * Drives a PickerWheel of twelve rows in a PhoneWindow, with a QSignalSpy on rowSelected created
 * fresh for each test. Turning it by keys, drag, tap or mouse wheel moves the selection within the
 * list and reports it once, through the signal, through the window's recorded names and to
 * accessibility; selectRow from code and setRows report nothing, and out-of-range rows are
 * ignored. Other tests check what is painted, by counting dark pixels, and what a screen reader is
 * told.
 */
#include "platform/PickerWheel.h"

#include "support/AccessibilityRecorder.h"
#include "support/PhoneWindow.h"
#include "support/UserPause.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

namespace {
QStringList lectures(int count)
{
    QStringList rows;
    // Titles are numbered from 1, so row i holds title i + 1.
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("第%1讲").arg(i);
    return rows;
}

// Pixels of the selected row's black text inside `area`; the other rows and the band's lines are
// drawn far lighter.
int inkIn(const QImage &shot, const QRect &area, int darkerThan = 90)
{
    // A comparison counts as 0 or 1, so each pixel darker than the threshold adds one; a threshold
    // of 230 also counts the lighter rows.
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(shot.pixel(x, y)) < darkerThan;
    return ink;
}

void turnMouseWheel(PickerWheel *wheel, int angle)
{
    const QPointF at = wheel->rect().center();
    // angleDelta carries the turn: 120 is one notch, and negative values turn toward later rows.
    QWheelEvent event(at, wheel->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(wheel, &event);
}
} // namespace

class TestPickerWheel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // The wheel is a child of the window, so deleting the window in cleanup also deletes it.
        m_window = new PhoneWindow;
        m_wheel = new PickerWheel(m_window);
        m_wheel->setGeometry(0, 352, 320, PickerWheel::kHeight);
        m_wheel->setRows(lectures(12));
        m_wheel->show();
        m_spy = new QSignalSpy(m_wheel, &PickerWheel::rowSelected);
    }

    void cleanup()
    {
        delete m_spy;
        delete m_window;
    }

    void keysTurnWithinTheList_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("down") << 3 << int(Qt::Key_Down) << 4;
        QTest::newRow("up at the top") << 0 << int(Qt::Key_Up) << 0;
        // End lands on 11, the last of twelve rows.
        QTest::newRow("end") << 2 << int(Qt::Key_End) << 11;
        QTest::newRow("home") << 7 << int(Qt::Key_Home) << 0;
        // Paging moves five rows, as 8 to 3 shows; from 9 it would pass 11, so it stops there.
        QTest::newRow("page down past the end") << 9 << int(Qt::Key_PageDown) << 11;
        QTest::newRow("page up") << 8 << int(Qt::Key_PageUp) << 3;
    }

    void keysTurnWithinTheList()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        m_wheel->selectRow(start, false);
        m_wheel->setFocus();
        QVERIFY(m_wheel->hasFocus());
        // Clears earlier events so only the key's are checked.
        AccessibilityRecorder::events().clear();

        QTest::keyClick(m_wheel, Qt::Key(key));
        QCOMPARE(m_wheel->selectedRow(), expected);
        const bool moved = expected != start;
        // A key that leaves the row unchanged, such as Up on row 0, reports nothing.
        QCOMPARE(m_spy->size(), moved ? 1 : 0);
        QCOMPARE(m_window->names, moved ? QStringList{"signal.PickerWheel.ROW_SELECTED"} : QStringList{});
        if (moved) {
            QCOMPARE(m_spy->first().first().toInt(), expected);
            QCOMPARE(m_window->sources.first(), m_wheel);
            // A reader hears the row it was turned to.
            const auto &events = AccessibilityRecorder::events();
            QVERIFY(std::any_of(events.cbegin(), events.cend(), [&](const AccessibilityRecorder::Event &e) {
                return e.type == QAccessible::ValueChanged && e.name == lectures(12).at(expected);
            }));
        }
    }

    void dragSnapsToTheNearestRow_data()
    {
        QTest::addColumn<int>("fingerMoves");
        QTest::addColumn<int>("expected");
        QTest::newRow("past the middle of the second row") << -58 << 2;
        QTest::newRow("short of it") << -50 << 1;
        // Starting on row 0, a pull downward stays there, so no signal.
        QTest::newRow("pulled above the first row") << 80 << 0;
        QTest::newRow("flung past the last row") << -2000 << 11;
    }

    void dragSnapsToTheNearestRow()
    {
        QFETCH(int, fingerMoves);
        QFETCH(int, expected);
        const QPoint from = m_wheel->bandRect().center();
        QTest::mousePress(m_wheel, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_wheel, from + QPoint(0, fingerMoves / 2));
        QTest::mouseMove(m_wheel, from + QPoint(0, fingerMoves));
        // Nothing is reported while the finger is still down.
        QCOMPARE(m_spy->size(), 0);
        QTest::mouseRelease(m_wheel, Qt::LeftButton, {}, from + QPoint(0, fingerMoves));
        QCOMPARE(m_wheel->selectedRow(), expected);
        QCOMPARE(m_spy->size(), expected == 0 ? 0 : 1);

        // It comes to rest with that row in the band, and saying so once is enough.
        Clock::advance(PickerWheel::kSettleMs);
        QVERIFY(!m_wheel->isSettling());
        QCOMPARE(m_spy->size(), expected == 0 ? 0 : 1);
        QCOMPARE(m_window->names.size(), m_spy->size());
        // Black ink in the band shows the selected row drawn there after settling.
        QVERIFY(inkIn(m_wheel->grab().toImage(), m_wheel->bandRect()) > 20);
    }

    void tapTurnsTheRowIn()
    {
        // One row height below the band's centre is the centre of the next row.
        const QPoint below = m_wheel->bandRect().center() + QPoint(0, PickerWheel::kRowHeight);
        QTest::mouseClick(m_wheel, Qt::LeftButton, {}, below);
        QCOMPARE(m_wheel->selectedRow(), 1);
        QCOMPARE(m_spy->size(), 1);
    }

    void mouseWheelTurnsByNotches()
    {
        // Two notches toward later rows: 0 to 2, one report.
        turnMouseWheel(m_wheel, -240);
        QCOMPARE(m_wheel->selectedRow(), 2);
        QCOMPARE(m_spy->size(), 1);
        // Half notches add up to one row.
        turnMouseWheel(m_wheel, 60);
        // The first half notch moves nothing yet.
        QCOMPARE(m_spy->size(), 1);
        turnMouseWheel(m_wheel, 60);
        // The second completes a notch up: 2 to 1.
        QCOMPARE(m_wheel->selectedRow(), 1);
        turnMouseWheel(m_wheel, 600);
        // Five notches up from row 1 stop at row 0.
        QCOMPARE(m_wheel->selectedRow(), 0);
        // One report per move: 0 to 2, 2 to 1, 1 to 0.
        QCOMPARE(m_spy->size(), 3);
    }

    void selectRowFromCodeReportsNothing()
    {
        m_wheel->selectRow(5, true);
        QCOMPARE(m_wheel->selectedRow(), 5);
        // Rows run 0 to 11, so 12 and -1 are ignored and 5 stays.
        m_wheel->selectRow(12, true);
        m_wheel->selectRow(-1, false);
        QCOMPARE(m_wheel->selectedRow(), 5);
        pauseWhileHolding(m_window);
        // A shorter list keeps the wheel on its last row.
        m_wheel->setRows(lectures(3));
        // Row 5 no longer exists among three rows, so the selection moves to 2.
        QCOMPARE(m_wheel->selectedRow(), 2);
        QCOMPARE(m_wheel->selectedTitle(), "第3讲");
        QCOMPARE(m_spy->size(), 0);
        QVERIFY(m_window->names.isEmpty());
    }

    void emptyListSelectsNothing()
    {
        m_wheel->setRows({});
        // With no rows the selection is -1, and every input below is ignored.
        QCOMPARE(m_wheel->selectedRow(), -1);
        QVERIFY(m_wheel->selectedTitle().isEmpty());
        m_wheel->setFocus();
        QTest::keyClick(m_wheel, Qt::Key_End);
        QTest::keyClick(m_wheel, Qt::Key_Down);
        turnMouseWheel(m_wheel, -120);
        QTest::mouseClick(m_wheel, Qt::LeftButton, {}, m_wheel->bandRect().center());
        m_wheel->selectRow(0, false);
        QCOMPARE(m_wheel->selectedRow(), -1);
        QCOMPARE(m_spy->size(), 0);
        // Nothing dark anywhere: no row is drawn as selected.
        QCOMPARE(inkIn(m_wheel->grab().toImage(), m_wheel->rect()), 0);

        m_wheel->setRows(lectures(2));
        // A list that gets rows again selects the first.
        QCOMPARE(m_wheel->selectedRow(), 0);
    }

    void selectedRowIsPaintedInTheBand()
    {
        m_wheel->selectRow(3, false);
        const QImage shot = m_wheel->grab().toImage();
        const QRect band = m_wheel->bandRect();
        QVERIFY(inkIn(shot, band) > 20);
        // The rows around it are drawn too, but only the band's row in black.
        const QRect above(0, 0, shot.width(), band.top());
        const QRect below(0, band.bottom() + 1, shot.width(), shot.height() - band.bottom() - 1);
        // Above and below the band nothing is near black, yet lighter text is there.
        QCOMPARE(inkIn(shot, above), 0);
        QCOMPARE(inkIn(shot, below), 0);
        QVERIFY(inkIn(shot, above, 230) > 20);
        QVERIFY(inkIn(shot, below, 230) > 20);
        // The corner is plain white while the band's top edge is drawn.
        QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::white));
        QVERIFY(shot.pixelColor(2, band.top()) != QColor(Qt::white));
    }

    void readerHearsTheSelectedRow()
    {
        m_wheel->selectRow(4, false);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_wheel);
        QCOMPARE(accessible->role(), QAccessible::SpinBox);
        QCOMPARE(accessible->text(QAccessible::Value), "第5讲");
        // Without an accessible name, the name falls back to the selected title.
        QCOMPARE(accessible->text(QAccessible::Name), "第5讲");
        m_wheel->setAccessibleName("选择讲数");
        QCOMPARE(accessible->text(QAccessible::Name), "选择讲数");
        // A set name replaces only the name; the value still follows the row.
        QCOMPARE(accessible->text(QAccessible::Value), "第5讲");
    }

private:
    PhoneWindow *m_window = nullptr;
    PickerWheel *m_wheel = nullptr;
    QSignalSpy *m_spy = nullptr;
};

QTEST_MAIN(TestPickerWheel)
#include "tst_pickerwheel.moc"
