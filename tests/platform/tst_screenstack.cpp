#include "platform/Clock.h"
#include "platform/ModalLayer.h"
#include "platform/NavBar.h"
#include "platform/OverlayLayer.h"
#include "platform/Screen.h"
#include "platform/ScreenRouter.h"
#include "platform/ScreenStack.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

QStringList g_log;

// Logs every life-cycle event it hears as "<name>:<EVENT>".
class LoggingScreen : public Screen
{
public:
    explicit LoggingScreen(const QString &name) : m_name(name)
    {
        onEvents([this](const UiSignal &signal) { g_log.append(m_name + u':' + signal.name()); });
    }

private:
    QString m_name;
};

class BaseLike : public Screen
{
public:
    BaseLike()
    {
        onSignals(NavBar::kClass, [this](const UiSignal &s) { heard.append("base-all:" + s.name()); });
        onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) { heard.append("base-right"); });
    }
    QStringList heard;

protected:
    void handleUiSignal(const UiSignal &signal) override { heard.append("general:" + signal.fullName()); }
};

class DerivedLike : public BaseLike
{
public:
    DerivedLike()
    {
        onSignal(NavBar::kClass, NavBar::LEFT_TOUCHED, [this](const UiSignal &) { heard.append("own-left"); });
    }
};

// A window holding the keyboard, as the application's does; a bare X server has no window manager
// to hand it out. Unlike the phone window of other tests it keeps the real clock, so slides run.
class ActiveWindow : public QWidget
{
public:
    ActiveWindow()
    {
        resize(Screen::screenSize());
        show();
        activateWindow();
        m_active = QTest::qWaitForWindowActive(this);
    }
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
};

// A screen named `name` with controls named "<name>.<control>": "ok" is a button, others are fields.
Screen *screenWith(const QString &name, const QStringList &controls, QWidget *owner = nullptr)
{
    auto *screen = new Screen(owner);
    screen->setObjectName(name);
    for (const QString &control : controls) {
        QWidget *widget = control == u"ok" ? static_cast<QWidget *>(new QPushButton(QStringLiteral("确定"), screen))
                                           : new QLineEdit(screen);
        widget->setObjectName(name + u'.' + control);
        widget->move(0, 40 * int(screen->children().size()));
    }
    return screen;
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

} // namespace

class TestScreenStack : public QObject
{
    Q_OBJECT

private slots:
    void init() { g_log.clear(); }

