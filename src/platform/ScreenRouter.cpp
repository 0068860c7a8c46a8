/*
 * Shows one keyed screen at a time, each in its own ScreenStack that is made from the key's
 * factory on first open and then kept. open() swaps the visible stack and sends appearance events
 * around the swap; forwardAppearance() and resizeEvent() keep the current stack in step with the
 * router.
 */
#include "platform/ScreenRouter.h"

#include "platform/Screen.h"
#include "platform/ScreenStack.h"

ScreenRouter::ScreenRouter(QWidget *parent) : QWidget(parent) {}

void ScreenRouter::map(const QString &key, Factory factory)
{
    m_factories.insert(key, std::move(factory));
}

Screen *ScreenRouter::screen(const QString &key) const
{
    ScreenStack *stack = m_stacks.value(key);
    return stack ? stack->first() : nullptr;
}

ScreenStack *ScreenRouter::stack(const QString &key) const
{
    return m_stacks.value(key);
}

void ScreenRouter::open(const QString &key, bool)
{
    // An unmapped key leaves the router unchanged.
    if (key == m_current || !m_factories.contains(key))
        return;
    ScreenStack *previous = m_stacks.value(m_current);
    ScreenStack *next = m_stacks.value(key);
    // Appearance events go out only while the nearest enclosing Screen has appeared; a router with
    // no Screen above it counts as appeared.
    const bool appeared = [this] {
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *screen = qobject_cast<Screen *>(w))
                return screen->isAppeared();
        }
        return true;
    }();
    if (previous && appeared)
        previous->forwardAppearance(Screen::WILL_DISAPPEAR);
    if (!next) {
        Screen *screen = m_factories.value(key)();
        // The stack registers under "router.<key>", so key "home" is found as "router.home".
        next = new ScreenStack(QStringLiteral("router.") + key, screen, this);
        next->setGeometry(rect());
        m_stacks.insert(key, next);
    }
    m_current = key;
    if (appeared)
        next->forwardAppearance(Screen::WILL_APPEAR);
    next->setShown(true);
    next->raise();
    if (previous) {
        previous->setShown(false);
        if (appeared)
            previous->forwardAppearance(Screen::DID_DISAPPEAR);
    }
    if (appeared)
        next->forwardAppearance(Screen::DID_APPEAR);
    emit opened(key);
}

void ScreenRouter::forwardAppearance(const QString &event)
{
    if (ScreenStack *stack = m_stacks.value(m_current))
        stack->forwardAppearance(event);
}

void ScreenRouter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A deleted stack leaves a null QPointer, which is skipped.
    for (const QPointer<ScreenStack> &stack : std::as_const(m_stacks)) {
        if (stack)
            stack->setGeometry(rect());
    }
}
