/*
 * Posts soft-keyboard show and hide notices from focus changes. install() connects the
 * application's focusChanged to focusChanged(). That posts kWillShow when an editable text input
 * takes the focus, and kWillHide when the focus leaves one for something that is not an input.
 * observe() installs this watch and routes both notices to one handler with the end frame.
 */
#include "platform/SoftKeyboard.h"

#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace SoftKeyboard {

namespace {

QRect endFrameFor(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    if (!window)
        return {};
    // A zero-height rect along the window's bottom: for an 800x600 window it is (0, 600, 800, 0).
    return QRect(0, window->height(), window->width(), 0);
}

void focusChanged(QWidget *old, QWidget *now)
{
    // Focus moving from one input straight to another posts only kWillShow, for the new one.
    if (isTextInput(now))
        NotificationCenter::instance().post(kWillShow, now, {{kEndFrame, endFrameFor(now)}});
    else if (isTextInput(old))
        NotificationCenter::instance().post(kWillHide, old, {{kEndFrame, endFrameFor(old)}});
}

} // namespace

bool isTextInput(const QObject *widget)
{
    if (!widget)
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    return false;
}

void install()
{
    // One watch for the application's life; a second application object (tests) gets its own.
    static QPointer<QApplication> watched;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // A QCoreApplication without widgets has no focus changes to watch; matching the last watched
    // object keeps repeat calls from connecting twice.
    if (!app || watched == app)
        return;
    watched = app;
    QObject::connect(app, &QApplication::focusChanged, app, &focusChanged);
}

void observe(QObject *observer, std::function<void(const QRect &)> handler)
{
    install();
    // A notice without kEndFrame hands the handler a null QRect.
    auto deliver = [handler](const Notification &notice) { handler(notice.userInfo.value(kEndFrame).toRect()); };
    NotificationCenter::instance().addObserver(observer, kWillShow, deliver);
    NotificationCenter::instance().addObserver(observer, kWillHide, deliver);
}

} // namespace SoftKeyboard
