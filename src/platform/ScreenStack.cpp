#include "platform/ScreenStack.h"

#include "platform/Clock.h"
#include "platform/FocusTrap.h"
#include "platform/NavBar.h"
#include "platform/Screen.h"

#include <QApplication>
#include <QHash>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <algorithm>

namespace {
constexpr int kSlideMs = 300;

QHash<QString, QPointer<ScreenStack>> &registry()
{
    static QHash<QString, QPointer<ScreenStack>> stacks;
    return stacks;
}

bool animate(bool animated)
{
    // On the test clock, animations would run on real time; they finish at once instead.
    return animated && !Clock::isManual();
}

bool isWithin(const QWidget *widget, const QWidget *ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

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
    Screen *from = top();
    m_screens.removeLast();
    transition(from, top(), false, animated, {from});
}

void ScreenStack::popToFirst(bool animated)
{
    if (depth() <= 1)
        return;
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
    Screen *from = top();
    QList<Screen *> leaving;
    while (m_screens.last() != screen) {
        if (Screen *gone = m_screens.takeLast())
            leaving.append(gone);
    }
    transition(from, screen, false, animated, leaving);
}

void ScreenStack::transition(Screen *from, Screen *to, bool forward, bool animated, QList<Screen *> leaving)
{
    const bool visible = m_shown;
    if (from && visible)
        from->sendAppearance(Screen::WILL_DISAPPEAR);
    if (to) {
        to->setGeometry(contentRect());
        if (visible)
            to->sendAppearance(Screen::WILL_APPEAR);
        to->show();
        to->raise();
    }
    m_navBar->showScreen(to);
    m_navBar->raise();

    if (!animate(animated) || !from || !to) {
        finishTransition(visible ? from : nullptr, visible ? to : nullptr, leaving);
        return;
    }
    // Slide: a push brings the new screen in from the right, a pop takes the old one out to the right.
    m_animating = true;
    const QRect area = contentRect();
    auto *group = new QParallelAnimationGroup(this);
    auto slide = [group](QWidget *widget, QPoint start, QPoint end) {
        auto *animation = new QPropertyAnimation(widget, "pos", group);
        animation->setDuration(kSlideMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(start);
        animation->setEndValue(end);
        group->addAnimation(animation);
    };
    if (forward) {
        slide(to, area.topLeft() + QPoint(width(), 0), area.topLeft());
        slide(from, area.topLeft(), area.topLeft() - QPoint(width() / 3, 0));
    } else {
        from->raise();
        slide(from, area.topLeft(), area.topLeft() + QPoint(width(), 0));
        slide(to, area.topLeft() - QPoint(width() / 3, 0), area.topLeft());
    }
    m_navBar->raise();
    QPointer<Screen> fromGuard(from);
    QPointer<Screen> toGuard(to);
    connect(group, &QAbstractAnimation::finished, this, [this, group, fromGuard, toGuard, leaving] {
        m_animating = false;
        group->deleteLater();
        finishTransition(fromGuard, toGuard, leaving);
    });
    group->start();
}

void ScreenStack::finishTransition(Screen *from, Screen *to, QList<Screen *> leaving)
{
    if (from) {
        if (from != to) {
            releaseFocus(from);
            from->hide();
        }
        from->move(contentRect().topLeft());
        from->sendAppearance(Screen::DID_DISAPPEAR);
    }
    if (to) {
        to->move(contentRect().topLeft());
        to->sendAppearance(Screen::DID_APPEAR);
    }
    for (Screen *screen : leaving) {
        // A screen pushed again while the slide ran is no longer leaving.
        if (!screen || m_screens.contains(screen))
            continue;
        m_coveredFocus.remove(screen);
        if (screen->isKept()) {
            // Out of the stack's children, so that a stack that closes later does not take it along.
            screen->hide();
            screen->setParent(nullptr);
        } else {
            screen->dispose();
        }
    }
    settleFocus(leaving);
}

void ScreenStack::releaseFocus(Screen *screen)
{
    m_coveredFocus.insert(screen, screen->focusWidget());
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

    QPointer<QWidget> last = m_coveredFocus.take(shown);
    if (last && isWithin(last, shown) && last->isVisible() && last->isEnabled()) {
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
    if (!m_animating) {
        if (Screen *screen = top())
            screen->setGeometry(contentRect());
    }
}
