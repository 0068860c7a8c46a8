#pragma once

#include "platform/UiSignal.h"

#include <QString>
#include <QVariant>

class QWidget;

// Where a control's UI signal goes: its declaring class and name, and the object it carries.
struct SignalTarget
{
    QString declaringClass;
    QString name;
    QVariant object;

    bool isSet() const { return !name.isEmpty(); }

    // Sends the signal up the parent chain of `route`, naming `source` as its sender. An overlay that
    // lives outside the screen's widgets routes through the widget it was shown for, so the screen
    // still hears it. Returns whether a receiver took it.
    bool send(QWidget *route, QObject *source) const
    {
        if (!isSet() || !route)
            return false;
        return UiSignal(declaringClass, name, source, object).sendFrom(route);
    }
};
