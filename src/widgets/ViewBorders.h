#pragma once

#include <QColor>
#include <QList>

class QWidget;

// Thin border lines on chosen sides of a view.
namespace ViewBorders {

enum Side : unsigned { Left = 1, Right = 2, Top = 4, Bottom = 8 };

// Adds one filled line per side in `mask` on top of the view, `width` points thick (fractions such
// as 0.5 are drawn as such). The lines are sized to the view as it is now and do not follow later
// resizes; they let the mouse through. Returns the lines added.
QList<QWidget *> addBoard(QWidget *view, unsigned mask, double width, const QColor &color);

} // namespace ViewBorders
