/*
 * Adds one child widget per requested side of a view. Each holds a rectangle of the given width in
 * the view's coordinates. The widget is widened to whole points, and it paints only the exact
 * fractional rectangle inside it.
 */
#include "widgets/ViewBorders.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

// A line whose widget covers whole points and which paints its fraction of a point on the side
// that touches the view's edge.
class BorderLine : public QWidget
{
public:
    BorderLine(QWidget *view, const QRectF &line, const QColor &color) : QWidget(view), m_color(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QRect area(QPoint(int(std::floor(line.left())), int(std::floor(line.top()))),
                         QPoint(int(std::ceil(line.right())) - 1, int(std::ceil(line.bottom())) - 1));
        setGeometry(area);
        m_line = line.translated(-area.topLeft());
        // Lifted above the view's existing children so the line is not covered by them.
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(m_line, m_color);
    }

private:
    QRectF m_line;
    QColor m_color;
};

} // namespace

namespace ViewBorders {

QList<QWidget *> addBoard(QWidget *view, unsigned mask, double width, const QColor &color)
{
    QList<QWidget *> lines;
    // A null view, or a zero or negative width, adds nothing and returns an empty list.
    if (!view || width <= 0)
        return lines;
    const qreal w = view->width();
    const qreal h = view->height();
    const std::pair<Side, QRectF> sides[] = {
        {Left, QRectF(0, 0, width, h)},
        {Right, QRectF(w - width, 0, width, h)},
        {Top, QRectF(0, 0, w, width)},
        {Bottom, QRectF(0, h - width, w, width)},
    };
    for (const auto &[side, rect] : sides) {
        // Bits outside the four sides are ignored. Where two chosen sides meet, their lines
        // overlap at the corner.
        if (mask & side)
            lines.append(new BorderLine(view, rect, color));
    }
    return lines;
}

} // namespace ViewBorders
