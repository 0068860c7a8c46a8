#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVarLengthArray>

class QPainter;

// Strokes one line of the teacher's drawing with the painter's pen (round caps and joins), looking the
// same as one stroke of the whole polyline while keeping its cost to what shows:
// - what lies too far outside the view to reach into it is left out, the peer's coordinates may be
//   anywhere and the rasteriser's time grows with the outline's extent;
// - points that lie within a quarter of a device pixel of the line through their neighbours are left
//   out: they change nothing that shows, but each one costs a round join, which is most of a stroke's
//   time when the teacher's side sends a point every pixel or two;
// - the line is stroked in pieces, the rasteriser slowing down far faster than an outline grows;
// - a line that would still cost more than a few hundred milliseconds (tens of thousands of long,
//   wide segments: no pen makes those) is cut short rather than freezing the class.
class LineStroker
{
public:
    // area: the part of the painter's device that shows, in its logical coordinates.
    LineStroker(QPainter &painter, qreal penWidth, const QRectF &area);

    // False when the line was cut short for its cost.
    bool stroke(const QList<QPointF> &points);

    static constexpr qsizetype kPiecePoints = 32;

private:
    // A run is a stretch of the line that shows without a break; its points go through the
    // simplifier into the pieces.
    void take(const QPointF &point);
    void endRun();
    bool fits(const QPointF &point) const;
    void narrow(const QPointF &point);
    void keep(const QPointF &point);
    void flush();

    QPainter &m_painter;
    QRectF m_bounds;
    double m_tolerance;
    double m_pixelsPerLength;
    double m_work = 0;
    bool m_cutShort = false;
    QVarLengthArray<QPointF, kPiecePoints + 1> m_piece;

    // The simplifier: the last point kept, the last point taken, and the directions from the kept
    // point that pass close enough to every point taken since.
    bool m_running = false;
    bool m_hasLast = false;
    bool m_hasCone = false;
    QPointF m_anchor;
    QPointF m_last;
    QPointF m_coneFrom;
    QPointF m_coneTo;
    double m_reach = 0; // the farthest a point taken since lies from the kept one
};
