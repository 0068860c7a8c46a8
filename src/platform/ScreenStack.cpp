#include "platform/ScreenStack.h"

#include "platform/ClockAnimation.h"
#include "platform/FocusTrap.h"
#include "platform/KeyboardFocus.h"
#include "platform/NavBar.h"
#include "platform/PlatformShared.h"
#include "platform/Screen.h"
#include "platform/UserAction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {
using PlatformShared::kSlideMs;

QHash<QString, QPointer<ScreenStack>> &registry()
{
    static QHash<QString, QPointer<ScreenStack>> stacks;
    return stacks;
}

using PlatformShared::isWithin;

// The screen the user sees inside `screen`: the front screen of a stack built into it (the shown tab
// of a router), and so on down.
Screen *innermostShown(Screen *screen)
{
    const auto stacks = screen->findChildren<ScreenStack *>();
    for (ScreenStack *stack : stacks) {
        Screen *top = stack->top();
        if (top && top->isVisible())
            return innermostShown(top);
    }
    return screen;
}
} // namespace

ScreenStack::ScreenStack(const QString &name, Screen *first, QWidget *parent)
    : QWidget(parent), m_name(name), m_navBar(new NavBar(this))
{
    registry().insert(name, this);
    // Every window of screens draws focus frames only for the keyboard user, and sends one request
    // per press.
    KeyboardFocus::install();
    UserAction::install();
    // An alert that outlived the screen that asked for it (a sign-up's success, the screens gone by
    // the time it is answered) leaves the keyboard with the screen in front.
    FocusTrap::setFallback([](QWidget *window) {
        for (const QPointer<ScreenStack> &stack : std::as_const(registry())) {
            if (!stack || stack->window() != window || !stack->isVisible())
                continue;
            const auto outer = [&stack] {
                for (QWidget *up = stack->parentWidget(); up; up = up->parentWidget()) {
                    if (qobject_cast<ScreenStack *>(up))
                        return false;
                }
                return true;
            };
            if (outer()) {
                stack->focusShownScreen();
                return;
            }
        }
    });
    resize(Screen::screenSize());
    if (first) {
        m_screens.append(first);
        place(first);
        first->ensureViews();
        first->setGeometry(contentRect());
        first->show();
        m_navBar->showScreen(first);
    }
    m_navBar->raise();
}

ScreenStack::~ScreenStack()
{
    if (registry().value(m_name) == this)
        registry().remove(m_name);
}

ScreenStack *ScreenStack::named(const QString &name)
{
    return registry().value(name);
}

