#pragma once

class QAbstractButton;
class QKeyEvent;
class QObject;
class QEvent;
class QWidget;

// The keys that act on a window wherever the focus is, each in one place:
// - Escape asks the focused control first, as Qt asks it before a shortcut: one that accepts the
//   ShortcutOverride takes the key itself (a row's 删除 put away, not the screen left). Else it asks
//   the topmost scope of the window: the top modal (an alert, a sheet, a menu, a popup, a presented
//   screen), else the screen in front. Going out from the focus, a screen answers with
//   Screen::escape() (what is open over its content, else its back control); a modal with the control
//   marked as closing it. One Escape closes one level.
// - Return and keypad Enter press the focused button, of whatever kind, as the space bar does: a
//   keyboard or screen-reader user expects either (a bar's tool button, a dialog's push button).
// - A key meant for a widget a modal covers brings the focus back into the modal (see FocusTrap).
namespace KeyPath {

// Marks the control that closes the scope it lies in, the way a user would close it (cancel, close,
// back, a menu's backdrop): Escape clicks it, so its owner hears exactly what a click tells. Of several
// marked controls that show within a scope, the first is pressed.
void markClosing(QAbstractButton *button);
// Clicks the first marked control that shows within scope (the scope itself may be one); false when
// there is none.
bool closeIn(const QWidget *scope);

// What Escape does in window; false when nothing closes.
bool escape(QWidget *window);

// The path's step in the application's input filter (see InputRules): whether the key was used.
bool takes(QObject *receiver, QEvent *event);

} // namespace KeyPath
