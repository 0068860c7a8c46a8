#include "platform/FocusTrap.h"

#include "platform/InputHold.h"
#include "platform/InputRules.h"
#include "platform/PlatformShared.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
// Engaged traps, in the order engaged.
QList<FocusTrap *> g_engaged;
std::function<void(QWidget *window)> g_fallback;

using PlatformShared::isWithin;
using PlatformShared::isPlainKey;

// Modals are children of their window; the later a child among the window's children, the higher it
// is stacked.
qsizetype stackingIndex(const QWidget *widget, const QWidget *window)
{
    while (widget->parentWidget() && widget->parentWidget() != window)
        widget = widget->parentWidget();
    return widget == window ? window->children().size() : window->children().indexOf(widget);
}
} // namespace

FocusTrap::FocusTrap(QWidget *scope) : QObject(scope), m_scope(scope)
{
    // The keys that reach a modal, and the hold as it comes and goes, are the application's input rules.
    InputRules::install();
}

FocusTrap::~FocusTrap()
{
    g_engaged.removeAll(this);
}

FocusTrap *FocusTrap::topmost(const QWidget *window)
{
    FocusTrap *top = nullptr;
    qsizetype topIndex = -1;
    for (FocusTrap *trap : std::as_const(g_engaged)) {
        if (trap->m_scope->window() != window || !trap->m_scope->isVisible())
            continue;
        // Among equals, the one engaged later wins.
        const qsizetype index = stackingIndex(trap->m_scope, window);
        if (index >= topIndex) {
            top = trap;
            topIndex = index;
        }
    }
    return top;
}

void FocusTrap::engage(QWidget *focus)
{
    if (m_engaged)
        return;
    m_engaged = true;
    g_engaged.append(this);
    // The window's own focus, which it keeps while another window (a file dialog) is active and gets
    // back when it is active again.
    QWidget *current = m_scope->window()->focusWidget();
    if (current && !isWithin(current, m_scope))
        m_previousFocus = current;
    if (InputHold::atPress())
        InputHold::forMs(m_scope->window(), InputHold::kFadeMs);
    if (topmost(m_scope->window()) != this)
        return;
    if (!isWithin(focus, m_scope) || !focus->isVisible() || !focus->isEnabled())
        focus = firstControl();
    focus->setFocus(Qt::OtherFocusReason);
}

void FocusTrap::release()
{
    if (!m_engaged)
        return;
    m_engaged = false;
    g_engaged.removeAll(this);
    QWidget *window = m_scope->window();
    if (InputHold::atPress())
        InputHold::forMs(window, InputHold::kFadeMs);
    QWidget *focus = window->focusWidget();
    // The keyboard went elsewhere meanwhile (a modal above): it stays there, and the modal above,
    // which would give it back here, gives it back to where this one would have.
    if (!isWithin(focus, m_scope)) {
        for (FocusTrap *above : std::as_const(g_engaged)) {
            if (isWithin(above->m_previousFocus, m_scope))
                above->m_previousFocus = m_previousFocus;
        }
        return;
    }
    FocusTrap *below = topmost(window);
    const bool previousUsable = m_previousFocus && m_previousFocus->isVisible() && m_previousFocus->isEnabled()
                             && m_previousFocus->window() == window;
    if (previousUsable && (!below || isWithin(m_previousFocus, below->m_scope)))
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    else if (below)
        below->firstControl()->setFocus(Qt::OtherFocusReason);
    else {
        focus->clearFocus();
        if (g_fallback)
            g_fallback(window);
    }
}

void FocusTrap::setFallback(std::function<void(QWidget *window)> fallback)
{
    g_fallback = std::move(fallback);
}

QList<QWidget *> FocusTrap::tabStops(const QWidget *scope)
{
    // The window's focus chain holds the tab order, setTabOrder() included; the scope's controls are
    // taken in that order.
    QList<QWidget *> found;
    for (QWidget *widget = scope->nextInFocusChain(); widget && widget != scope;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() && widget->isEnabled()
            && scope->isAncestorOf(widget) && widget->isVisibleTo(scope))
            found.append(widget);
    }
    return found;
}

QWidget *FocusTrap::firstControl() const
{
    const QList<QWidget *> found = controls();
    return found.isEmpty() ? m_scope : found.first();
}

bool FocusTrap::focusNextPrevChild(bool next)
{
    if (!m_engaged || !m_scope->isVisible())
        return false;
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    const QList<QWidget *> found = controls();
    if (found.isEmpty()) {
        m_scope->setFocus(reason);
        return true;
    }
    // The focus may sit inside a control (the editor of a compound one): the innermost control holding
    // it counts.
    const QWidget *focus = QApplication::focusWidget();
    qsizetype current = -1;
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (isWithin(focus, found[i]))
            current = i;
    }
    const qsizetype count = found.size();
    if (current < 0 && isWithin(focus, m_scope)) {
        // The focus is on no stop (a control being hidden hands it on): the stop that follows it in
        // tab order keeps the user's place.
        for (const QWidget *widget = focus;;) {
            widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain();
            if (!widget || widget == focus)
                break;
            if (const qsizetype index = found.indexOf(widget); index >= 0) {
                found[index]->setFocus(reason);
                return true;
            }
        }
    }
    const qsizetype target = current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    found[target]->setFocus(reason);
    return true;
}

bool FocusTrap::bringsFocusBack(QWidget *receiver, const QKeyEvent *key)
{
    QWidget *window = m_scope->window();
    if (receiver->window() != window)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (focus ? receiver != focus || isWithin(focus, m_scope) : receiver != window)
        return false;
    if (topmost(window) != this)
        return false;
    // A covered widget that took the focus meanwhile (a screen beneath answering a reply) gets it back
    // when the modal goes.
    if (focus)
        m_previousFocus = focus;
    const bool plain = isPlainKey(key);
    const bool backtab = plain && (key->key() == Qt::Key_Backtab
                                   || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)));
    if (backtab || (plain && key->key() == Qt::Key_Tab)) {
        const QList<QWidget *> found = controls();
        QWidget *target = found.isEmpty() ? m_scope : backtab ? found.last() : found.first();
        target->setFocus(backtab ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    firstControl()->setFocus(Qt::OtherFocusReason);
    return true;
}
