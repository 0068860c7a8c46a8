/*
 * Tests ScreenStack and the pieces around it. The cases cover the order of life-cycle events that
 * push, pop, popTo, popToFirst, modal presentation and ScreenRouter send to screens, and how
 * UiSignal handlers are chosen. They also cover the bar's buttons, where keyboard focus lands
 * after each change, that taps and program calls during a slide act once and in turn, and that a
 * slide neither shifts the leaving screen nor uncovers the window. LoggingScreen writes each event
 * as "name:EVENT" into g_log, which init empties before every test. Focus tests build screens with
 * screenWith, tap tests with Page, and reachable and reaches decide whether a screen can still be
 * reached by keyboard or screen reader.
 */
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/InputHold.h"
#include "platform/KeyPath.h"
#include "platform/ModalLayer.h"
#include "platform/NavBar.h"
#include "platform/OverlayLayer.h"
#include "platform/Screen.h"
#include "platform/ScreenRouter.h"
#include "platform/ScreenStack.h"
#include "support/ActiveWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

// One log shared by every LoggingScreen, so expected lists show the interleaving between screens.
QStringList g_log;

// Logs every life-cycle event it hears as "<name>:<EVENT>".
class LoggingScreen : public Screen
{
public:
    explicit LoggingScreen(const QString &name) : m_name(name)
    {
        setObjectName(name);
        // onEvents hears every life-cycle event; signal.name() is the bare event name, such as
        // CREATE_VIEWS.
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
        // A handler for every signal of the bar's class; it only gets the ones no more specific
        // handler takes.
        onSignals(NavBar::kClass, [this](const UiSignal &s) { heard.append("base-all:" + s.name()); });
        // A handler for one signal; it wins over the class-wide one above although registered
        // after it.
        onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) { heard.append("base-right"); });
    }
    QStringList heard;

protected:
    // The fallback for signals no registered handler takes; fullName() gives
    // "signal.<class>.<name>".
    void handleUiSignal(const UiSignal &signal) override { heard.append("general:" + signal.fullName()); }
};

class DerivedLike : public BaseLike
{
public:
    DerivedLike()
    {
        // Registered in the derived constructor, after the base class-wide handler, and still the
        // one that hears LEFT_TOUCHED.
        onSignal(NavBar::kClass, NavBar::LEFT_TOUCHED, [this](const UiSignal &) { heard.append("own-left"); });
    }
};

// A screen named `name` with controls named "<name>.<control>": "ok" is a button, others are fields.
Screen *screenWith(const QString &name, const QStringList &controls, QWidget *owner = nullptr)
{
    auto *screen = new Screen(owner);
    screen->setObjectName(name);
    for (const QString &control : controls) {
        // Buttons take Tab focus by default and line edits take focus on any input, so the first
        // control is where the stack sends the keyboard.
        QWidget *widget = control == u"ok" ? static_cast<QWidget *>(new QPushButton(QStringLiteral("确定"), screen))
                                           : new QLineEdit(screen);
        widget->setObjectName(name + u'.' + control);
        // Each control sits 40 pixels lower per child the screen already has, so controls never
        // overlap.
        widget->move(0, 40 * int(screen->children().size()));
    }
    return screen;
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

// A screen with a back button that pops its own stack, as every pushed screen has, and an "open"
// button that pushes a new screen of the same kind.
class Page : public Screen
{
public:
    explicit Page(const QString &name)
    {
        setObjectName(name);
        // The stack shows this as the bar's left button while the page is on top.
        setLeftBarButton(QStringLiteral("navi_back"), QStringLiteral("返回"));
        onSignal(NavBar::kClass, NavBar::LEFT_TOUCHED, [this](const UiSignal &) {
            // stack() is null once the page has left its stack, so a late tap on a leaving page
            // pops nothing.
            if (ScreenStack *own = stack())
                own->pop(true);
        });
        auto *open = new QPushButton(QStringLiteral("打开"), this);
        open->setObjectName(name + QStringLiteral(".open"));
        open->setGeometry(20, 100, 120, 40);
        connect(open, &QPushButton::clicked, this, [this] {
            if (ScreenStack *own = stack())
                own->push(new Page(objectName() + u'+'), true);
        });
        auto *field = new QLineEdit(this);
        field->setObjectName(name + QStringLiteral(".field"));
        field->setGeometry(20, 160, 200, 30);
    }
};

// Where a widget's centre lies in its window, for events the window routes as a pointer would.
QPoint inWindow(const QWidget *widget)
{
    // Window coordinates, because the taps are sent to the window handle, which hands them to the
    // widget under that point.
    return widget->mapTo(widget->window(), widget->rect().center());
}

// What the keyboard and a screen reader can reach in the window: the controls on the tab chain and
// the objects of the accessibility tree that are not marked invisible.
QList<QObject *> reachable(QWidget *window)
{
    QList<QObject *> found;
    // Walks the focus chain from the window round to the window again, keeping only widgets that
    // Tab can reach now.
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window; widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled())
            found.append(widget);
    }
    // Depth-first through a list used as a stack; a null or invisible node is skipped together
    // with its whole subtree, since its children are never queued.
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeLast();
        if (!node || node->state().invisible)
            continue;
        found.append(node->object());
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
    return found;
}

