#include "platform/ChoiceSheet.h"
#include "platform/Clock.h"
#include "platform/ClockAnimation.h"
#include "platform/InputHold.h"
#include "platform/InputRules.h"
#include "platform/ModalLayer.h"
#include "platform/PickerWheel.h"
#include "platform/PlatformShared.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/SignalSwitch.h"
#include "support/PhoneWindow.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Something the program sets moving in the window, the way the program does it, and how to tell that
// it has arrived where it goes.
struct Motion
{
    int durationMs = 0;
    std::function<bool()> arrived;
};

// A window with a screen stack, and a probe button laid over everything: a press on the probe reaches
// it unless the window holds, whatever moves beneath.
struct Stage
{
    Stage()
    {
        window = std::make_unique<PhoneWindow>();
        first = new Screen;
        stack = new ScreenStack(QStringLiteral("test.animation.hold"), first, window.get());
        stack->setGeometry(window->rect());
        stack->show();
        probe = new QPushButton(QStringLiteral("探针"), window.get());
        probe->setGeometry(0, 0, 40, 20);
        probe->show();
        presses = std::make_unique<QSignalSpy>(probe, &QAbstractButton::clicked);
    }

    void pressProbe()
    {
        // What the motion brought (a layer, a sheet) came after the probe: it goes back on top.
        probe->raise();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, probe->geometry().center());
    }

    Motion start(const QString &kind)
    {
        QWidget *host = window.get();
        if (kind == u"the entry itself") {
            auto *moving = new QWidget(host);
            moving->setGeometry(100, 100, 50, 50);
            moving->show();
            auto done = std::make_shared<bool>(false);
            ClockAnimation::start(moving, 100, [moving](qreal progress) { moving->move(100, 100 + qRound(200 * progress)); },
                                  [done] { *done = true; });
            return {100, [done] { return *done; }};
        }
        if (kind == u"a screen pushed") {
            auto *pushed = new Screen;
            stack->push(pushed, true);
            return {PlatformShared::kSlideMs, [this, pushed] {
                        return !stack->isSliding() && pushed->pos() == stack->contentRect().topLeft();
                    }};
        }
        if (kind == u"a screen popped") {
            stack->push(new Screen, false);
            stack->pop(true);
            return {PlatformShared::kSlideMs, [this] {
                        return !stack->isSliding() && first->pos() == stack->contentRect().topLeft();
                    }};
        }
        if (kind == u"a screen presented") {
            auto *presented = new Screen;
            auto appeared = std::make_shared<bool>(false);
            presented->onEvent(Screen::DID_APPEAR, [appeared](const UiSignal &) { *appeared = true; });
            first->presentModal(presented, true);
            const QPointer<ModalLayer> layer = ModalLayer::topOf(host);
            return {PlatformShared::kSlideMs, [layer, appeared] { return *appeared && layer && layer->pos() == QPoint(0, 0); }};
        }
        if (kind == u"a presented screen dismissed") {
            first->presentModal(new Screen, false);
            const QPointer<ModalLayer> layer = ModalLayer::topOf(host);
            layer->dismiss(true);
            return {PlatformShared::kSlideMs, [layer] { return !layer || layer->isHidden(); }};
        }
        if (kind == u"a choice sheet rising") {
            auto *sheet = new ChoiceSheet(QStringLiteral("请选择操作"), first);
            sheet->addChoice(QStringLiteral("拍照"), QStringLiteral("AccountBoard"), QStringLiteral("CAMERA"));
            sheet->open();
            SignalButton *cancel = nullptr;
            for (SignalButton *button : sheet->findChildren<SignalButton *>()) {
                if (button->text() == sheet->cancelTitle())
                    cancel = button;
            }
            // The cancel button's foot stands a margin above the window's bottom once it has risen.
            return {250, [host, cancel] { return cancel->mapTo(host, QPoint(0, cancel->height())).y() == host->height() - 8; }};
        }
        if (kind == u"a switch toggled") {
            auto *toggle = new SignalSwitch(host);
            toggle->move(100, 300);
            toggle->show();
            toggle->click();
            return {150, {}};
        }
        if (kind == u"a wheel settling") {
            auto *wheel = new PickerWheel(host);
            wheel->setGeometry(0, 352, 320, PickerWheel::kHeight);
            wheel->setRows({QStringLiteral("第1讲"), QStringLiteral("第2讲"), QStringLiteral("第3讲")});
            wheel->show();
            // Turned by the student: a key, which the hold never keeps back.
            wheel->setFocus();
            QTest::keyClick(wheel, Qt::Key_Down);
            return {PickerWheel::kSettleMs, [wheel] { return !wheel->isSettling(); }};
        }
        if (kind == u"a banner that takes no input") {
            auto *banner = new QWidget(host);
            banner->setAttribute(Qt::WA_TransparentForMouseEvents);
            banner->setFocusPolicy(Qt::NoFocus);
            banner->setGeometry(0, 0, 320, 20);
            banner->show();
            ClockAnimation::start(banner, 500, [banner](qreal progress) { banner->resize(qRound(320 * progress), 20); });
            return {500, {}};
        }
        if (kind == u"something hidden") {
            auto *hidden = new QWidget(host);
            hidden->hide();
            ClockAnimation::start(hidden, 300, [hidden](qreal progress) { hidden->move(qRound(100 * progress), 0); });
            return {300, {}};
        }
        qFatal("no such motion");
    }

    std::unique_ptr<PhoneWindow> window;
    Screen *first;
    ScreenStack *stack;
    QPushButton *probe;
    std::unique_ptr<QSignalSpy> presses;
};

} // namespace

