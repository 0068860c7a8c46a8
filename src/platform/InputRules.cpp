#include "platform/InputRules.h"

#include "platform/InputHold.h"
#include "platform/KeyPath.h"
#include "platform/KeyboardFocus.h"
#include "platform/PlatformShared.h"
#include "platform/PressTarget.h"
#include "platform/UserAction.h"

#include <QApplication>
#include <QPointer>

namespace InputRules {

namespace {

// Qt asks application-wide filters in the reverse order of their installing, which depends on what
// the program happened to build first; here the rules are steps of one filter, in a fixed order:
// 1. UserAction numbers the press, so that whatever a later step or the control does with it (a
//    request sent by a button that Enter pressed) knows that a press caused it. It only watches, and
//    it sees every object's events, a plain application's too.
// 2. KeyboardFocus notes whether the user's hand is on the keyboard or the mouse, held press or not,
//    for the focus frame. It only watches.
// 3. InputHold drops an activation that comes while something comes or goes: before the key path,
//    so that a held Escape or Enter closes or presses nothing.
// 4. PressTarget drops the second press of a pair that lands elsewhere than the first was aimed (a
//    row the first deleted, a control it put away): after the hold, which drops it anyway while
//    something moves, and before the key path, so that a dropped Return presses nothing; it marks
//    the press it takes as an activation, for the request layer.
// 5. KeyPath acts on the keys that act wherever the focus is (Escape, Enter, a key meant for a widget
//    a modal covers) before the focused control sees them.
// Other filters of the application (the comment bar watching for a tap beside it) come and go, see an
// event before these and only watch.
class Filter : public QObject
{
public:
    Filter(QObject *parent, bool widgets) : QObject(parent), m_widgets(widgets) {}

protected:
    // Every object of the application passes through here, the web engine's items too. Only QObject's
    // own isWidgetType() is asked of an object before it is known to be a widget.
    KELVARO_CASTS_FOREIGN_OBJECTS bool eventFilter(QObject *watched, QEvent *event) override
    {
        UserAction::see(event);
        if (!m_widgets || !watched->isWidgetType())
            return false;
        KeyboardFocus::see(static_cast<QWidget *>(watched), event);
        return InputHold::takes(watched, event) || PressTarget::takes(watched, event) || KeyPath::takes(watched, event);
    }

private:
    const bool m_widgets;
};

} // namespace

void install()
{
    // One filter for the application's life; a second application object (tests) gets its own.
    static QPointer<QCoreApplication> watched;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || watched == app)
        return;
    watched = app;
    UserAction::start(app);
    app->installEventFilter(new Filter(app, qobject_cast<QApplication *>(app) != nullptr));
}

} // namespace InputRules
