/*
 * Checks that a press coming right after another acts only if it is aimed at what the first one
 * was, unless aimAnew() is called in between. Each row gives two Steps that run on a fresh Window
 * with a manual clock and installed input rules; the test then compares the button texts recorded
 * on clicked and the names recorded by didSelectRow with what the row expects. Names is the list's
 * data source and can delete the row it is given, so a row index may come to mean another record.
 */
#include "platform/Clock.h"
#include "platform/InputRules.h"
#include "platform/ListView.h"
#include "platform/PressTarget.h"
#include "support/UserPause.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Rows of names; a chosen row is deleted, as a conversation list deletes the one its 删除 took.
class Names : public ListDataSource
{
public:
    // Every row is a QLabel 40 px high, so the three rows fit in the 200 px list.
    int numberOfRows(ListView *) override { return int(names.size()); }
    int heightOfRow(ListView *, int) override { return 40; }
    QWidget *widgetForRow(ListView *, int row, QWidget *reused) override
    {
        // A label the list hands back is reused and only its text is changed.
        auto *label = qobject_cast<QLabel *>(reused);
        if (!label)
            label = new QLabel;
        label->setText(names.at(row));
        return label;
    }
    // Records the name before deleting, so chosen shows what each accepted press reached;
    // reloadData makes the list show the shifted rows at once.
    void didSelectRow(ListView *list, int row) override
    {
        chosen.append(names.at(row));
        if (deletes) {
            names.removeAt(row);
            list->reloadData();
        }
    }

    QStringList names{QStringLiteral("林雨桐"), QStringLiteral("陈思远"), QStringLiteral("周子涵")};
    QStringList chosen;
    bool deletes = false;
};

// A window with two buttons, a backdrop and a list, on the test clock.
struct Window
{
    Window()
    {
        // Fixes the test clock at a set instant; the destructor restores the real clock so no
        // later test runs on it.
        Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
        InputRules::install();
        window.resize(320, 400);
        first->setGeometry(10, 10, 100, 40);
        other->setGeometry(120, 10, 100, 40);
        backdrop->setGeometry(230, 10, 80, 40);
        list->setGeometry(0, 100, 320, 200);
        list->setDataSource(&names);
        // Each button records its own text when clicked, so pressed lists the accepted clicks in
        // order.
        QObject::connect(first, &QPushButton::clicked, first, [this] { pressed.append(first->text()); });
        QObject::connect(other, &QPushButton::clicked, other, [this] { pressed.append(other->text()); });
        window.show();
        window.activateWindow();
        // The test checks this flag first, since events sent to a window that never became active
        // prove nothing.
        active = QTest::qWaitForWindowActive(&window);
    }
    ~Window() { Clock::useRealClock(); }

    void click(QWidget *widget, QPoint at = {}) const
    {
        // A null point means the widget's centre; the point is mapped to window coordinates and
        // sent to the window handle, so the click goes to whatever widget is now under it.
        const QPoint centre = at.isNull() ? widget->rect().center() : at;
        // The trailing 1 is QTest's delay in milliseconds before the event.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window, centre), 1);
    }
    void key(Qt::Key key) const { QTest::keyClick(window.windowHandle(), key, {}, 1); }

    QWidget window;
    QPushButton *first = new QPushButton(QStringLiteral("确 定"), &window);
    QPushButton *other = new QPushButton(QStringLiteral("取消"), &window);
    QLabel *backdrop = new QLabel(&window);
    ListView *list = new ListView(&window);
    Names names;
    QStringList pressed;
    bool active = false;
};

// What happens between the first press and the second, and the second press itself.
using Step = std::function<void(Window &)>;

} // namespace

