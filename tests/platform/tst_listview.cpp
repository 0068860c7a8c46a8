#include "platform/Clock.h"
#include "platform/KeyPath.h"
#include "platform/KeyboardFocus.h"
#include "platform/ListRefreshView.h"
#include "platform/ListView.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "support/AccessibilityRecorder.h"
#include "support/UserPause.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// Rows of 100 points with a button near each row's foot, as a note has its 删除 under its pictures.
class ButtonRows : public ListDataSource
{
public:
    int numberOfRows(ListView *) override { return 10; }
    int heightOfRow(ListView *, int) override { return 100; }
    QWidget *widgetForRow(ListView *, int row, QWidget *reused) override
    {
        QWidget *widget = reused ? reused : new QWidget;
        auto *button = widget->findChild<QPushButton *>();
        if (!button) {
            button = new QPushButton(widget);
            button->setGeometry(10, 70, 80, 25);
        }
        button->setText(QStringLiteral("删除 %1").arg(row));
        return widget;
    }
};

// Rows that are buttons in whole, each counting its clicks.
class WholeButtonRows : public Rows
{
public:
    using Rows::Rows;
    QWidget *widgetForRow(ListView *, int row, QWidget *reused) override
    {
        auto *button = qobject_cast<QPushButton *>(reused);
        if (!button) {
            button = new QPushButton;
            QObject::connect(button, &QPushButton::clicked, button, [this, button] { clicked.append(button->text()); });
        }
        button->setText(QStringLiteral("row %1").arg(row));
        return button;
    }

    QStringList clicked;
};

// Rows under a title every fourth row, as a list by initial letters has them.
class TitledRows : public Rows
{
public:
    using Rows::Rows;
    bool isRowStop(ListView *, int row) override { return row % 4 != 0; }
};

// Rows that can be deleted, all but the first; a delete is recorded and the row leaves the list.
class DeletableRows : public Rows
{
public:
    using Rows::Rows;
    QString deleteTitleOfRow(ListView *, int row) override { return row > 0 ? QStringLiteral("删除") : QString(); }
    void commitDeleteRow(ListView *list, int row) override
    {
        deleted.append(row);
        --count;
        list->reloadData();
    }

    QList<int> deleted;
};

// Records one to a row, the row showing the record's name; a source may key its records, and a row
// may show with its record a count that changes whenever it is drawn (a conversation's last line).
class RecordRows : public ListDataSource
{
public:
    explicit RecordRows(int count)
    {
        for (int i = 0; i < count; ++i)
            records.append(QStringLiteral("r%1").arg(i));
    }

    int numberOfRows(ListView *) override { return int(records.size()); }
    int heightOfRow(ListView *, int) override { return 40; }
    QWidget *widgetForRow(ListView *, int row, QWidget *reused) override
    {
        auto *label = qobject_cast<QLabel *>(reused);
        if (!label)
            label = new QLabel;
        label->setText(changing ? QStringLiteral("%1 (%2)").arg(records.at(row)).arg(++drawn) : records.at(row));
        return label;
    }
    QString keyOfRow(ListView *, int row) override { return keyed ? records.at(row) : QString(); }
    void didSelectRow(ListView *, int row) override { selected.append(records.at(row)); }

    QStringList records;
    bool keyed = false;
    bool changing = false;
    int drawn = 0;
    QStringList selected;
};

// Whether the middle of the row shows in the list's view.
bool inSight(ListView *list, int row)
{
    const QRect shown(list->contentView()->mapTo(list->viewport(), list->rowRect(row).topLeft()), list->rowRect(row).size());
    return list->viewport()->rect().contains(QPoint(shown.center().x(), shown.center().y()));
}

// The top of the keyboard's frame in the list's view, as drawn; -1 when none is.
int framedTop(ListView *list)
{
    const QImage shot = list->grab().toImage();
    const QColor frame = QColor::fromRgb(KeyboardFocus::kFrameRgb);
    for (int y = 0; y < shot.height(); ++y) {
        if (shot.pixelColor(shot.width() / 2, y) == frame)
            return y;
    }
    return -1;
}

