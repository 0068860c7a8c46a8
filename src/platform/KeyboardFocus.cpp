#include "platform/KeyboardFocus.h"

#include "platform/SoftKeyboard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace KeyboardFocus {

namespace {

void setMode(QWidget *window, bool keyboard)
{
    if (!window || window->testAttribute(Qt::WA_KeyboardFocusChange) == keyboard)
        return;
    window->setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
    // Frames are drawn by the controls themselves and by rings laid over lists: all of the window
    // redraws, once, when the user changes hands.
    window->update();
}

class ModeKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            setMode(widget->window(), false);
            break;
        case QEvent::FocusIn:
            // Qt itself sets the mode for a Tab or a shortcut the user pressed. A Tab reason alone
            // proves nothing: a focused control that hides hands the focus on with it too.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                setMode(widget->window(), false);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void install()
{
    // One keeper for the application's life; a second application object (tests) gets its own.
    static QPointer<QApplication> watched;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || watched == app)
        return;
    watched = app;
    app->installEventFilter(new ModeKeeper(app));
}

bool showsFrame(const QWidget *widget)
{
    if (!widget || !widget->hasFocus())
        return false;
    return SoftKeyboard::isTextInput(widget) || widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace KeyboardFocus
