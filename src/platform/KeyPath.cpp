#include "platform/KeyPath.h"

#include "platform/FocusTrap.h"
#include "platform/PlatformShared.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace KeyPath {

namespace {
constexpr char kClosing[] = "kelvaroClosesScope";

using PlatformShared::isWithin;
using PlatformShared::isPlainKey;

// Asks the focused control whether it takes the key itself, as Qt asks it before any shortcut: a
// control with something of its own open (a row's 删除 brought out) puts that away before its screen
// hears of the key.
bool focusTakes(QWidget *focus, const QKeyEvent *key)
{
    QKeyEvent ask(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                  ushort(key->count()));
    ask.ignore();
    QCoreApplication::sendEvent(focus, &ask);
    return ask.isAccepted();
}

KELVARO_CASTS_FOREIGN_OBJECTS bool pressFocusedButton(QWidget *receiver)
{
    auto *button = qobject_cast<QAbstractButton *>(receiver);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}
} // namespace

void markClosing(QAbstractButton *button)
{
    if (button)
        button->setProperty(kClosing, true);
}

bool closeIn(const QWidget *scope)
{
    if (!scope)
        return false;
    QList<QAbstractButton *> buttons = scope->findChildren<QAbstractButton *>();
    if (auto *own = qobject_cast<QAbstractButton *>(const_cast<QWidget *>(scope)))
        buttons.prepend(own);
    for (QAbstractButton *button : std::as_const(buttons)) {
        if (button->property(kClosing).toBool() && button->isEnabled()
            && (button == scope || button->isVisibleTo(scope))) {
            button->click();
            return true;
        }
    }
    return false;
}

bool escape(QWidget *window)
{
    if (!window)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() != window)
        focus = nullptr;
    const FocusTrap *trap = FocusTrap::topmost(window);
    QWidget *scope = trap ? trap->scope() : window;
    // From the focus out to the scope; with the focus elsewhere, from the screen in front of the scope.
    QWidget *start = isWithin(focus, scope) ? focus : ScreenStack::frontScreen(scope);
    for (QWidget *widget = start; widget; widget = widget->parentWidget()) {
        if (auto *screen = qobject_cast<Screen *>(widget); screen && screen->escape())
            return true;
        // The stack's bar and its buttons lie beside its screens: the screen in front answers for them.
        if (auto *stack = qobject_cast<ScreenStack *>(widget); stack && stack->top() && stack->top()->escape())
            return true;
        if (widget == scope)
            return closeIn(scope);
    }
    return false;
}

KELVARO_CASTS_FOREIGN_OBJECTS bool takes(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(receiver);
    // Only the key as first delivered counts, to the focus or to a window without one; not the same
    // key travelling up from a control that let it through. The window's own focus: a key may come to
    // a window that is not the active one.
    QWidget *focus = widget->window()->focusWidget();
    if (widget != (focus ? focus : widget->window()))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QWidget *window = widget->window();
    // A key for a covered widget is the modal's: the focus goes back into it, and Escape closes it.
    if (FocusTrap *trap = FocusTrap::topmost(window); trap && trap->bringsFocusBack(widget, key)) {
        if (key->key() == Qt::Key_Escape && isPlainKey(key))
            escape(window);
        return true;
    }
    if (key->isAutoRepeat())
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        return isPlainKey(key) && !(focus && focusTakes(focus, key)) && escape(window);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && pressFocusedButton(widget);
    default:
        return false;
    }
}

} // namespace KeyPath
