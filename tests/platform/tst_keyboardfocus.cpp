/*
 * Checks the focus frame that KeyboardFocus draws, and the activation keys on focused buttons.
 * KeyboardFocus::install runs once before every test. Each test builds its own window, waits for
 * it to be active, and gives the first focus with OtherFocusReason, so the program rather than the
 * user starts things off. KeyboardFocus::showsFrame is asked per widget after a scripted mix of
 * Tab, clicks, program focus changes and hiding. A read-only field is checked by grabbing pixels
 * at its edge. The last test counts clicks from Return, keypad Enter and Space on three kinds of
 * button, including an auto-repeated press.
 */
#include "platform/KeyboardFocus.h"
#include "platform/SignalButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>

// The focus frame is the keyboard user's: it shows once the focus moves by Tab and until the mouse
// takes over, and always on an input, where it tells where typing goes.
class TestKeyboardFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KeyboardFocus::install(); }

    void frameFollowsTheHandThatMovesTheFocus_data()
    {
        // steps is a comma-separated script, each step a verb optionally followed by an object
        // name. framed is the names of the framed controls, joined by commas in the order first,
        // second, field.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("framed");
        QTest::newRow("the program's first focus") << "" << "";
        QTest::newRow("Tab") << "tab" << "second";
        QTest::newRow("Shift+Tab") << "give second, backtab" << "first";
        QTest::newRow("the program moves it after a Tab") << "tab, give first" << "first";
        QTest::newRow("a click on what takes no focus") << "tab, click label" << "";
        QTest::newRow("a click on a button") << "tab, click second" << "";
        QTest::newRow("the program moves it after a click") << "tab, click label, give second" << "";
        QTest::newRow("Tab after a click") << "click field, tab" << "first";
        // An input is framed even when a click gave it the focus, unlike a button.
        QTest::newRow("a click into an input") << "click field" << "field";
        QTest::newRow("a key that moves in a list, after a click") << "click second, home" << "second";
        QTest::newRow("an arrow in an input") << "click field, arrow, give first" << "";
        QTest::newRow("the clicked control hides") << "click first, hide first" << "";
        // Hiding the control the focus reached by Shift+Tab moves the focus on, and the frame goes
        // with it.
        QTest::newRow("the control reached by Shift+Tab hides") << "give second, backtab, hide first" << "second";
    }

    void frameFollowsTheHandThatMovesTheFocus()
    {
        QFETCH(QString, steps);
        QFETCH(QString, framed);
        QWidget window;
        window.resize(320, 568);
        auto *label = new QLabel(QStringLiteral("标题"), &window);
        label->setGeometry(10, 10, 200, 30);
        QList<QWidget *> controls{new QPushButton(QStringLiteral("一"), &window),
                                  new QPushButton(QStringLiteral("二"), &window), new QLineEdit(&window)};
        const QStringList names{"first", "second", "field"};
        for (int i = 0; i < controls.size(); ++i) {
            controls[i]->setObjectName(names[i]);
            controls[i]->setGeometry(10, 60 + 50 * i, 200, 40);
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // OtherFocusReason counts as the program's own focus, which is why the row with no steps
        // expects nothing framed.
        controls.first()->setFocus(Qt::OtherFocusReason);
        QWindow *handle = window.windowHandle();
        auto centre = [&window](QWidget *widget) { return widget->mapTo(&window, widget->rect().center()); };

        for (const QString &step : steps.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            // Takes the text after the first space, so "click label" gives "label". For bare verbs
            // such as "tab" it is empty, and the widget looked up is never used.
            const QString target = step.section(u' ', 1);
            // The label has no object name, so it cannot be found by name like the controls.
            QWidget *widget = target == u"label" ? label : window.findChild<QWidget *>(target);
            if (step == u"tab")
                QTest::keyClick(handle, Qt::Key_Tab);
            else if (step == u"arrow")
                QTest::keyClick(handle, Qt::Key_Down);
            else if (step == u"home")
                QTest::keyClick(handle, Qt::Key_Home);
            else if (step == u"backtab")
                QTest::keyClick(handle, Qt::Key_Backtab, Qt::ShiftModifier);
            else if (step.startsWith(u"click"))
                QTest::mouseClick(handle, Qt::LeftButton, {}, centre(widget));
            else if (step.startsWith(u"give"))
                widget->setFocus(Qt::OtherFocusReason);
            else if (step.startsWith(u"hide"))
                widget->hide();
        }
        QStringList shown;
        // Walking the controls in creation order fixes the order of the joined names compared with
        // framed.
        for (QWidget *control : std::as_const(controls)) {
            if (KeyboardFocus::showsFrame(control))
                shown.append(control->objectName());
        }
        QCOMPARE(shown.join(u','), framed);
        // Only the focused control ever draws one.
        QVERIFY(!KeyboardFocus::showsFrame(label));
    }

    // A field that is shown but not typed into (a chooser's name) has no caret to say it has the
    // focus, and a style sheet takes its native frame: the keyboard's frame is drawn around it.
    void aReadOnlyFieldShowsTheKeyboardsFrame_data()
    {
        QTest::addColumn<bool>("byTab");
        QTest::newRow("reached by Tab") << true;
        QTest::newRow("focused after a click") << false;
    }

    void aReadOnlyFieldShowsTheKeyboardsFrame()
    {
        QFETCH(bool, byTab);
        QWidget window;
        window.resize(320, 200);
        auto *button = new QPushButton(QStringLiteral("一"), &window);
        button->setGeometry(10, 10, 200, 40);
        auto *field = new QLineEdit(QStringLiteral("某大学"), &window);
        field->setReadOnly(true);
        // This style sheet replaces the field's native frame, so any ring seen must come from
        // KeyboardFocus.
        field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid rgb(190, 190, 190); }"));
        field->setGeometry(10, 100, 200, 30);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus(Qt::OtherFocusReason);
        if (byTab) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        } else {
            // This point lies outside both the button and the field, so the mouse gives the last
            // input before the program moves the focus.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(300, 180));
            field->setFocus(Qt::OtherFocusReason);
        }
        QTRY_VERIFY(field->hasFocus());
        // This pixel is one row above the field's top edge at its horizontal middle (10 + 200 / 2
        // = 110), where the frame would be drawn.
        const QColor edge = window.grab().toImage().pixelColor(110, 99);
        QCOMPARE(edge == QColor::fromRgb(KeyboardFocus::kFrameRgb), byTab);

        // Leaving the field takes its frame away.
        if (byTab) {
            button->setFocus(Qt::OtherFocusReason);
            // Grabbing again repaints, so the ring must be gone once the button has the focus.
            QCOMPARE(window.grab().toImage().pixelColor(110, 99) == QColor::fromRgb(KeyboardFocus::kFrameRgb), false);
        }
    }

    // Enter, keypad Enter and the space bar press the focused button, whatever its kind (the bar's
    // tool buttons, a plain push button, the app's own); an input keeps its own return key, and a key
    // held down presses once.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        // Three kinds times three keys gives nine rows that each expect one click. Two more rows
        // expect none.
        const QList<std::pair<const char *, int>> keys{{"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"space", Qt::Key_Space}};
        for (const char *kind : {"tool", "push", "signal"}) {
            for (const auto &[name, key] : keys) {
                // A real keypad Enter carries KeypadModifier, so the synthesized key does too.
                const int modifiers = key == Qt::Key_Enter ? int(Qt::KeypadModifier) : 0;
                QTest::addRow("%s button, %s", kind, name) << kind << key << modifiers << 1;
            }
        }
        QTest::newRow("push button, Ctrl+Enter") << "push" << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::newRow("disabled button, Enter") << "disabled" << int(Qt::Key_Return) << 0 << 0;
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        QWidget window;
        window.resize(320, 568);
        // The "disabled" kind falls through to a plain QPushButton.
        QAbstractButton *button = kind == u"tool" ? static_cast<QAbstractButton *>(new QToolButton(&window))
                                : kind == u"signal" ? static_cast<QAbstractButton *>(new SignalButton(&window))
                                                    : new QPushButton(QStringLiteral("错题解析"), &window);
        // Every kind gets the same focus policy, so each can hold the focus whatever its default.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setGeometry(10, 10, 120, 40);
        auto *field = new QLineEdit(&window);
        field->setGeometry(10, 60, 200, 30);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // TabFocusReason makes the focus look as if the keyboard brought it.
        button->setFocus(Qt::TabFocusReason);
        button->setEnabled(kind != u"disabled");
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.size(), clicks);

        // Held down, it presses once.
        QTest::keyPress(window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The final true marks the event as auto-repeat. It goes straight to the button between
        // the press and the release.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
        QApplication::sendEvent(button, &repeat);
        QTest::keyRelease(window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Only the real press and release count, so Return on a push button totals 1 + 1 = 2, and
        // the no-click rows stay at 0.
        QCOMPARE(clicked.size(), 2 * clicks);

        QSignalSpy returned(field, &QLineEdit::returnPressed);
        aimAnew();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        QCOMPARE(returned.size(), 1);
        // Return in the field emits returnPressed once and leaves the button's click count where
        // it was.
        QCOMPARE(clicked.size(), 2 * clicks);
    }
};

QTEST_MAIN(TestKeyboardFocus)
#include "tst_keyboardfocus.moc"
#include "support/UserPause.h"
