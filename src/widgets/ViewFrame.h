#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <cmath>

// Short accessors for a widget's frame (its geometry in the parent, in points). Each setter replaces
// only its own part and keeps the rest of the frame; a centre setter keeps the size. Setters take
// fractions, as frames are often computed (W / 7), and round to whole points.
namespace ViewFrame {

inline int roundPoint(qreal value)
{
    return int(std::lround(value));
}

inline int x(const QWidget *view) { return view->x(); }
inline int y(const QWidget *view) { return view->y(); }
inline int width(const QWidget *view) { return view->width(); }
inline int height(const QWidget *view) { return view->height(); }
inline QSize size(const QWidget *view) { return view->size(); }
inline QPoint origin(const QWidget *view) { return view->pos(); }
inline qreal centerX(const QWidget *view) { return view->x() + view->width() / 2.0; }
inline qreal centerY(const QWidget *view) { return view->y() + view->height() / 2.0; }

inline void setX(QWidget *view, qreal x) { view->move(roundPoint(x), view->y()); }
inline void setY(QWidget *view, qreal y) { view->move(view->x(), roundPoint(y)); }
inline void setWidth(QWidget *view, qreal width) { view->resize(roundPoint(width), view->height()); }
inline void setHeight(QWidget *view, qreal height) { view->resize(view->width(), roundPoint(height)); }
inline void setSize(QWidget *view, const QSize &size) { view->resize(size); }
inline void setOrigin(QWidget *view, const QPoint &origin) { view->move(origin); }
inline void setCenterX(QWidget *view, qreal centerX) { setX(view, centerX - view->width() / 2.0); }
inline void setCenterY(QWidget *view, qreal centerY) { setY(view, centerY - view->height() / 2.0); }

} // namespace ViewFrame