Screen *ScreenStack::top() const
{
    for (auto it = m_screens.crbegin(); it != m_screens.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

Screen *ScreenStack::first() const
{
    return m_screens.isEmpty() ? nullptr : m_screens.first().data();
}

QList<Screen *> ScreenStack::screens() const
{
    QList<Screen *> out;
    for (const QPointer<Screen> &screen : m_screens) {
        if (screen)
            out.append(screen);
    }
    return out;
}

bool ScreenStack::holds(const Screen *screen) const
{
    return screen && std::any_of(m_screens.cbegin(), m_screens.cend(),
                                 [screen](const QPointer<Screen> &held) { return held == screen; });
}

QRect ScreenStack::contentRect() const
{
    if (m_navBarHidden)
        return rect();
    return QRect(0, NavBar::kHeight, width(), height() - NavBar::kHeight);
}

void ScreenStack::place(Screen *screen)
{
    screen->setParent(this);
    screen->hide();
}

void ScreenStack::push(Screen *screen, bool animated)
{
    if (!screen || m_screens.contains(screen))
        return;
    settleSlide();
    Screen *from = top();
    m_screens.append(screen);
    place(screen);
    screen->ensureViews();
    screen->setGeometry(contentRect());
    transition(from, screen, true, animated, {});
}

void ScreenStack::pop(bool animated)
{
    if (depth() <= 1)
        return;
    settleSlide();
    Screen *from = top();
    m_screens.removeLast();
    transition(from, top(), false, animated, {from});
}

void ScreenStack::popToFirst(bool animated)
{
    if (depth() <= 1)
        return;
    settleSlide();
    Screen *from = top();
    QList<Screen *> leaving;
    while (m_screens.size() > 1) {
        if (Screen *screen = m_screens.takeLast())
            leaving.append(screen);
    }
    transition(from, top(), false, animated, leaving);
}

void ScreenStack::popTo(Screen *screen, bool animated)
{
    if (!screen || !m_screens.contains(screen) || top() == screen)
        return;
    settleSlide();
    Screen *from = top();
    QList<Screen *> leaving;
    while (m_screens.last() != screen) {
        if (Screen *gone = m_screens.takeLast())
            leaving.append(gone);
    }
    transition(from, screen, false, animated, leaving);
}

void ScreenStack::transition(Screen *from, Screen *to, bool forward, bool animated, const QList<Screen *> &leaving)
{
    Change change;
    change.from = from;
    change.to = to;
    change.visible = m_shown;
    for (Screen *screen : leaving)
        change.leaving.append(screen);
    // Where the leaving screen stands now: the arriving one may show or hide the bar as it appears,
    // which moves the content area but not the screen the user is looking at.
    const QPoint fromStart = from ? from->pos() : QPoint();
    const bool sliding = animated && change.visible && from && to && isVisible();
    const QPixmap barPicture = sliding && !m_navBarHidden ? m_navBar->grab() : QPixmap();

    if (from && change.visible)
        from->sendAppearance(Screen::WILL_DISAPPEAR);
    // The control that opened the arriving screen, once what the leaving one had open over it (a
    // menu whose row was chosen) has closed and given the keyboard back to its own opener.
    QWidget *opener = QApplication::focusWidget();
    // A layer that the arriving screen brought up as it was made (its loading tip) holds the keyboard
    // by now: the opener is where that layer took it from.
    if (FocusTrap *trap = FocusTrap::topmost(window()); trap && isWithin(opener, trap->scope()))
        opener = trap->previousFocus();
    if (to) {
        to->setGeometry(contentRect());
        if (change.visible)
            to->sendAppearance(Screen::WILL_APPEAR);
        to->show();
        to->raise();
    }
    // Going back, the bar's buttons were the leaving screen's (its 完成 that saved and closed it): the
    // keyboard returns to where it was on the screen below, not to whatever follows the bar's button
    // as it hides.
    QWidget *barFocus = QApplication::focusWidget();
    if (!forward && from != to && barFocus && m_navBar->isAncestorOf(barFocus))
        barFocus->clearFocus();
    m_navBar->showScreen(to);
    m_navBar->raise();
    // The keyboard leaves the screen going away now, not when its slide ends: a key pressed meanwhile
    // must not reach it.
    if (from && from != to)
        releaseFocus(from, forward ? opener : nullptr);

    if (!sliding) {
        finishTransition(change);
        return;
    }
    if (m_navBarHidden && !barPicture.isNull()) {
        auto *bar = new QLabel(this);
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        bar->setPixmap(barPicture);
        bar->setGeometry(QRect(fromStart - QPoint(0, NavBar::kHeight), m_navBar->size()));
        bar->show();
        change.leavingBar = bar;
    }
    // Slide: a push brings the new screen in from the right, a pop takes the old one out to the right.
    // Each widget moves from its start by its own shift.
    struct Move
    {
        QPointer<QWidget> widget;
        QPoint start;
        QPoint shift;
    };
    const QPoint area = contentRect().topLeft();
    const QPoint leavingShift = forward ? -QPoint(width() / 3, 0) : QPoint(width(), 0);
    QList<Move> moves;
    if (forward) {
        moves.append({to, area + QPoint(width(), 0), -QPoint(width(), 0)});
    } else {
        from->raise();
        moves.append({to, area - QPoint(width() / 3, 0), QPoint(width() / 3, 0)});
    }
    moves.append({from, fromStart, leavingShift});
    if (QWidget *bar = change.leavingBar) {
        // It lies with the leaving screen: over the screen arriving from the left, under the one
        // arriving from the right.
        if (forward)
            bar->stackUnder(to);
        else
            bar->raise();
        moves.append({bar, bar->pos(), leavingShift});
    }
    m_navBar->raise();
    m_sliding = change;
    m_slide = ClockAnimation::start(
        this, kSlideMs,
        [moves](qreal progress) {
            for (const Move &move : moves) {
                if (move.widget)
                    move.widget->move(move.start + move.shift * progress);
            }
        },
        [this] {
            m_slide = nullptr;
            const Change done = std::exchange(m_sliding, Change());
            finishTransition(done);
        },
        QEasingCurve::OutCubic);
}

bool ScreenStack::isSliding() const
{
    return m_slide && m_slide->isRunning();
}

void ScreenStack::settleSlide()
{
    if (!isSliding())
        return;
    m_slide->stop();
    m_slide = nullptr;
    const Change done = std::exchange(m_sliding, Change());
    finishTransition(done);
}

void ScreenStack::finishTransition(const Change &change)
{
    Screen *from = change.from;
    Screen *to = change.to;
    delete change.leavingBar.data();
    if (from) {
        if (from != to)
            from->hide();
        from->move(contentRect().topLeft());
        if (change.visible)
            from->sendAppearance(Screen::DID_DISAPPEAR);
    }
    if (to) {
        to->move(contentRect().topLeft());
        if (change.visible)
            to->sendAppearance(Screen::DID_APPEAR);
    }
    QList<Screen *> gone;
    for (const QPointer<Screen> &screen : change.leaving) {
        // A screen pushed again while the slide ran is no longer leaving.
        if (!screen || m_screens.contains(screen))
            continue;
        gone.append(screen);
        m_coveredFocus.remove(screen);
        if (screen->isKept()) {
            // Out of the stack's children, so that a stack that closes later does not take it along.
            screen->hide();
            screen->setParent(nullptr);
        } else {
            screen->dispose();
        }
    }
    settleFocus(gone);
}

void ScreenStack::releaseFocus(Screen *screen, QWidget *opener)
{
    // A screen covered keeps the control that opened what covers it, its own or the bar's button it
    // showed (写笔记): the keyboard returns there, not to whatever of the screen had it last.
    const bool opened = isWithin(opener, screen) || isWithin(opener, m_navBar);
    m_coveredFocus.insert(screen, opened ? opener : screen->focusWidget());
    QWidget *focus = QApplication::focusWidget();
    if (isWithin(focus, screen))
        focus->clearFocus();
}

void ScreenStack::settleFocus(const QList<Screen *> &leaving)
{
    Screen *shown = top();
    if (!shown || !shown->isVisible())
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus) {
        // Only a focus left behind moves: in a covered screen of this stack, or in one that left it.
        const bool behind = std::any_of(m_screens.cbegin(), m_screens.cend(), [&](const QPointer<Screen> &screen) {
            return screen != shown && isWithin(focus, screen);
        }) || std::any_of(leaving.cbegin(), leaving.cend(), [&](Screen *screen) { return isWithin(focus, screen); });
        if (!behind)
            return;
    } else if (QApplication::activeWindow() != window()) {
        return;
    }
    // A blocking layer over the stack holds the keyboard; one that holds the stack itself does not.
    if (FocusTrap *trap = FocusTrap::topmost(window()); trap && !isWithin(this, trap->scope()))
        return;

    focusShownScreen();
}

QWidget *ScreenStack::frontScreen(QWidget *within)
{
    if (!within)
        return nullptr;
    // Found outermost first: a stack's own screens, and the stacks inside them, come after it.
    const auto stacks = within->findChildren<ScreenStack *>();
    for (ScreenStack *stack : stacks) {
        Screen *top = stack->top();
        if (stack->isVisible() && top && top->isVisible())
            return innermostShown(top);
    }
    // A screen presented on its own.
    const auto screens = within->findChildren<Screen *>();
    for (Screen *screen : screens) {
        if (screen->isVisible())
            return innermostShown(screen);
    }
    return within;
}

void ScreenStack::focusShownScreen()
{
    Screen *shown = top();
    if (!shown || !shown->isVisible())
        return;
    QPointer<QWidget> last = m_coveredFocus.take(shown);
    if (last && (isWithin(last, shown) || isWithin(last, m_navBar)) && last->isVisible() && last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    Screen *inner = innermostShown(shown);
    const QList<QWidget *> stops = FocusTrap::tabStops(inner);
    (stops.isEmpty() ? static_cast<QWidget *>(inner) : stops.first())->setFocus(Qt::OtherFocusReason);
}

void ScreenStack::setNavBarHidden(bool hidden, bool)
{
    if (m_navBarHidden == hidden)
        return;
    m_navBarHidden = hidden;
    m_navBar->setVisible(!hidden);
    if (Screen *screen = top())
        screen->setGeometry(contentRect());
}

void ScreenStack::setShown(bool shown)
{
    m_shown = shown;
    setVisible(shown);
}

void ScreenStack::forwardAppearance(const QString &event)
{
    if (Screen *screen = top())
        screen->sendAppearance(event);
}

void ScreenStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_navBar->setGeometry(0, 0, width(), NavBar::kHeight);
    if (!isSliding()) {
        if (Screen *screen = top())
            screen->setGeometry(contentRect());
    }
}
