/*
 * Checks SignalButton from the outside. A press sends a named signal that travels up the widget
 * tree to the enclosing Screen, or to a SignalRecorder, carrying the button as its source and a
 * given object. Mouse, Space and Enter all send it, and separate touch phases can each send their
 * own signal. The tests also check the picture and title chosen for each state, with a fall back
 * to the normal look when a state has none, the keyboard focus frame on a filled button, and the
 * accessible name.
 */
#include "platform/KeyboardFocus.h"
#include "platform/Screen.h"
#include "platform/SignalButton.h"

#include "support/SignalRecorder.h"

#include <QAccessible>
#include <QTest>

namespace {
// Each call makes a new pixmap with its own cacheKey, so stateLookFallsBackToNormal can tell which
// picture is showing even when two have the same colour.
QPixmap solid(Qt::GlobalColor color)
{
    QPixmap pixmap(4, 4);
    pixmap.fill(color);
    return pixmap;
}
} // namespace

class TestSignalButton : public QObject
{
    Q_OBJECT

private slots:
    void clickReachesTheScreensHandler()
    {
        Screen screen;
        // The button sits inside a panel, not directly under the screen, so the signal has to pass
        // through more than one parent.
        auto *panel = new QWidget(&screen);
        auto *button = new SignalButton(panel);
        button->setGeometry(0, 0, 80, 40);
        button->setTag(3);
        // The third argument is what the handler later gets from signal.object().
        button->setSignal("ClassRoomBoard", "WEEK", QStringLiteral("column"));
        QStringList heard;
        QVariant object;
        QObject *source = nullptr;
        // The lambda captures by reference, so heard, source and object can be read right after
        // the click.
        screen.onSignal("ClassRoomBoard", "WEEK", [&](const UiSignal &signal) {
            heard.append(signal.fullName());
            source = signal.source();
            object = signal.object();
        });

        // Clicks the centre of the 80x40 button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(40, 20));
        // The full name is "signal." followed by the board name, a dot and the event name.
        QCOMPARE(heard, QStringList{"signal.ClassRoomBoard.WEEK"});
        QCOMPARE(source, button);
        QCOMPARE(qobject_cast<SignalButton *>(source)->tag(), 3);
        QCOMPARE(object.toString(), QStringLiteral("column"));

        // The keyboard presses it as well: space, and Enter for those who expect it.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Return);
        // The mouse click sends one signal and Space and Return one each, which makes 3.
        QCOMPARE(heard.size(), 3);
    }

    // Reached by Tab, a button filled in green (完成, 发表) still shows the keyboard's frame: a white
    // line runs inside the green one.
    void theKeyboardsFrameShowsOnAGreenButton()
    {
        QWidget window;
        window.resize(320, 200);
        // This first button takes focus, so the Tab below moves focus onto the green button.
        auto *before = new SignalButton(&window);
        before->setGeometry(10, 10, 100, 40);
        auto *button = new SignalButton(&window);
        button->setGeometry(10, 80, 280, 40);
        button->setTitle(QStringLiteral("完成"));
        button->setBackgroundColor(QColor(108, 207, 79));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        // Grabs the button fresh each time and samples a column at y 20, the middle of its
        // 40-pixel height.
        const auto edge = [button](int x) { return button->grab().toImage().pixelColor(x, 20); };
        // Before it has focus, column 1 is still the fill colour, so no frame is drawn.
        QCOMPARE(edge(1), QColor(108, 207, 79));

        // Tab goes to the window's handle so that Qt's focus chain moves focus to the next widget.
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        // With focus, column 1 takes the frame colour and column 2 is white: the inner line that
        // keeps the frame visible on green.
        QCOMPARE(edge(1), QColor::fromRgb(KeyboardFocus::kFrameRgb));
        QCOMPARE(edge(2), QColor(Qt::white));
    }

