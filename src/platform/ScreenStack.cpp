#include "platform/ScreenStack.h"

#include "platform/Clock.h"
#include "platform/NavBar.h"
#include "platform/Screen.h"

#include <QHash>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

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
        if (from != to)
            from->hide();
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
        if (screen->isKept()) {
            // Out of the stack's children, so that a stack that closes later does not take it along.
            screen->hide();
            screen->setParent(nullptr);
        } else {
            screen->dispose();
        }
    }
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
