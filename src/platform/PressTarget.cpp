#include "platform/PressTarget.h"

#include "platform/Clock.h"
#include "platform/InputHold.h"
#include "platform/ListView.h"
#include "platform/PlatformShared.h"
#include "platform/SoftKeyboard.h"
#include "platform/UserAction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace PressTarget {

namespace {

// What an activation reached, as it was when it came.
struct Aim
{
    QPointer<QWidget> control;
    const QWidget *window = nullptr;
    QRect place;      // in the window
    QByteArray look;  // what the control showed
    qint64 atMs = 0;
};

Aim g_last;
// Buttons and keys whose press was dropped: their release goes with it.
Qt::MouseButtons g_droppedButtons;
int g_droppedKey = 0;
// Buttons whose press was taken and is not yet released: a double click reported for the same press
// belongs to it.
Qt::MouseButtons g_downButtons;
QPoint g_pressedAt;   // where the taken press came, on the screen
qint64 nowMs()
{
    return Clock::steadyNs() / 1'000'000;
}

void addText(QCryptographicHash &hash, const QString &text)
{
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.constData()), text.size() * 2));
    hash.addData(QByteArrayView("\0", 1));
}

// What one widget shows of itself: an input's text is left out (the user types into it between
// presses), a button's or label's words and picture are in.
KELVARO_CASTS_FOREIGN_OBJECTS void addOwnLook(QCryptographicHash &hash, const QWidget *widget)
{
    addText(hash, QString::fromLatin1(widget->metaObject()->className()));
    addText(hash, widget->accessibleName());
    const QByteArray state{char(widget->isEnabled()), char(widget->isVisible())};
    hash.addData(state);
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        addText(hash, button->text());
        addText(hash, QString::number(button->icon().cacheKey()));
        hash.addData(QByteArray(1, char(button->isChecked())));
    } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        addText(hash, label->text());
        addText(hash, QString::number(label->pixmap().cacheKey()));
    }
}

// A list's row is the record it shows: every word and picture in the row, not only the part pressed.
KELVARO_CASTS_FOREIGN_OBJECTS void addRowLook(QCryptographicHash &hash, const ListView *list, int row)
{
    addText(hash, QString::number(row));
    const QWidget *rowWidget = list->rowWidget(row);
    if (!rowWidget)
        return;
    addOwnLook(hash, rowWidget);
    for (const QWidget *child : rowWidget->findChildren<QWidget *>()) {
        if (child->isVisibleTo(rowWidget))
            addOwnLook(hash, child);
    }
}

KELVARO_CASTS_FOREIGN_OBJECTS ListView *listAround(QWidget *widget)
{
    for (QWidget *at = widget; at; at = at->parentWidget()) {
        if (auto *list = qobject_cast<ListView *>(at))
            return list;
        if (at->isWindow())
            break;
    }
    return nullptr;
}

// For a key, the list itself has the keyboard: its current row is what the key presses.
KELVARO_CASTS_FOREIGN_OBJECTS Aim aimAt(QWidget *control, bool byKey)
{
    Aim aim;
    aim.control = control;
    aim.window = control->window();
    aim.place = QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    aim.atMs = nowMs();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    addOwnLook(hash, control);
    if (ListView *list = listAround(control)) {
        // A row's 删除 brought out or put away changes what a key on the list does.
        hash.addData(QByteArray::number(list->deleteControlRow()));
        const int row = byKey && control == list ? list->currentRow() : list->rowOf(control);
        if (row >= 0 || control == list)
            addRowLook(hash, list, row);
    }
    aim.look = hash.result();
    return aim;
}