    // A hold-to-talk button: down starts, up inside finishes, up outside cancels.
    void touchEventsSendTheirOwnSignals()
    {
        SignalRecorder screen;
        auto *button = new SignalButton(&screen);
        button->setGeometry(0, 0, 100, 40);
        // One button holds three signals, one for each touch phase.
        button->setSignal("NewNoteBoard", "RECORD_START", {}, SignalButton::Touch::Down);
        button->setSignal("NewNoteBoard", "RECORD_STOP", {}, SignalButton::Touch::UpInside);
        button->setSignal("NewNoteBoard", "RECORD_CANCEL", {}, SignalButton::Touch::UpOutside);

        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 20));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 20));
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 20));
        // y 200 is below the 40-pixel-high button, so this release counts as outside and sends the
        // cancel signal.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 200));
        QCOMPARE(screen.names, (QStringList{"signal.NewNoteBoard.RECORD_START", "signal.NewNoteBoard.RECORD_STOP",
                                            "signal.NewNoteBoard.RECORD_START", "signal.NewNoteBoard.RECORD_CANCEL"}));

        button->setEnabled(false);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 20));
        // A disabled button sends nothing, so the count stays at the four signals above.
        QCOMPARE(screen.names.size(), 4);
    }

    void stateLookFallsBackToNormal_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("withStatePictures");
        QTest::addColumn<QString>("expected");   // which picture shows: normal, high, sel, off

        // Pressed wins over selected and disabled wins over selected; a state with no picture of
        // its own shows the normal one.
        QTest::newRow("normal") << false << false << true << true << "normal";
        QTest::newRow("pressed") << true << false << true << true << "high";
        QTest::newRow("pressed without its picture") << true << false << true << false << "normal";
        QTest::newRow("selected") << false << true << true << true << "sel";
        QTest::newRow("pressed while selected") << true << true << true << true << "high";
        QTest::newRow("selected without its picture") << false << true << true << false << "normal";
        QTest::newRow("disabled") << false << false << false << true << "off";
        QTest::newRow("disabled while selected") << false << true << false << true << "off";
    }

    void stateLookFallsBackToNormal()
    {
        QFETCH(bool, pressed);
        QFETCH(bool, selected);
        QFETCH(bool, enabled);
        QFETCH(bool, withStatePictures);
        QFETCH(QString, expected);

        const QHash<QString, QPixmap> pictures{{"normal", solid(Qt::white)}, {"high", solid(Qt::gray)},
                                               {"sel", solid(Qt::green)}, {"off", solid(Qt::black)}};
        const QHash<QString, QString> titles{{"normal", "按住说话"}, {"high", "松开停止录音"},
                                             {"sel", "已选"}, {"off", "不可用"}};
        SignalButton button;
        // Calls without a state set the normal look, which is the fallback for every other state.
        button.setBackgroundImage(pictures["normal"]);
        button.setTitle(titles["normal"]);
        // In rows without state pictures only the normal look exists, so each state has to fall
        // back to it.
        if (withStatePictures) {
            const std::pair<const char *, SignalButton::State> states[] = {
                {"high", SignalButton::State::Highlighted}, {"sel", SignalButton::State::Selected},
                {"off", SignalButton::State::Disabled}};
            for (const auto &[key, state] : states) {
                button.setBackgroundImage(pictures[key], state);
                button.setTitle(titles[key], state);
            }
        }
        button.setDown(pressed);
        button.setSelected(selected);
        button.setEnabled(enabled);
        // cacheKey compares pixmap identity, because solid gives each colour its own pixmap.
        QCOMPARE(button.currentBackgroundImage().cacheKey(), pictures[expected].cacheKey());
        QCOMPARE(button.currentTitle(), titles[expected]);
    }

    void accessibleNameIsTitleOrGivenName()
    {
        SignalButton titled;
        titled.setTitle("登录");
        SignalButton pictureOnly;
        // This button has only a picture and no title, so its accessible name has to be set
        // explicitly.
        pictureOnly.setImage(solid(Qt::red));
        pictureOnly.setAccessibleName("返回");
        const auto name = [](QWidget *widget) {
            // Reads the name that assistive tools are given through Qt's accessibility interface.
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name(&titled), QStringLiteral("登录"));
        QCOMPARE(name(&pictureOnly), QStringLiteral("返回"));
    }
};

QTEST_MAIN(TestSignalButton)
#include "tst_signalbutton.moc"
