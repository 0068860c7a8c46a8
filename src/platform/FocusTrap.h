#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// Holds the keyboard inside a modal widget (an alert, a sheet, a presented screen) while it is
// engaged: Tab and Shift+Tab cycle through the modal's own controls in tab order, a key meant for a
// widget the modal covers brings the focus back into the modal instead (see KeyPath, which also gives
// the modal Escape), and on release the focus goes back to the widget that had it before. Of stacked
// modals in one window, the one on top holds the keyboard. A modal that comes or goes holds the
// window's next activation for a fade's time (see InputHold).
class FocusTrap : public QObject
{
    Q_OBJECT
public:
    // Lives as long as `scope`, which must call focusNextPrevChild() from its own override.
    explicit FocusTrap(QWidget *scope);
    ~FocusTrap() override;

    // Takes the focus into the scope, giving it to `focus` if set, else to the first control in tab
    // order, else to the scope itself.
    void engage(QWidget *focus = nullptr);
    // Gives the focus back, when the scope holds it, and lets the keyboard go.
    void release();
    bool isEngaged() const { return m_engaged; }

    // Moves the focus to the next or previous control of the scope, wrapping around; false when the
    // trap is not engaged, for the scope to fall back on its default.
    bool focusNextPrevChild(bool next);
    // For a key first delivered to receiver: when receiver is a widget this modal covers, the focus
    // comes back into the modal (Tab to its first control, Shift+Tab to its last) and the key is the
    // modal's; false for a key meant for the modal itself.
    bool bringsFocusBack(QWidget *receiver, const QKeyEvent *key);

    // The engaged trap on top in `window`, or nullptr.
    static FocusTrap *topmost(const QWidget *window);
    QWidget *scope() const { return m_scope; }
    // The control outside the scope that had the keyboard when the trap took it.
    QWidget *previousFocus() const { return m_previousFocus; }

    // Where the focus goes when the last modal of a window closes and the control that had the focus
    // before it is gone (the screen that asked closed meanwhile): the window's screens set it.
    static void setFallback(std::function<void(QWidget *window)> fallback);

    // The enabled controls that Tab reaches inside `scope` (shown within it), in tab order.
    static QList<QWidget *> tabStops(const QWidget *scope);

private:
    QList<QWidget *> controls() const { return tabStops(m_scope); }
    QWidget *firstControl() const;

    QWidget *m_scope;
    QPointer<QWidget> m_previousFocus;
    bool m_engaged = false;
};