// An active window holding a list, that counts the keys which reach it past the list: an Escape
// that got this far would close the screen.
class ListWindow : public QWidget
{
public:
    explicit ListWindow(ListDataSource *rows)
    {
        resize(320, 340);
        before = new QLineEdit(this);
        before->setGeometry(0, 0, 320, 40);
        list = new ListView(this);
        list->setGeometry(0, 40, 320, 300);
        list->setDataSource(rows);
        show();
        activateWindow();
    }

    // A key as the user presses it: to whatever has the focus.
    void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
    }

    QLineEdit *before;
    ListView *list;
    QList<int> keysPassedOn;

protected:
    void keyPressEvent(QKeyEvent *event) override { keysPassedOn.append(event->key()); }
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

    // A key never deletes a row by itself: Delete brings out the row's 删除 with the keyboard on it, and
    // only pressing that deletes. A key that moves on, or Escape, puts it away and the keyboard goes
    // back to the list; Backspace, which people press to erase or to go back, does nothing here.
    void deleteByKeyboardTakesTwoSteps_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("shownFor");
        QTest::addColumn<int>("current");
        using Keys = QList<Qt::Key>;
        QTest::newRow("Delete brings out 删除") << Keys{Qt::Key_Delete} << QList<int>{} << 2 << 2;
        QTest::newRow("Delete again") << Keys{Qt::Key_Delete, Qt::Key_Delete} << QList<int>{} << 2 << 2;
        QTest::newRow("Backspace on the row") << Keys{Qt::Key_Backspace} << QList<int>{} << -1 << 2;
        QTest::newRow("Backspace on 删除") << Keys{Qt::Key_Delete, Qt::Key_Backspace} << QList<int>{} << 2 << 2;
        QTest::newRow("Return presses 删除") << Keys{Qt::Key_Delete, Qt::Key_Return} << QList<int>{2} << -1 << 2;
        QTest::newRow("Space presses 删除") << Keys{Qt::Key_Delete, Qt::Key_Space} << QList<int>{2} << -1 << 2;
        QTest::newRow("Escape puts it away") << Keys{Qt::Key_Delete, Qt::Key_Escape} << QList<int>{} << -1 << 2;
        QTest::newRow("Down moves on") << Keys{Qt::Key_Delete, Qt::Key_Down} << QList<int>{} << -1 << 3;
        QTest::newRow("Up moves on") << Keys{Qt::Key_Delete, Qt::Key_Up} << QList<int>{} << -1 << 1;
        QTest::newRow("the next row after a delete") << Keys{Qt::Key_Delete, Qt::Key_Return, Qt::Key_Delete}
                                                    << QList<int>{2} << 2 << 2;
    }

    void deleteByKeyboardTakesTwoSteps()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(QList<int>, deleted);
        QFETCH(int, shownFor);
        QFETCH(int, current);
        KeyboardFocus::install();
        DeletableRows rows(10);
        ListWindow window(&rows);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.list->setFocus(Qt::TabFocusReason);
        window.press(Qt::Key_Down);
        window.press(Qt::Key_Down);
        for (Qt::Key key : keys)
            window.press(key);

        QCOMPARE(rows.deleted, deleted);
        QCOMPARE(window.list->deleteControlRow(), shownFor);
        QCOMPARE(window.list->deleteControl()->isVisible(), shownFor >= 0);
        QCOMPARE(window.list->currentRow(), current);
        QVERIFY(rows.selected.isEmpty());
        if (shownFor >= 0) {
            QCOMPARE(QApplication::focusWidget(), window.list->deleteControl());
            QCOMPARE(window.list->deleteControl()->text(), QStringLiteral("删除"));
            QCOMPARE(window.list->deleteControl()->geometry().intersected(window.list->rowRect(shownFor)),
                     window.list->deleteControl()->geometry());
            QVERIFY(KeyboardFocus::showsFrame(window.list->deleteControl()));
        } else {
            QCOMPARE(QApplication::focusWidget(), window.list);
        }
        QCOMPARE(window.keysPassedOn.contains(Qt::Key_Escape), false);
    }

    // On a screen of a stack, whose marked 返回 Escape would press, Escape on a row's 删除 (brought
    // out by Delete, or by a swipe that left the keyboard on the list) puts 删除 away; only the next
    // Escape leaves the screen.
    void escapePutsTheDeleteControlAwayBeforeLeaving_data()
    {
        QTest::addColumn<bool>("swiped");
        QTest::newRow("by Delete") << false;
        QTest::newRow("by a swipe") << true;
    }

    void escapePutsTheDeleteControlAwayBeforeLeaving()
    {
        QFETCH(bool, swiped);
        DeletableRows rows(10);
        QWidget window;
        window.resize(320, 568);
        auto *first = new Screen;
        auto *stack = new ScreenStack(QStringLiteral("test.escape"), first, &window);
        stack->setGeometry(window.rect());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *screen = new Screen;
        auto *back = new QPushButton(QStringLiteral("返回"), screen);
        back->setGeometry(0, 0, 60, 40);
        KeyPath::markClosing(back);
        QObject::connect(back, &QPushButton::clicked, stack, [stack] { stack->pop(false); });
        auto *list = new ListView(screen);
        list->setGeometry(0, 40, 320, 400);
        list->setDataSource(&rows);
        stack->push(screen, false);
        const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        list->setFocus(Qt::TabFocusReason);
        if (swiped) {
            const QPoint start = list->rowRect(2).center();
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
            QTest::mouseMove(list->viewport(), start - QPoint(30, 0));
            QTest::mouseMove(list->viewport(), start - QPoint(60, 0));
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, start - QPoint(60, 0));
        } else {
            press(Qt::Key_Down);
            press(Qt::Key_Down);
            press(Qt::Key_Delete);
        }
        QCOMPARE(list->deleteControlRow(), 2);
        QCOMPARE(QApplication::focusWidget(), swiped ? static_cast<QWidget *>(list) : list->deleteControl());

        press(Qt::Key_Escape);
        QCOMPARE(list->deleteControlRow(), -1);
        QCOMPARE(stack->top(), screen);
        QCOMPARE(QApplication::focusWidget(), list);
        // Pressed again at once, Escape was aimed at 删除, which has gone: it leaves nothing.
        press(Qt::Key_Escape);
        QCOMPARE(stack->top(), screen);
        aimAnew();
        press(Qt::Key_Escape);
        QCOMPARE(stack->top(), first);
        QVERIFY(rows.deleted.isEmpty());
    }

    // Tab away from the shown 删除, or a row that cannot be deleted: nothing shows, nothing goes.
    void deleteControlOnlyWhereItBelongs()
    {
        KeyboardFocus::install();
        DeletableRows rows(10);
        ListWindow window(&rows);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.list->setFocus(Qt::TabFocusReason);
        QCOMPARE(window.list->currentRow(), 0);
        window.press(Qt::Key_Delete);
        QCOMPARE(window.list->deleteControlRow(), -1);
        QCOMPARE(QApplication::focusWidget(), window.list);

        window.press(Qt::Key_Down);
        window.press(Qt::Key_Delete);
        QCOMPARE(window.list->deleteControlRow(), 1);
        window.press(Qt::Key_Tab);
        QCOMPARE(window.list->deleteControlRow(), -1);
        QVERIFY(!window.list->deleteControl()->isVisible());
        QVERIFY(rows.deleted.isEmpty());
    }

    // The swipe is the other way to 删除: to the left it brings it out, a press beside it puts it away
    // without choosing the row under it, and only a click on it deletes.
    void swipeBringsOutTheDeleteControl_data()
    {
        QTest::addColumn<QPoint>("swipe");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("shownFor");
        QTest::addColumn<int>("scrolled");
        QTest::newRow("to the left") << QPoint(-80, -10) << "" << QList<int>{} << 3 << 0;
        QTest::newRow("too short") << QPoint(-20, 0) << "" << QList<int>{} << -1 << 0;
        QTest::newRow("to the right") << QPoint(80, 0) << "" << QList<int>{} << -1 << 0;
        QTest::newRow("up is a scroll") << QPoint(-10, -80) << "" << QList<int>{} << -1 << 80;
        QTest::newRow("click on 删除") << QPoint(-80, 0) << "control" << QList<int>{3} << -1 << 0;
        QTest::newRow("press beside it") << QPoint(-80, 0) << "beside" << QList<int>{} << -1 << 0;
    }

    void swipeBringsOutTheDeleteControl()
    {
        QFETCH(QPoint, swipe);
        QFETCH(QString, then);
        QFETCH(QList<int>, deleted);
        QFETCH(int, shownFor);
        QFETCH(int, scrolled);
        DeletableRows rows(10);
        ListWindow window(&rows);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *viewport = window.list->viewport();
        const QPoint start = window.list->rowRect(3).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, start + swipe / 2);
        QTest::mouseMove(viewport, start + swipe);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + swipe);
        QCOMPARE(window.list->contentOffset().y(), scrolled);
        if (then == QLatin1String("control")) {
            QAbstractButton *control = window.list->deleteControl();
            QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        } else if (then == QLatin1String("beside")) {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, window.list->rowRect(1).center());
        }
        QCOMPARE(rows.deleted, deleted);
        QCOMPARE(window.list->deleteControlRow(), shownFor);
        QVERIFY(rows.selected.isEmpty());
    }

    // The keys press a row that is a button as a tap does, instead of selecting it past the button.
    void keysPressARowThatIsAButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("Return, scrolling off") << int(Qt::Key_Return) << false;
    }

    void keysPressARowThatIsAButton()
    {
        QFETCH(int, key);
        QFETCH(bool, scrolls);
        WholeButtonRows rows(20);
        ListView list;
        list.resize(320, 200);
        list.setDataSource(&rows);
        list.setScrollEnabled(scrolls);
        list.show();
        list.setFocus();
        list.setCurrentRow(2);
        QTest::keyClick(&list, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(rows.clicked, QStringList{"row 2"});
        QVERIFY(rows.selected.isEmpty());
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

    // Tabbed onto with no current row, the list puts the keyboard on the first row it shows that is
    // a stop, where its ring says so and Enter chooses it; a current row it had stays.
    void tabbingOntoTheListLandsOnARowInView_data()
    {
        QTest::addColumn<bool>("titled");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        QTest::newRow("at the top") << false << 0 << -1 << 0;
        QTest::newRow("scrolled, a row half shown") << false << 220 << -1 << 5;
        QTest::newRow("a title first") << true << 0 << -1 << 1;
        QTest::newRow("a current row kept") << false << 0 << 7 << 7;
    }

    void tabbingOntoTheListLandsOnARowInView()
    {
        QFETCH(bool, titled);
        QFETCH(int, offset);
        QFETCH(int, current);
        QFETCH(int, expected);
        Rows plain(30);
        TitledRows withTitles(30);
        Rows &rows = titled ? withTitles : plain;
        QWidget window;
        window.resize(320, 340);
        auto *before = new QLineEdit(&window);
        before->setGeometry(0, 0, 320, 40);
        auto *list = new ListView(&window);
        list->setGeometry(0, 40, 320, 300);
        list->setDataSource(&rows);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->setContentOffset(QPoint(0, offset));
        list->setCurrentRow(current);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(list->hasFocus());
        QCOMPARE(list->currentRow(), expected);
        QVERIFY(list->viewport()->rect().contains(
            list->viewport()->mapFromGlobal(list->rowWidget(expected)->mapToGlobal(QPoint(0, 0)))));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(rows.selected, QList<int>{expected});
    }

    // The program's focus (a screen opened by Enter focusing its list) lands on a row too while the
    // keyboard is the user's hand, and so do rows arriving under it; after a click it does not.
    void theProgramsFocusLandsOnARowByKeyboard_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("rowsLater");
        QTest::addColumn<int>("expected");
        QTest::newRow("keyboard") << true << false << 0;
        QTest::newRow("keyboard, rows arriving later") << true << true << 0;
        QTest::newRow("mouse") << false << false << -1;
        QTest::newRow("mouse, rows arriving later") << false << true << -1;
    }

    void theProgramsFocusLandsOnARowByKeyboard()
    {
        QFETCH(bool, keyboard);
        QFETCH(bool, rowsLater);
        QFETCH(int, expected);
        Rows rows(rowsLater ? 0 : 30);
        ListWindow window(&rows);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The mode as the keys or the mouse leave it (see KeyboardFocus).
        window.setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
        window.list->setFocus(Qt::OtherFocusReason);
        if (rowsLater) {
            rows.count = 30;
            window.list->reloadData();
        }
        QCOMPARE(window.list->currentRow(), expected);
        QCOMPARE(KeyboardFocus::showsFrame(window.list), keyboard);
    }

    // The keyboard's frame says where the keys act: round the current row, or round all that shows
    // when there is no row to be on (a plain scroll area, a list whose rows have not come).
    void theFrameShowsWhereTheKeysAct_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<int>("framedTop");   // -1: no frame
        QTest::newRow("on the current row") << 30 << true << 40;
        QTest::newRow("a plain scroll area") << -1 << true << 0;
        QTest::newRow("a list without rows") << 0 << true << 0;
        QTest::newRow("clicked into") << -1 << false << -1;
    }

    void theFrameShowsWhereTheKeysAct()
    {
        QFETCH(int, rows);
        QFETCH(bool, keyboard);
        QFETCH(int, framedTop);
        Rows source(std::max(rows, 0));
        ListWindow window(rows >= 0 ? &source : nullptr);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (rows < 0)
            window.list->setContentSize({320, 1000});
        else
            window.list->addPullToRefresh([] {});
        window.setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
        window.list->setFocus(Qt::OtherFocusReason);
        if (rows > 0)
            window.list->setCurrentRow(1);
        const QImage shot = window.list->grab().toImage();
        const QColor frame = QColor::fromRgb(KeyboardFocus::kFrameRgb);
        QList<int> framedRows;
        for (int y = 0; y < shot.height(); ++y) {
            if (shot.pixelColor(shot.width() / 2, y) == frame)
                framedRows.append(y);
        }
        QCOMPARE(framedRows.isEmpty() ? -1 : framedRows.first(), framedTop);
        if (framedTop >= 0)
            QCOMPARE(shot.pixelColor(1, framedTop + 10), frame);
    }

    // Tab to a control of a row that the bottom edge cuts off brings it into view; Shift+Tab back to
    // one above the top edge does the same.
    void tabBringsARowsControlIntoView()
    {
        KeyboardFocus::install();
        ButtonRows rows;
        ListView list;
        list.resize(320, 250);
        list.setDataSource(&rows);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        const auto button = [&list](int row) { return list.rowWidget(row)->findChild<QPushButton *>(); };
        const auto inView = [&list](QWidget *widget) {
            return list.viewport()->rect().contains(QRect(widget->mapTo(list.viewport(), QPoint()), widget->size()));
        };
        QVERIFY(!inView(button(2)));
        button(1)->setFocus();
        QTest::keyClick(button(1), Qt::Key_Tab);
        QVERIFY(button(2)->hasFocus());
        QVERIFY(inView(button(2)));
        QCOMPARE(list.contentOffset().y(), 45);

        list.setContentOffset(QPoint(0, 190));
        QVERIFY(!inView(button(1)));
        QTest::keyClick(button(2), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(button(1)->hasFocus());
        QVERIFY(inView(button(1)));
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

        aimAnew();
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

    // Rows that move under the keyboard (a re-sort, an insert, a reload) leave it on the record it was
    // on, in sight, and Return opens that record; a record gone leaves it on the row in its place.
    void theKeyboardStaysOnItsRecord_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<bool>("changing");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("focusedMeanwhile");
        QTest::addColumn<QString>("expected");
        const auto reversed = [](int count) {
            QStringList records;
            for (int i = count - 1; i >= 0; --i)
                records.append(QStringLiteral("r%1").arg(i));
            return records;
        };
        const QStringList eight = RecordRows(8).records;
        QStringList toTop = eight;
        toTop.move(2, 0);
        QStringList inserted = eight;
        inserted.prepend(QStringLiteral("new"));
        QStringList gone = eight;
        gone.removeAt(2);
        QStringList farDown = RecordRows(30).records;
        farDown.move(2, 25);
        QTest::newRow("re-sorted, known by what it shows") << 8 << false << false << reversed(8) << true << "r2";
        QTest::newRow("re-sorted, keyed") << 8 << true << false << reversed(8) << true << "r2";
        QTest::newRow("to the top, showing a new line, keyed") << 8 << true << true << toTop << true << "r2";
        QTest::newRow("a row inserted above") << 8 << false << false << inserted << true << "r2";
        QTest::newRow("the record gone") << 8 << false << false << gone << true << "r3";
        QTest::newRow("moved out of view, keyed") << 30 << true << false << farDown << true << "r2";
        QTest::newRow("moved out of view while away, keyed") << 30 << true << false << farDown << false << "r2";
        QTest::newRow("to the top while away, keyed") << 8 << true << true << toTop << false << "r2";
    }

    void theKeyboardStaysOnItsRecord()
    {
        QFETCH(int, count);
        QFETCH(bool, keyed);
        QFETCH(bool, changing);
        QFETCH(QStringList, after);
        QFETCH(bool, focusedMeanwhile);
        QFETCH(QString, expected);
        KeyboardFocus::install();
        RecordRows rows(count);
        rows.keyed = keyed;
        rows.changing = changing;
        ListWindow window(&rows);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.before->setFocus();
        window.press(Qt::Key_Tab);
        window.press(Qt::Key_Down);
        window.press(Qt::Key_Down);
        QCOMPARE(window.list->currentRow(), 2);
        if (!focusedMeanwhile)
            window.press(Qt::Key_Backtab);

        rows.records = after;
        window.list->reloadData();
        if (!focusedMeanwhile)
            window.press(Qt::Key_Tab);
        QVERIFY(window.list->hasFocus());
        const int row = window.list->currentRow();
        QCOMPARE(rows.records.value(row), expected);
        QVERIFY(inSight(window.list, row));
        QCOMPARE(framedTop(window.list), window.list->contentView()->mapTo(window.list->viewport(),
                                                                          window.list->rowRect(row).topLeft()).y());
        window.press(Qt::Key_Return);
        QCOMPARE(rows.selected, QStringList{expected});
    }

    // Scrolled away from (a jump, the wheel, End or Home), the keyboard's row comes into sight at the
    // edge it left by: the frame and Return are on a row the user sees.
    void theCurrentRowStaysInSight_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("expected");
        // 40-point rows in a 300-point view.
        QTest::newRow("a jump down") << "jump" << 10;
        QTest::newRow("End") << "End" << 23;
        QTest::newRow("Home from below") << "Home" << 7;
        QTest::newRow("the wheel") << "wheel" << -1;
    }

    void theCurrentRowStaysInSight()
    {
        QFETCH(QString, move);
        QFETCH(int, expected);
        KeyboardFocus::install();
        Rows rows(30);
        ListWindow window(&rows);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.before->setFocus();
        window.press(Qt::Key_Tab);
        QCOMPARE(window.list->currentRow(), 0);
        if (move == QLatin1String("jump")) {
            window.list->setContentOffset(QPoint(0, 400));
        } else if (move == QLatin1String("End")) {
            window.press(Qt::Key_End);
        } else if (move == QLatin1String("Home")) {
            window.press(Qt::Key_End);
            for (int row = 23; row < 29; ++row)
                window.press(Qt::Key_Down);
            QCOMPARE(window.list->currentRow(), 29);
            window.press(Qt::Key_Home);
        } else {
            wheel(*window.list, -480);
            QVERIFY(window.list->contentOffset().y() > 40);
            expected = (window.list->contentOffset().y() + 20) / 40;   // the first row whose middle shows
        }
        QCOMPARE(window.list->currentRow(), expected);
        QVERIFY(inSight(window.list, expected));
        QCOMPARE(framedTop(window.list), window.list->contentView()->mapTo(window.list->viewport(),
                                                                          window.list->rowRect(expected).topLeft()).y());
        window.press(Qt::Key_Return);
        QCOMPARE(rows.selected, QList<int>{expected});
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
