#pragma once

#include <QAccessible>
#include <QList>
#include <QWidget>

#include <algorithm>

// What the user can reach inside a part of a window without seeing it: the controls on the window's
// tab chain that lie in `scope` and show, and the objects of the accessibility tree under `scope`
// that are not marked invisible.
namespace KeyboardReach {

inline QList<QObject *> reachable(QWidget *scope)
{
    QList<QObject *> found;
    QWidget *window = scope->window();
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window; widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
            && scope->isAncestorOf(widget))
            found.append(widget);
    }
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(scope)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeLast();
        if (!node || node->state().invisible)
            continue;
        if (node->object())
            found.append(node->object());
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
    return found;
}

// Whether anything of `part` is reachable inside `scope`.
inline bool reaches(QWidget *scope, const QWidget *part)
{
    const QList<QObject *> found = reachable(scope);
    return std::any_of(found.cbegin(), found.cend(), [part](QObject *object) {
        return object->isWidgetType() && (object == part || part->isAncestorOf(static_cast<QWidget *>(object)));
    });
}

} // namespace KeyboardReach