    void handlerLookupTakesTheFirstThatFits()
    {
        DerivedLike derived;
        BaseLike base;
        for (BaseLike *screen : {static_cast<BaseLike *>(&derived), &base}) {
            UiSignal(NavBar::kClass, NavBar::LEFT_TOUCHED).sendFrom(screen);
            UiSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED).sendFrom(screen);
            UiSignal("Other", "X").sendFrom(screen);
        }
        QCOMPARE(derived.heard, (QStringList{"own-left", "base-right", "general:signal.Other.X"}));
        QCOMPARE(base.heard, (QStringList{"base-all:LEFT_TOUCHED", "base-right", "general:signal.Other.X"}));
    }

    void signalsTravelUpToTheScreen()
    {
        BaseLike screen;
        auto *panel = new QWidget(&screen);
        auto *control = new QWidget(panel);
        QVERIFY(UiSignal::send(control, "Panel", "DONE"));
        QCOMPARE(screen.heard, QStringList{"general:signal.Panel.DONE"});
        QWidget orphan;
        QVERIFY(!UiSignal::send(&orphan, "Panel", "DONE"));
    }

    void pushAndPopSendEventsInOrder()
    {
        auto *a = new LoggingScreen("A");
        ScreenStack stack("test.order", a);
        QCOMPARE(g_log, (QStringList{"A:CREATE_VIEWS", "A:LOAD_DATAS", "A:LAYOUT_VIEWS"}));
        g_log.clear();

        auto *b = new LoggingScreen("B");
        stack.push(b, false);
        QCOMPARE(g_log, (QStringList{"B:CREATE_VIEWS", "B:LOAD_DATAS", "B:LAYOUT_VIEWS", "A:WILL_DISAPPEAR",
                                     "B:WILL_APPEAR", "A:DID_DISAPPEAR", "B:DID_APPEAR"}));
        QCOMPARE(stack.top(), b);
        QCOMPARE(b->geometry(), QRect(0, NavBar::kHeight, 320, 568 - NavBar::kHeight));
        g_log.clear();

        QPointer<Screen> gone(b);
        stack.pop(false);
        QCOMPARE(g_log, (QStringList{"B:WILL_DISAPPEAR", "A:WILL_APPEAR", "B:DID_DISAPPEAR", "A:DID_APPEAR",
                                     "B:DELETE_VIEWS", "B:FREE_DATAS"}));
        QTRY_VERIFY(gone.isNull());
        QCOMPARE(stack.top(), a);
    }

    void popToFirstDisposesEveryScreenAbove()
    {
        ScreenStack stack("test.first", new LoggingScreen("A"));
        stack.push(new LoggingScreen("B"), false);
        stack.push(new LoggingScreen("C"), false);
        g_log.clear();
        stack.popToFirst(false);
        QCOMPARE(stack.depth(), 1);
        QVERIFY(g_log.contains("B:FREE_DATAS"));
        QVERIFY(g_log.contains("C:FREE_DATAS"));
        QVERIFY(!g_log.contains("B:WILL_APPEAR"));
        QCOMPARE(g_log.first(), QStringLiteral("C:WILL_DISAPPEAR"));
    }

    void popToTakesOffOnlyTheScreensAbove_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("at once") << false;
        QTest::newRow("sliding") << true;
    }

    void popToTakesOffOnlyTheScreensAbove()
    {
        QFETCH(bool, animated);
        auto *a = new LoggingScreen("A");
        ScreenStack stack("test.popto", a);
        stack.show();
        auto *b = new LoggingScreen("B");
        stack.push(b, false);
        QPointer<Screen> c = new LoggingScreen("C");
        QPointer<Screen> d = new LoggingScreen("D");
        stack.push(c, false);
        stack.push(d, false);
        g_log.clear();

        stack.popTo(b, animated);
        QCOMPARE(stack.screens(), (QList<Screen *>{a, b}));
        QTRY_VERIFY(g_log.contains("B:DID_APPEAR"));
        QCOMPARE(g_log.mid(0, 2), (QStringList{"D:WILL_DISAPPEAR", "B:WILL_APPEAR"}));
        QVERIFY(!g_log.contains("C:WILL_DISAPPEAR"));
        QTRY_VERIFY(c.isNull() && d.isNull());

        // Not on the stack, or already in front: nothing moves.
        g_log.clear();
        LoggingScreen stranger("S");
        stack.popTo(&stranger, false);
        stack.popTo(b, false);
        QCOMPARE(stack.depth(), 2);
        QVERIFY(g_log.isEmpty());
    }

    // A screen that its owner reuses (a test page shown for every test of the day) must come back
    // with its views, and still be freed once nobody keeps it.
    void keptScreenOutlivesItsPopUntilItsKeeperGoes()
    {
        ScreenStack stack("test.kept", new LoggingScreen("A"));
        stack.show();
        auto keeper = std::make_unique<QObject>();
        QPointer<Screen> kept = new LoggingScreen("K");
        kept->keepFor(keeper.get());
        stack.push(kept, false);
        g_log.clear();

        stack.pop(true);
        QTRY_VERIFY(g_log.contains("K:DID_DISAPPEAR"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept);
        QVERIFY(!g_log.contains("K:FREE_DATAS"));
        QCOMPARE(kept->parentWidget(), nullptr);
        QVERIFY(!kept->isVisible());

        g_log.clear();
        stack.push(kept, false);
        QCOMPARE(stack.top(), kept.data());
        QVERIFY(!g_log.contains("K:CREATE_VIEWS"));
        QVERIFY(g_log.contains("K:WILL_APPEAR"));

        // Its keeper gone while it is on the stack, it leaves like any other screen.
        keeper.reset();
        QVERIFY(kept);
        stack.popToFirst(false);
        QTRY_VERIFY(kept.isNull());

        // Off the stack when its keeper goes: freed then.
        auto second = std::make_unique<QObject>();
        QPointer<Screen> spare = new LoggingScreen("L");
        spare->keepFor(second.get());
        stack.push(spare, false);
        stack.pop(false);
        QVERIFY(spare);
        g_log.clear();
        second.reset();
        QVERIFY(g_log.contains("L:FREE_DATAS"));
        QTRY_VERIFY(spare.isNull());
    }

    void animatedPushFinishesWithDidEvents()
    {
        ScreenStack stack("test.animated", new LoggingScreen("A"));
        stack.show();
        g_log.clear();
        stack.push(new LoggingScreen("B"), true);
        QVERIFY(!g_log.contains("B:DID_APPEAR"));
        QTRY_VERIFY(g_log.contains("B:DID_APPEAR"));
        QVERIFY(g_log.indexOf("A:DID_DISAPPEAR") < g_log.indexOf("B:DID_APPEAR"));
    }

    void namedStacksAreFoundWhileTheyLive()
    {
        {
            ScreenStack stack("root.test", new LoggingScreen("A"));
            QCOMPARE(ScreenStack::named("root.test"), &stack);
        }
        QCOMPARE(ScreenStack::named("root.test"), nullptr);
    }

    void routerMakesEachScreenOnceAndSwitchesAppearance()
    {
        auto *host = new LoggingScreen("Host");
        ScreenStack stack("test.router", host);
        auto *router = new ScreenRouter(host);
        int made = 0;
        router->map("TAB_0", [&] { ++made; return new LoggingScreen("T0"); });
        router->map("TAB_1", [&] { ++made; return new LoggingScreen("T1"); });
        host->sendAppearance(Screen::DID_APPEAR);
        router->open("TAB_0", false);
        g_log.clear();
        router->open("TAB_1", false);
        QCOMPARE(g_log, (QStringList{"T0:WILL_DISAPPEAR", "T1:CREATE_VIEWS", "T1:LOAD_DATAS", "T1:LAYOUT_VIEWS",
                                     "T1:WILL_APPEAR", "T0:DID_DISAPPEAR", "T1:DID_APPEAR"}));
        Screen *first = router->screen("TAB_0");
        router->open("TAB_0", false);
        router->open("TAB_0", false);
        QCOMPARE(made, 2);
        QCOMPARE(router->screen("TAB_0"), first);

        // Covering the host (a push onto its stack) reaches the shown tab root.
        g_log.clear();
        stack.push(new LoggingScreen("Pushed"), false);
        QVERIFY(g_log.contains("T0:WILL_DISAPPEAR"));
        QVERIFY(!g_log.contains("T1:WILL_DISAPPEAR"));
    }

    void modalCoversTheWindowAndReturns()
    {
        QWidget window;
        window.resize(320, 568);
        auto *presenter = new LoggingScreen("P");
        ScreenStack *stack = new ScreenStack("test.modal", presenter, &window);
        Q_UNUSED(stack);
        g_log.clear();
        auto *modal = new LoggingScreen("M");
        presenter->presentModal(modal, false);
        QCOMPARE(modal->window(), &window);
        QCOMPARE(modal->geometry().size(), window.size());
        QCOMPARE(g_log.mid(3), (QStringList{"P:WILL_DISAPPEAR", "M:WILL_APPEAR", "P:DID_DISAPPEAR", "M:DID_APPEAR"}));
        QCOMPARE(ModalLayer::topOf(&window)->content(), modal);

        g_log.clear();
        QPointer<Screen> gone(modal);
        modal->dismissModal(false);
        QCOMPARE(g_log, (QStringList{"M:WILL_DISAPPEAR", "P:WILL_APPEAR", "M:DID_DISAPPEAR", "P:DID_APPEAR",
                                     "M:DELETE_VIEWS", "M:FREE_DATAS"}));
        QTRY_VERIFY(gone.isNull());
    }

    void navBarButtonsReachTheTopScreen()
    {
        auto *a = new BaseLike;
        ScreenStack stack("test.navbar", a);
        a->setTitle(QStringLiteral("课堂"));
        a->setRightBarButton("navi_list1", QStringLiteral("菜单"));
        QCOMPARE(stack.navBar()->titleText(), QStringLiteral("课堂"));
        QVERIFY(!stack.navBar()->leftButton()->isVisibleTo(&stack));
        QCOMPARE(stack.navBar()->rightButton()->accessibleName(), QStringLiteral("菜单"));
        a->heard.clear();
        stack.navBar()->rightButton()->click();
        QCOMPARE(a->heard, QStringList{"base-right"});

        stack.setNavBarHidden(true, false);
        QCOMPARE(a->geometry(), QRect(0, 0, 320, 568));
    }

    // The keyboard goes with the screen in front, back to where it was on a screen that returns, and
    // stays wherever else it is held.
    void focusFollowsTheShownScreen_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QString>("focus");
        QTest::newRow("push") << "push b" << false << "b.ok";
        QTest::newRow("push, sliding") << "push b" << true << "b.ok";
        QTest::newRow("push with nothing focused") << "clear, push b" << false << "b.ok";
        QTest::newRow("push of a screen without controls") << "push e" << false << "e";
        QTest::newRow("pop: the control it had") << "push b, pop" << false << "a.id";
        QTest::newRow("pop, sliding") << "push b, pop" << true << "a.id";
        QTest::newRow("pop when that control went") << "push b, hide a.id, pop" << false << "a.name";
        QTest::newRow("pop to first") << "push b, push c, popToFirst" << true << "a.id";
        QTest::newRow("pop to a middle screen") << "push b, focus b.note, push c, popTo b" << false << "b.note";
        QTest::newRow("the arriving screen's own choice") << "appear b.note, push b" << true << "b.note";
        QTest::newRow("a blocking layer keeps it") << "layer, push b" << false << "layer";
        QTest::newRow("a blocking layer over a pop") << "push b, layer, pop" << false << "layer";
    }

    void focusFollowsTheShownScreen()
    {
        QFETCH(QString, steps);
        QFETCH(bool, animated);
        QFETCH(QString, focus);
        ActiveWindow window;
        QVERIFY(window.isActive());
        const QList<Screen *> screens{screenWith("a", {"name", "id"}), screenWith("b", {"ok", "note"}, &window),
                                      screenWith("c", {"field"}, &window), screenWith("e", {}, &window)};
        auto find = [&](const QString &name) -> QWidget * {
            for (Screen *screen : screens) {
                if (screen->objectName() == name)
                    return screen;
                if (auto *widget = screen->findChild<QWidget *>(name))
                    return widget;
            }
            return nullptr;
        };
        auto *stack = new ScreenStack("test.focus", screens.first(), &window);
        stack->show();
        find("a.id")->setFocus();
        QCOMPARE(focusName(), QStringLiteral("a.id"));

        for (const QString &step : steps.split(QStringLiteral(", "))) {
            const QString verb = step.section(u' ', 0, 0);
            QWidget *target = find(step.section(u' ', 1));
            if (verb == u"push")
                stack->push(static_cast<Screen *>(target), animated);
            else if (verb == u"pop")
                stack->pop(animated);
            else if (verb == u"popToFirst")
                stack->popToFirst(animated);
            else if (verb == u"popTo")
                stack->popTo(static_cast<Screen *>(target), animated);
            else if (verb == u"clear")
                QApplication::focusWidget()->clearFocus();
            else if (verb == u"focus")
                target->setFocus();
            else if (verb == u"hide")
                target->hide();
            else if (verb == u"appear")
                qobject_cast<Screen *>(target->parentWidget())->onEvent(Screen::DID_APPEAR, [target](const UiSignal &) {
                    target->setFocus();
                });
            else if (verb == u"layer") {
                auto *layer = new OverlayLayer(&window, true);
                layer->setObjectName("layer");
                layer->present();
            }
            if (verb.startsWith(u"p"))
                QTRY_VERIFY(stack->top()->isAppeared());
        }
        QCOMPARE(focusName(), focus);
    }

    // The tab roots of a screen are stacks of their own: the keyboard goes to the tab that shows.
    void focusGoesToTheShownTabRoot()
    {
        ActiveWindow window;
        QVERIFY(window.isActive());
        auto *stack = new ScreenStack("test.focus.tabs", screenWith("a", {"name"}), &window);
        stack->show();
        Screen *host = screenWith("host", {"ok"});
        auto *router = new ScreenRouter(host);
        router->setGeometry(0, 40, 320, 400);
        router->map("TAB_0", [] { return screenWith("t0", {"field"}); });
        router->map("TAB_1", [] { return screenWith("t1", {"field"}); });
        router->open("TAB_0", false);
        router->open("TAB_1", false);

        stack->push(host, false);
        QCOMPARE(focusName(), QStringLiteral("t1.field"));
        stack->push(screenWith("b", {"ok"}), false);
        QCOMPARE(focusName(), QStringLiteral("b.ok"));
        router->stack("TAB_1")->top()->findChild<QLineEdit *>()->setEnabled(false);
        stack->pop(false);
        QCOMPARE(focusName(), QStringLiteral("t1"));
    }

    // A stack presented in a modal moves the keyboard within the modal, which holds it.
    void stackInsideAModalMovesTheFocusWithinIt()
    {
        ActiveWindow window;
        QVERIFY(window.isActive());
        Screen *presenter = screenWith("a", {"name"});
        auto *root = new ScreenStack("test.focus.root", presenter, &window);
        root->show();
        auto *modal = new ScreenStack("test.focus.modal", screenWith("m1", {"field"}));
        presenter->presentModal(modal, false);
        QCOMPARE(focusName(), QStringLiteral("m1.field"));
        modal->push(screenWith("m2", {"ok"}), false);
        QCOMPARE(focusName(), QStringLiteral("m2.ok"));
        modal->pop(false);
        QCOMPARE(focusName(), QStringLiteral("m1.field"));
    }

    void wordedRightButtonGivesWayToAPicture()
    {
        auto *a = new BaseLike;
        ScreenStack stack("test.navbar.worded", a);
        a->setRightBarTitle(QStringLiteral("完成"));
        QToolButton *right = stack.navBar()->rightButton();
        QVERIFY(right->isVisibleTo(&stack));
        QCOMPARE(right->text(), QStringLiteral("完成"));
        QCOMPARE(right->accessibleName(), QStringLiteral("完成"));
        a->heard.clear();
        right->click();
        QCOMPARE(a->heard, QStringList{"base-right"});

        a->setRightBarButton("navi_list1", QStringLiteral("菜单"));
        QVERIFY(right->text().isEmpty());
        QVERIFY(!right->icon().isNull());
        a->clearBarButtons();
        QVERIFY(!right->isVisibleTo(&stack));
    }
};

QTEST_MAIN(TestScreenStack)
#include "tst_screenstack.moc"