bool reaches(QWidget *window, const QWidget *screen)
{
    const QList<QObject *> found = reachable(window);
    return std::any_of(found.cbegin(), found.cend(), [screen](QObject *object) {
        // The screen counts as reached through itself or any widget inside it.
        return object && object->isWidgetType()
            && (object == screen || screen->isAncestorOf(static_cast<QWidget *>(object)));
    });
}

} // namespace

class TestScreenStack : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each log starts empty.
    void init() { g_log.clear(); }

    void handlerLookupTakesTheFirstThatFits()
    {
        DerivedLike derived;
        BaseLike base;
        for (BaseLike *screen : {static_cast<BaseLike *>(&derived), &base}) {
            // Each screen gets a left touch, a right touch and a signal of another class, to show
            // which one handler takes each.
            UiSignal(NavBar::kClass, NavBar::LEFT_TOUCHED).sendFrom(screen);
            UiSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED).sendFrom(screen);
            UiSignal("Other", "X").sendFrom(screen);
        }
        // Per signal exactly one handler runs: a handler for that signal first, else the
        // class-wide one, else handleUiSignal. Derived: left goes to its own, right to base's
        // specific one. Base: left has no specific handler and falls to the class-wide one.
        QCOMPARE(derived.heard, (QStringList{"own-left", "base-right", "general:signal.Other.X"}));
        QCOMPARE(base.heard, (QStringList{"base-all:LEFT_TOUCHED", "base-right", "general:signal.Other.X"}));
    }

    void signalsTravelUpToTheScreen()
    {
        BaseLike screen;
        auto *panel = new QWidget(&screen);
        auto *control = new QWidget(panel);
        // send climbs the parents from control to the nearest Screen and returns true when it
        // found one; the orphan has none above it, so false.
        QVERIFY(UiSignal::send(control, "Panel", "DONE"));
        QCOMPARE(screen.heard, QStringList{"general:signal.Panel.DONE"});
        QWidget orphan;
        QVERIFY(!UiSignal::send(&orphan, "Panel", "DONE"));
    }

    void pushAndPopSendEventsInOrder()
    {
        auto *a = new LoggingScreen("A");
        ScreenStack stack("test.order", a);
        // Building a stack with a first screen already runs its three set-up events, but no
        // appearance events.
        QCOMPARE(g_log, (QStringList{"A:CREATE_VIEWS", "A:LOAD_DATAS", "A:LAYOUT_VIEWS"}));
        g_log.clear();

        auto *b = new LoggingScreen("B");
        stack.push(b, false);
        // The pushed screen is fully set up before any appearance event. Then come the two WILLs,
        // leaving screen first, then the two DIDs in the same order.
        QCOMPARE(g_log, (QStringList{"B:CREATE_VIEWS", "B:LOAD_DATAS", "B:LAYOUT_VIEWS", "A:WILL_DISAPPEAR",
                                     "B:WILL_APPEAR", "A:DID_DISAPPEAR", "B:DID_APPEAR"}));
        QCOMPARE(stack.top(), b);
        // The stack here is 320 x 568, and the screen sits below the bar, which takes kHeight from
        // the top.
        QCOMPARE(b->geometry(), QRect(0, NavBar::kHeight, 320, 568 - NavBar::kHeight));
        g_log.clear();

        QPointer<Screen> gone(b);
        stack.pop(false);
        // The appearance events run first; only then is the popped screen torn down with
        // DELETE_VIEWS and FREE_DATAS.
        QCOMPARE(g_log, (QStringList{"B:WILL_DISAPPEAR", "A:WILL_APPEAR", "B:DID_DISAPPEAR", "A:DID_APPEAR",
                                     "B:DELETE_VIEWS", "B:FREE_DATAS"}));
        // The popped screen is deleted later rather than at once, so the check polls the event
        // loop.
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
        // Only the top screen announces leaving, and the middle screen, never shown, gets no
        // appearance events.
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
        // The list of screens changes at once, even on a sliding pop; the DID events may come
        // later.
        QCOMPARE(stack.screens(), (QList<Screen *>{a, b}));
        QTRY_VERIFY(g_log.contains("B:DID_APPEAR"));
        // Only the shown D leaves and B arrives; C, hidden under D, gets no appearance events
        // though it is removed too.
        QCOMPARE(g_log.mid(0, 2), (QStringList{"D:WILL_DISAPPEAR", "B:WILL_APPEAR"}));
        QVERIFY(!g_log.contains("C:WILL_DISAPPEAR"));
        QTRY_VERIFY(c.isNull() && d.isNull());

        // Not on the stack, or already in front: nothing moves.
        g_log.clear();
        LoggingScreen stranger("S");
        // A screen not on the stack, then the screen already on top: both calls must leave the
        // stack and the log untouched.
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

        // Sliding, so the DID events come only after the slide, hence the polling wait.
        stack.pop(true);
        QTRY_VERIFY(g_log.contains("K:DID_DISAPPEAR"));
        // Runs any pending deferred deletion now, so the survival check below means something.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept);
        QVERIFY(!g_log.contains("K:FREE_DATAS"));
        // Kept rather than freed: taken out of the stack's widget tree and hidden.
        QCOMPARE(kept->parentWidget(), nullptr);
        QVERIFY(!kept->isVisible());

        g_log.clear();
        stack.push(kept, false);
        QCOMPARE(stack.top(), kept.data());
        // Its views survived, so no set-up event runs again, only the appearance ones.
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
        // FREE_DATAS comes as soon as the keeper is destroyed, while the deletion itself follows
        // through the event loop.
        QVERIFY(g_log.contains("L:FREE_DATAS"));
        QTRY_VERIFY(spare.isNull());
    }

    void animatedPushFinishesWithDidEvents()
    {
        ScreenStack stack("test.animated", new LoggingScreen("A"));
        stack.show();
        g_log.clear();
        stack.push(new LoggingScreen("B"), true);
        // Right after an animated push the DID events have not run yet.
        QVERIFY(!g_log.contains("B:DID_APPEAR"));
        QTRY_VERIFY(g_log.contains("B:DID_APPEAR"));
        QVERIFY(g_log.indexOf("A:DID_DISAPPEAR") < g_log.indexOf("B:DID_APPEAR"));
    }

    void namedStacksAreFoundWhileTheyLive()
    {
        {
            ScreenStack stack("root.test", new LoggingScreen("A"));
            // Looking a stack up by name finds it while it lives; its destruction at the end of
            // the block removes the name.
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
        // Marks the host as shown, as a stack would after pushing it, before any tab opens.
        host->sendAppearance(Screen::DID_APPEAR);
        router->open("TAB_0", false);
        g_log.clear();
        router->open("TAB_1", false);
        // The second tab is made on its first open, and its set-up runs between the first tab's
        // WILL_DISAPPEAR and its own WILL_APPEAR.
        QCOMPARE(g_log, (QStringList{"T0:WILL_DISAPPEAR", "T1:CREATE_VIEWS", "T1:LOAD_DATAS", "T1:LAYOUT_VIEWS",
                                     "T1:WILL_APPEAR", "T0:DID_DISAPPEAR", "T1:DID_APPEAR"}));
        Screen *first = router->screen("TAB_0");
        router->open("TAB_0", false);
        router->open("TAB_0", false);
        // Two tabs, two makes: switching back reuses the screen made before, and opening the tab
        // already shown makes nothing.
        QCOMPARE(made, 2);
        QCOMPARE(router->screen("TAB_0"), first);

        // Covering the host (a push onto its stack) reaches the shown tab root.
        g_log.clear();
        stack.push(new LoggingScreen("Pushed"), false);
        // Only the shown tab is told it is covered, not the hidden one.
        QVERIFY(g_log.contains("T0:WILL_DISAPPEAR"));
        QVERIFY(!g_log.contains("T1:WILL_DISAPPEAR"));
    }

    void modalCoversTheWindowAndReturns()
    {
        QWidget window;
        window.resize(320, 568);
        auto *presenter = new LoggingScreen("P");
        ScreenStack *stack = new ScreenStack("test.modal", presenter, &window);
        // The stack is owned by the window and is only needed to host the presenter.
        Q_UNUSED(stack);
        g_log.clear();
        auto *modal = new LoggingScreen("M");
        presenter->presentModal(modal, false);
        QCOMPARE(modal->window(), &window);
        QCOMPARE(modal->geometry().size(), window.size());
        // The first three entries are the modal's set-up events, skipped here; the appearance
        // events follow the same order as a push.
        QCOMPARE(g_log.mid(3), (QStringList{"P:WILL_DISAPPEAR", "M:WILL_APPEAR", "P:DID_DISAPPEAR", "M:DID_APPEAR"}));
        // The modal layer on top of the window holds the presented screen as its content.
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
        // The first screen on a stack gets no left button.
        QVERIFY(!stack.navBar()->leftButton()->isVisibleTo(&stack));
        QCOMPARE(stack.navBar()->rightButton()->accessibleName(), QStringLiteral("菜单"));
        a->heard.clear();
        stack.navBar()->rightButton()->click();
        QCOMPARE(a->heard, QStringList{"base-right"});

        stack.setNavBarHidden(true, false);
        // With the bar hidden the screen takes the whole 320 x 568.
        QCOMPARE(a->geometry(), QRect(0, 0, 320, 568));
    }

    // The keyboard goes with the screen in front, back to where it was on a screen that returns, and
    // stays wherever else it is held.
    void focusFollowsTheShownScreen_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QString>("focus");
        // Steps are comma-separated verbs, each optionally followed by a target name, run in
        // order; the last column is the objectName expected to hold focus at the end.
        QTest::newRow("push") << "push b" << false << "b.ok";
        QTest::newRow("push, sliding") << "push b" << true << "b.ok";
        QTest::newRow("push with nothing focused") << "clear, push b" << false << "b.ok";
        QTest::newRow("push of a screen without controls") << "push e" << false << "e";
        QTest::newRow("pop: the control it had") << "push b, pop" << false << "a.id";
        QTest::newRow("pop, sliding") << "push b, pop" << true << "a.id";
        QTest::newRow("pop when that control went") << "push b, hide a.id, pop" << false << "a.name";
        QTest::newRow("pop from the bar's button") << "push b, bar, pop" << true << "a.id";
        QTest::newRow("pop to first") << "push b, push c, popToFirst" << true << "a.id";
        QTest::newRow("pop: the bar's button that pushed") << "opener, push b, pop" << true << "bar.right";
        QTest::newRow("pop: past the menu its row closed") << "opener, menu, push b, pop" << false << "bar.right";
        QTest::newRow("pop: past the arriving screen's loading tip")
            << "opener, layer, push b, unlayer, pop" << false << "bar.right";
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
        // "a" becomes the stack's first screen through the constructor; the others start as hidden
        // children of the window until a step pushes them.
        const QList<Screen *> screens{screenWith("a", {"name", "id"}), screenWith("b", {"ok", "note"}, &window),
                                      screenWith("c", {"field"}, &window), screenWith("e", {}, &window)};
        // Finds a screen by its own name, else a control by name inside any screen.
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
        // Every row starts with the keyboard in a.id, which is what a pop is expected to bring
        // back.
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
            else if (verb == u"bar") {
                // The leaving screen's own worded button (a 完成 whose reply closes the screen).
                stack->top()->setRightBarTitle(QStringLiteral("完成"));
                // Moves the keyboard to the bar so the following pop starts from there.
                stack->navBar()->rightButton()->setFocus();
            }
            else if (verb == u"opener") {
                // The screen's own bar button that opens the next one (写笔记).
                stack->top()->setRightBarTitle(QStringLiteral("写笔记"));
                stack->navBar()->rightButton()->setObjectName(QStringLiteral("bar.right"));
                // Named so the row can expect focus back on this very button.
                stack->navBar()->rightButton()->setFocus();
            } else if (verb == u"menu") {
                // A menu the bar's button opened, whose row pushes a screen and which closes as its
                // screen goes.
                auto *menu = new OverlayLayer(&window, true);
                auto *row = new QPushButton(QStringLiteral("我的签到"), menu);
                // Presenting the menu moves the keyboard to its row.
                menu->present(row);
                QCOMPARE(QApplication::focusWidget(), row);
                const QPointer<OverlayLayer> open = menu;
                // The menu closes when the screen under it starts to be covered; the QPointer
                // guards against a menu already gone.
                stack->top()->onEvent(Screen::WILL_DISAPPEAR, [open](const UiSignal &) {
                    if (open)
                        open->dismiss();
                });
            }
            else if (verb == u"focus")
                target->setFocus();
            else if (verb == u"hide")
                target->hide();
            else if (verb == u"appear")
                qobject_cast<Screen *>(target->parentWidget())->onEvent(Screen::DID_APPEAR, [target](const UiSignal &) {
                    // The arriving screen picks its own focus once it has appeared, which
                    // overrides where the stack would put it.
                    target->setFocus();
                });
            else if (verb == u"unlayer") {
                if (auto *layer = window.findChild<OverlayLayer *>(QStringLiteral("layer")))
                    layer->dismiss();
            } else if (verb == u"layer") {
                auto *layer = new OverlayLayer(&window, true);
                layer->setObjectName("layer");
                layer->present();
            }
            // Only push, pop, popTo and popToFirst start with p; after them, wait until the new
            // top has appeared, so sliding rows end before the next step.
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
        // The first screen "a" is not the one under test; the pushed host is.
        auto *stack = new ScreenStack("test.focus.tabs", screenWith("a", {"name"}), &window);
        stack->show();
        // The host is built off the stack, with its router inside it and both tabs already opened,
        // so the second tab is the one showing.
        Screen *host = screenWith("host", {"ok"});
        auto *router = new ScreenRouter(host);
        router->setGeometry(0, 40, 320, 400);
        router->map("TAB_0", [] { return screenWith("t0", {"field"}); });
        router->map("TAB_1", [] { return screenWith("t1", {"field"}); });
        router->open("TAB_0", false);
        router->open("TAB_1", false);

        stack->push(host, false);
        // Pushing the host sends the keyboard into the shown tab's field, not to the host's own
        // button.
        QCOMPARE(focusName(), QStringLiteral("t1.field"));
        stack->push(screenWith("b", {"ok"}), false);
        QCOMPARE(focusName(), QStringLiteral("b.ok"));
        // The field it would go back to is disabled, so after the pop the tab screen itself takes
        // the keyboard.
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
        // The modal stack starts without a parent; presenting it puts it over the window, and
        // moving the keyboard between its screens stays inside it.
        auto *modal = new ScreenStack("test.focus.modal", screenWith("m1", {"field"}));
        presenter->presentModal(modal, false);
        QCOMPARE(focusName(), QStringLiteral("m1.field"));
        modal->push(screenWith("m2", {"ok"}), false);
        QCOMPARE(focusName(), QStringLiteral("m2.ok"));
        modal->pop(false);
        QCOMPARE(focusName(), QStringLiteral("m1.field"));
    }

    // A second tap while a screen slides must not act again: one level per tap, whether the second
    // tap lands on the screen leaving, on the one arriving or on the bar. The events go to the window,
    // which hands them on by position as it does a pointer's.
    void aSecondTapDuringASlideMovesNothing_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("taps");
        QTest::addColumn<int>("moved");
        // depth is how many pages are on the stack before the taps, and moved is the expected
        // change in depth: one level in either direction, never two.
        QTest::newRow("push, push: double click on a button that pushes") << 1 << "double open" << 1;
        QTest::newRow("push, push: space twice") << 1 << "space, space" << 1;
        QTest::newRow("push, pop: back during the push") << 1 << "open, back" << 1;
        QTest::newRow("pop, pop: back again during the pop") << 3 << "back, back" << -1;
        QTest::newRow("pop, pop: double click on back") << 3 << "double back" << -1;
        QTest::newRow("pop, push: a tap on the screen below as it slides in") << 2 << "back, open" << -1;
    }

    void aSecondTapDuringASlideMovesNothing()
    {
        QFETCH(int, depth);
        QFETCH(QString, taps);
        QFETCH(int, moved);
        ActiveWindow window;
        QVERIFY(window.isActive());
        auto *stack = new ScreenStack("test.taps", new Page("a"), &window);
        stack->setGeometry(window.rect());
        stack->show();
        // Pages after the first are named by letter, "b" for depth 2, "c" for depth 3.
        for (int i = 1; i < depth; ++i)
            stack->push(new Page(QString(QChar(u'a' + i))), false);
        Screen *before = stack->top();
        QPointer<Screen> leaving = before;
        // Tab focus on the open button, so a space press clicks it.
        before->findChild<QPushButton *>()->setFocus(Qt::TabFocusReason);
        QWindow *handle = window.windowHandle();
        // Both points are taken before any tap, on the screen that is on top at the start.
        const QPoint open = inWindow(before->findChild<QPushButton *>());
        const QPoint back = inWindow(stack->navBar()->leftButton());

        for (const QString &tap : taps.split(QStringLiteral(", "))) {
            if (tap == u"double open")
                QTest::mouseDClick(handle, Qt::LeftButton, {}, open);
            else if (tap == u"double back")
                QTest::mouseDClick(handle, Qt::LeftButton, {}, back);
            else if (tap == u"open")
                QTest::mouseClick(handle, Qt::LeftButton, {}, open);
            else if (tap == u"back")
                QTest::mouseClick(handle, Qt::LeftButton, {}, back);
            else if (tap == u"space")
                QTest::keyClick(handle, Qt::Key_Space);
            // Every tap, the first included, must leave a slide running, so the second one lands
            // during it.
            QVERIFY(stack->isSliding());
        }
        QTRY_VERIFY(!stack->isSliding() && stack->top()->isAppeared());
        QCOMPARE(stack->depth(), depth + moved);
        // Whatever the stack ends on must be reachable by keyboard or screen reader.
        QVERIFY(reaches(&window, stack->top()));
        if (moved < 0) {
            // Hidden when the slide ends, deleted right after.
            QVERIFY(!leaving || (!leaving->isVisible() && !reaches(&window, leaving)));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(leaving.isNull());
        } else {
            // A covered page must not stay reachable under the new top.
            QVERIFY(!reaches(&window, before));
        }
        // Nothing held comes later: once the hold is over, the stack stands as it is.
        QTRY_VERIFY(!InputHold::isHolding(&window));
        QCOMPARE(stack->depth(), depth + moved);
    }

    // The screen going away slides from where it stands, even when the arriving screen shows the bar
    // it did not have, or hides the one it had: it neither jumps under the bar nor takes clicks meant
    // for where it was drawn.
    void leavingScreenSlidesFromWhereItStands_data()
    {
        QTest::addColumn<bool>("barBefore");
        QTest::addColumn<bool>("push");
        QTest::newRow("push from a screen without the bar") << false << true;
        QTest::newRow("push from a screen with the bar") << true << true;
        QTest::newRow("pop to a screen with the bar") << false << false;
        QTest::newRow("pop to a screen without the bar") << true << false;
    }

    void leavingScreenSlidesFromWhereItStands()
    {
        QFETCH(bool, barBefore);
        QFETCH(bool, push);
        ActiveWindow window;
        // Each screen sets the bar as it wants on WILL_APPEAR, which is how a screen gains or
        // drops the bar.
        auto barred = [](Screen *screen, bool bar) {
            screen->onEvent(Screen::WILL_APPEAR, [screen, bar](const UiSignal &) {
                screen->stack()->setNavBarHidden(!bar, false);
            });
            return screen;
        };
        // The front screen before the change shows the bar as barBefore says; the other does not.
        Screen *below = barred(new Screen, push ? barBefore : !barBefore);
        auto *stack = new ScreenStack("test.slide.from", below, &window);
        stack->show();
        // Building the stack sends no appearance events, so the first screen's bar choice is
        // applied by hand, and its geometry set to match.
        below->sendAppearance(Screen::WILL_APPEAR);
        below->setGeometry(stack->contentRect());
        if (!push)
            stack->push(barred(new Screen, barBefore), false);
        Screen *out = push ? below : stack->top();
        const QPoint start = out->pos();
        // A screen sits at y = kHeight under a shown bar and at 0 without it.
        QCOMPARE(start.y(), barBefore ? NavBar::kHeight : 0);

        QList<QPoint> path;
        // Records each position the leaving screen is moved to while the slide runs.
        struct MoveRecorder : QObject
        {
            QList<QPoint> *path;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Move)
                    path->append(static_cast<QWidget *>(watched)->pos());
                return false;
            }
        } recorder;
        recorder.path = &path;
        out->installEventFilter(&recorder);
        if (push)
            stack->push(barred(new Screen, !barBefore), true);
        else
            stack->pop(true);
        QVERIFY(stack->isSliding());
        // Starting the slide does not move the leaving screen off its spot.
        QCOMPARE(out->pos(), start);
        QTRY_VERIFY(!stack->isSliding());
        QVERIFY(path.size() > 2);
        // Every recorded position but the last keeps the starting row, so the screen slides
        // sideways without jumping up or down.
        for (const QPoint &point : std::as_const(path).first(path.size() - 1))
            QCOMPARE(point.y(), start.y());
        // Just before the end it is off to the left on a push and off to the right on a pop.
        QVERIFY(push ? path.at(path.size() - 2).x() < 0 : path.at(path.size() - 2).x() > 0);
    }

    // No frame of a slide shows the window behind the stack, also where the arriving screen hides the
    // bar that the leaving one showed (a pushed screen going back to a tab screen, the login going on
    // to the main screen).
    void noFrameOfASlideShowsTheWindow_data()
    {
        QTest::addColumn<bool>("barBefore");
        QTest::addColumn<bool>("push");
        QTest::newRow("pop to a screen without the bar") << true << false;
        QTest::newRow("push a screen without the bar") << true << true;
        QTest::newRow("push a screen with the bar") << false << true;
        QTest::newRow("pop to a screen with the bar") << false << false;
    }

    void noFrameOfASlideShowsTheWindow()
    {
        QFETCH(bool, barBefore);
        QFETCH(bool, push);
        ActiveWindow window;
        const QColor background(255, 0, 0);
        const auto paint = [](QWidget *widget, const QColor &color) {
            QPalette look = widget->palette();
            look.setColor(QPalette::Window, color);
            widget->setPalette(look);
            widget->setAutoFillBackground(true);
        };
        paint(&window, background);
        auto barred = [&paint](bool bar) {
            auto *screen = new Screen;
            paint(screen, Qt::white);
            screen->onEvent(Screen::WILL_APPEAR, [screen, bar](const UiSignal &) {
                screen->stack()->setNavBarHidden(!bar, false);
            });
            return screen;
        };
        Screen *below = barred(push ? barBefore : !barBefore);
        auto *stack = new ScreenStack("test.slide.window", below, &window);
        stack->show();
        below->sendAppearance(Screen::WILL_APPEAR);
        below->setGeometry(stack->contentRect());
        if (!push)
            stack->push(barred(barBefore), false);
        // Frame by frame, on the test clock.
        Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
        const auto realClock = qScopeGuard([] { Clock::useRealClock(); });
        if (push)
            stack->push(barred(!barBefore), true);
        else
            stack->pop(true);
        QVERIFY(stack->isSliding());
        int at = 0;
        // Sample times inside the slide; at 299 it still runs, and the single step to 300 below
        // ends it.
        for (int ms : {1, 40, 90, 150, 220, 299}) {
            Clock::advance(ms - at);
            at = ms;
            QVERIFY(stack->isSliding());
            const QImage shot = window.grab().toImage();
            int shown = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x)
                    shown += shot.pixelColor(x, y) == background;
            }
            QVERIFY2(shown == 0, qPrintable(QStringLiteral("%1 ms: %2 pixels of the window").arg(ms).arg(shown)));
        }
        Clock::advance(1);
        QVERIFY(!stack->isSliding());
        QCOMPARE(stack->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
    }

    // Escape does what the shown screen's way back does, through the same control and one level at a
    // time: the bar's back button, else a back control the screen drew itself. What is open over the
    // screen (a picker) closes first. Where the screen shows no way back (a tab screen, a screen the
    // user may not leave) Escape does nothing.
    void escapeGoesBackWhereTheScreenShowsAWayBack_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("fromTheBar");
        QTest::addColumn<QList<int>>("depths");
        QTest::newRow("bar's back button") << "page" << false << QList<int>{2, 1};
        QTest::newRow("bar's back button, from the bar") << "page" << true << QList<int>{2, 1};
        QTest::newRow("no way back") << "closed" << false << QList<int>{3, 3};
        QTest::newRow("own back control") << "own bar" << false << QList<int>{2, 1};
        QTest::newRow("an open picker first") << "picker" << false << QList<int>{3, 2};
    }

    void escapeGoesBackWhereTheScreenShowsAWayBack()
    {
        QFETCH(QString, screen);
        QFETCH(bool, fromTheBar);
        QFETCH(QList<int>, depths);
        ActiveWindow window;
        QVERIFY(window.isActive());
        auto *stack = new ScreenStack("test.escape", new Page("tab"), &window);
        stack->show();
        // The tab screen shows no way back, so Escape stops at depth 1.
        stack->first()->clearBarButtons();
        stack->push(new Page("a"), false);
        Screen *top = new Page("b");
        if (screen == u"closed") {
            top->clearBarButtons();
        } else if (screen == u"own bar") {
            top->clearBarButtons();
            top->onEvent(Screen::WILL_APPEAR, [top](const UiSignal &) { top->stack()->setNavBarHidden(true, false); });
            auto *back = new QPushButton(QStringLiteral("返回"), top);
            // Marks this control as the screen's way back, which Escape uses when the bar shows no
            // back button.
            KeyPath::markClosing(back);
            connect(back, &QPushButton::clicked, top, [top] {
                top->stack()->setNavBarHidden(false, false);
                top->stack()->pop(true);
            });
        } else if (screen == u"picker") {
            auto *picker = new QWidget(top);
            picker->setGeometry(0, 300, 320, 200);
            auto *cancel = new QPushButton(QStringLiteral("取消"), picker);
            KeyPath::markClosing(cancel);
            // The picker's cancel is also marked closing; Escape closes what is open over the
            // screen before going back.
            connect(cancel, &QPushButton::clicked, picker, &QWidget::hide);
        }
        stack->push(top, false);
        if (fromTheBar)
            stack->navBar()->leftButton()->setFocus(Qt::TabFocusReason);
        // Escape is sent to the window, and some widget has to hold the keyboard to receive it.
        QVERIFY(QApplication::focusWidget());
        QList<int> seen;
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
            QTRY_VERIFY(!stack->isSliding());
            seen.append(stack->depth());
        }
        // Depth after each of the two presses; each row starts at 3.
        QCOMPARE(seen, depths);
        QCOMPARE(stack->depth(), depths.last());
    }

    // An alert that outlives the screen that asked for it (a sign-up's success, the screens gone by the
    // time it is answered) leaves the keyboard with the screen in front, not with nothing.
    void anAlertThatOutlivesItsScreenLeavesTheFocusInFront()
    {
        ActiveWindow window;
        QVERIFY(window.isActive());
        auto *stack = new ScreenStack("test.alert.outlives", new Page("a"), &window);
        stack->show();
        stack->first()->findChild<QPushButton *>()->setFocus(Qt::TabFocusReason);
        stack->push(new Page("b"), false);
        QCOMPARE(focusName(), QStringLiteral("b.open"));
        // The alert belongs to the window, not to a screen, so it survives the pop below.
        auto *alert = AlertPopup::showMessage(QStringLiteral("注册成功"), QStringLiteral("确定"), {}, &window);
        stack->pop(false);
        // Deletes the popped screen now, before the alert is answered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        alert->answer(0);
        // With the keyboard's previous holder deleted, it goes to the control the screen in front
        // had.
        QCOMPARE(focusName(), QStringLiteral("a.open"));
    }

    // Changes the program asks for while a slide runs (a reply, a push from the classroom) are not
    // lost: the slide ends at once and each change runs in turn.
    void changesFromTheProgramDuringASlideRunInTurn_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("pop, pop") << "pop" << QStringList{"a"};
        // The second change asked while the first pop still slides: a second pop leaves only a,
        // and a push leaves a, b and d.
        QTest::newRow("pop, push") << "push" << QStringList{"a", "b", "d"};
    }

    void changesFromTheProgramDuringASlideRunInTurn()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, after);
        ActiveWindow window;
        auto *stack = new ScreenStack("test.turns", new LoggingScreen("a"), &window);
        stack->show();
        stack->push(new LoggingScreen("b"), false);
        QPointer<Screen> c = new LoggingScreen("c");
        stack->push(c, false);
        g_log.clear();
        stack->pop(true);
        QVERIFY(stack->isSliding());
        if (second == u"pop")
            stack->pop(true);
        else
            stack->push(new LoggingScreen("d"), true);
        // The first change is over, with its screen gone, before the second begins.
        QCOMPARE(g_log.mid(0, 6), (QStringList{"c:WILL_DISAPPEAR", "b:WILL_APPEAR", "c:DID_DISAPPEAR",
                                              "b:DID_APPEAR", "c:DELETE_VIEWS", "c:FREE_DATAS"}));
        QTRY_VERIFY(!stack->isSliding() && stack->top()->isAppeared());
        QStringList names;
        const QList<Screen *> screens = stack->screens();
        for (Screen *screen : screens) {
            names.append(screen->objectName());
            // Only the top screen stays visible; every screen under it is hidden.
            QCOMPARE(screen->isVisible(), screen == stack->top());
        }
        QCOMPARE(names, after);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(c.isNull());
    }

    // A screen taken off its stack is no longer on it: a pop it asks for as it slides away (a reply
    // that arrives late, a key meant for it) does not take the screen below along.
    void aScreenThatLeftMovesNothing()
    {
        ActiveWindow window;
        auto *stack = new ScreenStack("test.left", new Page("a"), &window);
        stack->show();
        stack->push(new Page("b"), false);
        QPointer<Screen> c = new Page("c");
        stack->push(c, false);
        stack->pop(true);
        QVERIFY(stack->isSliding());
        // Taken off at once, even while it still slides away.
        QCOMPARE(c->stack(), nullptr);
        // Its back handler finds no stack, so nothing more is popped.
        UiSignal(NavBar::kClass, NavBar::LEFT_TOUCHED).sendFrom(c);
        QTRY_VERIFY(c.isNull());
        QCOMPARE(stack->depth(), 2);
        QVERIFY(stack->top()->isAppeared());
    }

    // The bar's buttons are drawn by the style, which shows no focus: the keyboard user must still see
    // where Tab has gone.
    void barButtonShowsTheKeyboardFocus()
    {
        ActiveWindow window;
        QVERIFY(window.isActive());
        auto *stack = new ScreenStack("test.bar.focus", new Page("a"), &window);
        stack->show();
        QToolButton *back = stack->navBar()->leftButton();
        const QImage plain = back->grab().toImage();
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        // A Tab press first, so the focus that follows counts as keyboard focus and is drawn on
        // the button.
        back->setFocus(Qt::OtherFocusReason);
        QVERIFY(back->grab().toImage() != plain);
        // A click elsewhere leaves the button focused but drops the drawn focus, back to the plain
        // look.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(300, 500));
        QVERIFY(back->hasFocus());
        QCOMPARE(back->grab().toImage(), plain);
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

        // Setting a picture replaces the words: the text is emptied and an icon set.
        a->setRightBarButton("navi_list1", QStringLiteral("菜单"));
        QVERIFY(right->text().isEmpty());
        QVERIFY(!right->icon().isNull());
        // Clearing the bar buttons hides the right button.
        a->clearBarButtons();
        QVERIFY(!right->isVisibleTo(&stack));
    }
};

QTEST_MAIN(TestScreenStack)
#include "tst_screenstack.moc"