// A press that reaches a control: a button, a list, or whatever takes the focus when clicked (an
// input). One on a backdrop, a dimmed layer or a bare label acts on nothing, so nothing pressed after
// it can be aimed at what it changed.
KELVARO_CASTS_FOREIGN_OBJECTS bool reachesControl(const QWidget *widget)
{
    for (const QWidget *at = widget; at && !at->isWindow(); at = at->parentWidget()) {
        if (qobject_cast<const QAbstractButton *>(at) || qobject_cast<const ListView *>(at)
            || (at->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return true;
    }
    return false;
}

bool sameAim(const Aim &first, const Aim &second)
{
    return first.control && first.control == second.control && first.window == second.window
           && first.place == second.place && first.look == second.look;
}

// Whether the activation at control is taken; a taken one that reaches a control becomes the aim the
// next is judged by.
bool judge(QWidget *control, bool byKey)
{
    const Aim aim = aimAt(control, byKey);
    const bool paired = g_last.control && aim.atMs - g_last.atMs < kPairMs;
    if (paired && !sameAim(g_last, aim))
        return false;
    UserAction::beginActivation(paired);
    g_last = byKey || reachesControl(control) ? aim : Aim();
    return true;
}

// A press that the hand dragged away before letting go was a swipe or a scroll, not a press of
// what lay under it: what comes after it is aimed anew.
void endDrag(const QMouseEvent *release)
{
    if ((release->globalPosition().toPoint() - g_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        g_last = Aim();
}

// Escape counts too: what answers it (the focused control with something of its own brought out,
// else the scope) is its target, so Escape Escape puts away a row's 删除 and does not go on to leave
// the screen, whatever took the keyboard in between.
bool isActivationKey(const QKeyEvent *key, const QWidget *focus)
{
    if (key->key() == Qt::Key_Escape && !PlatformShared::isPlainKey(key))
        return false;
    return InputHold::activates(key, focus);
}

// A mouse event travels up to the parents of a widget that ignores it as a copy of itself: the same
// time, place and button tell the copies from the next press.
struct MouseStamp
{
    QEvent::Type type = QEvent::None;
    quint64 time = 0;
    QPointF place;
    Qt::MouseButton button = Qt::NoButton;

    bool operator==(const MouseStamp &) const = default;
};

MouseStamp g_mouseSeen;
bool g_mouseDropped = false;

} // namespace

KELVARO_CASTS_FOREIGN_OBJECTS bool takes(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        if (!receiver->isWidgetType())
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::MouseButton button = mouse->button();
        const MouseStamp stamp{type, mouse->timestamp(), mouse->globalPosition(), button};
        if (stamp == g_mouseSeen) {
            if (!g_mouseDropped)
                UserAction::continueActivation();
            return g_mouseDropped;
        }
        g_mouseSeen = stamp;
        g_mouseDropped = false;
        if (type == QEvent::MouseButtonRelease) {
            if (g_droppedButtons & button) {
                g_droppedButtons &= ~button;
                g_mouseDropped = true;
            } else if (g_downButtons & button) {
                g_downButtons &= ~button;
                UserAction::continueActivation();
                endDrag(mouse);
            }
            return g_mouseDropped;
        }
        // The window reports the second press of a double click twice, as a press and then as a
        // double click: one activation.
        if (type == QEvent::MouseButtonDblClick && ((g_downButtons | g_droppedButtons) & button)) {
            g_mouseDropped = (g_droppedButtons & button) != 0;
            if (!g_mouseDropped)
                UserAction::continueActivation();
            return g_mouseDropped;
        }
        if (judge(static_cast<QWidget *>(receiver), false)) {
            g_droppedButtons &= ~button;
            g_downButtons |= button;
            g_pressedAt = mouse->globalPosition().toPoint();
            return false;
        }
        g_downButtons &= ~button;
        g_droppedButtons |= button;
        g_mouseDropped = true;
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!receiver->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(receiver);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only the key as first delivered counts, to the focus or to a window without one.
        QWidget *focus = widget->window()->focusWidget();
        if (widget != (focus ? focus : widget->window()) || key->isAutoRepeat())
            return false;
        if (type == QEvent::KeyRelease) {
            if (key->key() == g_droppedKey) {
                g_droppedKey = 0;
                return true;
            }
            if (isActivationKey(key, focus))
                UserAction::continueActivation();
            return false;
        }
        if (!isActivationKey(key, focus))
            return false;
        if (judge(widget, true))
            return false;
        g_droppedKey = key->key();
        return true;
    }
    default:
        return false;
    }
}

} // namespace PressTarget
