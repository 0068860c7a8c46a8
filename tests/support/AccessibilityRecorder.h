#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

// What a screen reader would be told: every accessibility event Qt hands to its bridges, read the way
// a reader reads it, at the moment it is sent. Qt gives update handlers nothing while no reader is
// active, as on the offscreen platform; its bridges hear every event all the same, so the recorder
// is one, built into the test program.
namespace AccessibilityRecorder {

struct Event
{
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    bool invisible;
    // Where the object stands among its parent's children (from 0), and how many there are: a reader
    // tells a list's item as "n of count".
    int index;
    int count;
};

QList<Event> &events();

} // namespace AccessibilityRecorder