class TestPressTarget : public QObject
{
    Q_OBJECT

private slots:
    // A second press 1 ms after the first acts only where the first was aimed, still there and looking
    // the same; after a look, or after a press that reached no control or dragged, it acts anywhere.
    void theSecondPressActsOnlyWhereTheFirstWasAimed_data()
    {
        QTest::addColumn<Step>("first");
        QTest::addColumn<Step>("second");
        QTest::addColumn<QStringList>("pressed");
        QTest::addColumn<QStringList>("chosen");
        const Step clickFirst = [](Window &w) { w.click(w.first); };
        const Step clickOther = [](Window &w) { w.click(w.other); };
        QTest::newRow("the same button twice") << clickFirst << clickFirst << QStringList{"确 定", "确 定"} << QStringList();
        QTest::newRow("another button") << clickFirst << clickOther << QStringList{"确 定"} << QStringList();
        QTest::newRow("another button after a look")
            << clickFirst << Step([](Window &w) { aimAnew(); w.click(w.other); }) << QStringList{"确 定", "取消"}
            << QStringList();
        // Changing the text after the first click makes the same button look different, so the
        // second click is dropped.
        QTest::newRow("the button once its words changed")
            << Step([](Window &w) { w.click(w.first); w.first->setText(QStringLiteral("60秒")); }) << clickFirst
            << QStringList{"确 定"} << QStringList();
        // The first button moves down and the other takes its old place, so the second click lands
        // where the first did but on another control, and is dropped.
        QTest::newRow("the button once it moved")
            << Step([](Window &w) { w.click(w.first); w.first->move(10, 60); w.other->move(10, 10); })
            << Step([](Window &w) { w.click(w.other); }) << QStringList{"确 定"} << QStringList();
        // The backdrop is a plain label, so the first press reached no control and the second
        // acts.
        QTest::newRow("after a press on no control")
            << Step([](Window &w) { w.click(w.backdrop); }) << clickOther << QStringList{"取消"} << QStringList();
        QTest::newRow("after a drag")
            << Step([](Window &w) {
                   QWindow *handle = w.window.windowHandle();
                   QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(60, 30));
                   QTest::mouseMove(handle, QPoint(300, 30));
                   QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(300, 30));
               })
            << clickOther << QStringList{"取消"} << QStringList();
        // The row under the keyboard is another record once the first Return deleted its own.
        const Step returnOnRow = [](Window &w) {
            // With deleting on, the first Return on row 1 removes its name, so the second Return
            // reaches the record that moved up and is dropped; chosen holds only the first.
            w.names.deletes = true;
            w.list->setFocus();
            w.list->setCurrentRow(1);
            w.key(Qt::Key_Return);
        };
        QTest::newRow("Return on a row the first Return deleted")
            << returnOnRow << Step([](Window &w) { w.key(Qt::Key_Return); }) << QStringList() << QStringList{"陈思远"};
        // The same case by mouse: after the reload, row 1's widget shows another record.
        QTest::newRow("a click on the row that took a deleted row's place")
            << Step([](Window &w) { w.names.deletes = true; w.click(w.list->rowWidget(1)); })
            << Step([](Window &w) { w.click(w.list->rowWidget(1)); }) << QStringList() << QStringList{"陈思远"};
        // Without deleting, row 1 stays the same record, so both Returns act.
        QTest::newRow("Return on the same row twice")
            << Step([](Window &w) { w.list->setFocus(); w.list->setCurrentRow(1); w.key(Qt::Key_Return); })
            << Step([](Window &w) { w.key(Qt::Key_Return); }) << QStringList() << QStringList{"陈思远", "陈思远"};
        // Return on the focused button presses it; the next Return on the list is aimed elsewhere
        // and is dropped.
        QTest::newRow("Return on a button, then on the list")
            << Step([](Window &w) { w.first->setFocus(); w.key(Qt::Key_Return); })
            << Step([](Window &w) { w.list->setFocus(); w.list->setCurrentRow(0); w.key(Qt::Key_Return); })
            << QStringList{"确 定"} << QStringList();
    }

    void theSecondPressActsOnlyWhereTheFirstWasAimed()
    {
        QFETCH(Step, first);
        QFETCH(Step, second);
        QFETCH(QStringList, pressed);
        QFETCH(QStringList, chosen);
        // A fresh window for every row, so no aim carries over from the row before.
        Window w;
        QVERIFY(w.active);
        first(w);
        second(w);
        QCOMPARE(w.pressed, pressed);
        QCOMPARE(w.names.chosen, chosen);
        // The press after a dropped one, once the student has looked, acts.
        aimAnew();
        w.click(w.other);
        QCOMPARE(w.pressed.last(), QStringLiteral("取消"));
    }
};

QTEST_MAIN(TestPressTarget)
#include "tst_presstarget.moc"