// Every animation runs on the project's clock and holds the window by running: whatever started it,
// a press lands only once it has arrived, for users (real time) and tests (the test clock) alike.
class TestClockAnimation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InputRules::install(); }

    void holdsTheWindowUntilItHasArrived_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("testClock");
        QTest::addColumn<bool>("holds");
        const QList<QPair<QString, bool>> kinds{{"the entry itself", true},
                                                {"a screen pushed", true},
                                                {"a screen popped", true},
                                                {"a screen presented", true},
                                                {"a presented screen dismissed", true},
                                                {"a choice sheet rising", true},
                                                {"a switch toggled", true},
                                                {"a wheel settling", true},
                                                {"a banner that takes no input", false},
                                                {"something hidden", false}};
        for (const auto &[kind, holds] : kinds) {
            QTest::newRow(qPrintable(kind + ", test clock")) << kind << true << holds;
            QTest::newRow(qPrintable(kind + ", real clock")) << kind << false << holds;
        }
    }

    void holdsTheWindowUntilItHasArrived()
    {
        QFETCH(QString, kind);
        QFETCH(bool, testClock);
        QFETCH(bool, holds);
        Stage stage;
        QVERIFY(stage.window->isActive());
        if (!testClock)
            Clock::useRealClock();
        const Motion motion = stage.start(kind);
        // Where no arrival can be seen from outside, its end is its time.
        const auto arrived = [&motion] { return !motion.arrived || motion.arrived(); };
        const auto underWay = [&motion] { return !motion.arrived || !motion.arrived(); };

        // At once, a press is held while it moves.
        QCOMPARE(InputHold::isHolding(stage.window.get()), holds);
        stage.pressProbe();
        QCOMPARE(stage.presses->size(), holds ? 0 : 1);
        if (!holds)
            return;
        QVERIFY(underWay());

        if (testClock) {
            // A moment before its end it still holds; at its end it has arrived and holds no more.
            Clock::advance(motion.durationMs - 1);
            stage.pressProbe();
            QCOMPARE(stage.presses->size(), 0);
            Clock::advance(1);
        } else {
            // The first moment the window takes presses again, it has arrived.
            QTRY_VERIFY(!InputHold::isHolding(stage.window.get()));
        }
        QVERIFY(!InputHold::isHolding(stage.window.get()));
        QVERIFY(arrived());
        stage.pressProbe();
        QCOMPARE(stage.presses->size(), 1);
    }

    // An animation stopped halfway (a slide settled by the next change) holds no more, nor one whose
    // widget has gone.
    void aStoppedAnimationHoldsNoMore()
    {
        Stage stage;
        auto *moving = new QWidget(stage.window.get());
        moving->show();
        QPointer<ClockAnimation> animation = ClockAnimation::start(moving, 300, [](qreal) {});
        Clock::advance(100);
        QVERIFY(InputHold::isHolding(stage.window.get()));
        animation->stop();
        QVERIFY(!InputHold::isHolding(stage.window.get()));
        stage.pressProbe();
        QCOMPARE(stage.presses->size(), 1);

        // And one whose widget goes.
        ClockAnimation::start(moving, 300, [](qreal) {});
        QVERIFY(InputHold::isHolding(stage.window.get()));
        delete moving;
        QVERIFY(!InputHold::isHolding(stage.window.get()));
    }
};

QTEST_MAIN(TestClockAnimation)
#include "tst_clockanimation.moc"
