#pragma once

#include <QWidget>

// What several files of the platform mean alike, kept once: a file's own private names stay unique
// within the platform's folder, whose files are compiled together.
namespace PlatformShared {

// A screen slides in or out, pushed on a stack or presented over another, in this time.
inline constexpr int kSlideMs = 300;

// Whether `widget` is `ancestor` or lies inside it; false when either is missing.
inline bool isWithin(const QWidget *widget, const QWidget *ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

} // namespace PlatformShared
