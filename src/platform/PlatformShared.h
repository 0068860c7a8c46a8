#pragma once

#include <QKeyEvent>
#include <QWidget>

// What several files of the platform (and the layers above) mean alike, kept once: a file's own private names stay unique
// within the platform's folder, whose files are compiled together.
namespace PlatformShared {

// A screen slides in or out, pushed on a stack or presented over another, in this time.
inline constexpr int kSlideMs = 300;

// Whether `widget` is `ancestor` or lies inside it; false when either is missing.
inline bool isWithin(const QWidget *widget, const QWidget *ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

// Whether a key comes without Control, Alt or Meta: the key itself, not a command made with it.
inline bool isPlainKey(const QKeyEvent *event)
{
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace PlatformShared

// Filters that see every object of the application meet the web engine's too, and the web engine is
// built without type information: the undefined-behaviour sanitizer cannot check such an object's
// dynamic type and would stop the program on a cast that is sound (only isWidgetType() decides).
// A function that casts an object it did not make carries this.
#define KELVARO_CASTS_FOREIGN_OBJECTS __attribute__((no_sanitize("vptr")))
