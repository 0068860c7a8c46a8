#pragma once

#include <QPixmap>
#include <QRectF>

class QPainter;

// Drawing a picture over a larger area the way phone pictures with caps are drawn: leftCap columns
// and topCap rows keep their size, the single column and row after them stretch, and the columns and
// rows after those keep their size too. Caps of 0 stretch the whole picture.
namespace StretchablePixmap {

void draw(QPainter &painter, const QRectF &target, const QPixmap &pixmap, int leftCap, int topCap);

// The picture darkened where it is opaque: the pressed look of a button without a pressed picture.
QPixmap darkened(const QPixmap &pixmap);

} // namespace StretchablePixmap
