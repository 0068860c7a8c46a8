#include "views/liveclass/LineStroker.h"

#include "platform/Logging.h"

#include <QPainter>

#include <cmath>

namespace {

// What one line may cost, in device pixels covered, with every segment counted as kSegmentWork at
// least: a few hundred milliseconds.
constexpr double kLineWork = 8e6;
constexpr double kSegmentWork = 40;
// How far a point left out may lie from the line drawn instead, in device pixels.
constexpr double kTolerancePixels = 0.25;

bool isFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool within(const QRectF &area, const QPointF &point)
{
    // QRectF::contains takes a point that is not a number for one inside.
    return point.x() >= area.left() && point.x() <= area.right() && point.y() >= area.top()
        && point.y() <= area.bottom();
}

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Cuts the segment a-b to the part inside area (Cohen-Sutherland); false when none of it is. Each
// cut puts one coordinate on the edge exactly and works out the other from the slope, so a line from
// far away still crosses the view where it should; long double keeps the differences finite.
bool clipSegment(QPointF &a, QPointF &b, const QRectF &area, bool &endCut)
{
    if (!isFinite(a) || !isFinite(b))
        return false;
    enum : int { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    const auto outside = [&area](const QPointF &p) {
        return (p.x() < area.left() ? Left : 0) | (p.x() > area.right() ? Right : 0)
            | (p.y() < area.top() ? Top : 0) | (p.y() > area.bottom() ? Bottom : 0);
    };
    using real = long double;
    // Each cut settles one edge for good, so four per end do; rounding must not make it go round.
    for (int cuts = 0; cuts < 8; ++cuts) {
        const int codeA = outside(a);
        const int codeB = outside(b);
        if (!(codeA | codeB))
            return true;
        if (codeA & codeB)
            return false;
        const int code = codeA ? codeA : codeB;
        const real dx = real(b.x()) - a.x(), dy = real(b.y()) - a.y();
        QPointF cut;
        if (code & Top)
            cut = QPointF(double(a.x() + dx * (area.top() - real(a.y())) / dy), area.top());
        else if (code & Bottom)
            cut = QPointF(double(a.x() + dx * (area.bottom() - real(a.y())) / dy), area.bottom());
        else if (code & Left)
            cut = QPointF(area.left(), double(a.y() + dy * (area.left() - real(a.x())) / dx));
        else
            cut = QPointF(area.right(), double(a.y() + dy * (area.right() - real(a.x())) / dx));
        if (codeA) {
            a = cut;
        } else {
            b = cut;
            endCut = true;
        }
    }
    return false;
}

} // namespace

LineStroker::LineStroker(QPainter &painter, qreal penWidth, const QRectF &area) : m_painter(painter)
{
    const qreal reach = penWidth / 2 + 2;
    m_bounds = area.adjusted(-reach, -reach, reach, reach);
    const double ratio = painter.device()->devicePixelRatio();
    m_tolerance = kTolerancePixels / ratio;
    m_pixelsPerLength = (penWidth + 2) * ratio * ratio;
}

bool LineStroker::stroke(const QList<QPointF> &points)
{
    bool open = false; // a run ends at the segment's start as it came
    for (qsizetype i = 1; i < points.size() && !m_cutShort; ++i) {
        QPointF a = points.at(i - 1);
        QPointF b = points.at(i);
        bool endCut = false;
        const bool inside = within(m_bounds, a) && within(m_bounds, b);
        if (!inside && !clipSegment(a, b, m_bounds, endCut)) {
            endRun();
            open = false;
            continue;
        }
        // A start cut to the edge follows a segment that ended outside, which ended the run.
        if (!open) {
            endRun();
            take(a);
        }
        take(b);
        open = !endCut;
    }
    endRun();
    if (m_cutShort)
        qCWarning(lcSocket) << "whiteboard line of" << points.size() << "points cut short: too costly to draw";
    return !m_cutShort;
}

void LineStroker::take(const QPointF &point)
{
    if (!m_running) {
        m_running = true;
        m_hasLast = false;
        m_hasCone = false;
        m_reach = 0;
        m_anchor = point;
        keep(point);
        return;
    }
    if (!fits(point)) {
        // The line from the kept point to this one would pass too far from one taken since: the
        // last one taken is kept, and the search starts again from it.
        m_anchor = m_last;
        keep(m_last);
        m_hasCone = false;
        m_reach = 0;
    }
    narrow(point);
    m_last = point;
    m_hasLast = true;
}

void LineStroker::endRun()
{
    if (m_running && m_hasLast)
        keep(m_last);
    m_running = false;
    flush();
}

bool LineStroker::fits(const QPointF &point) const
{
    if (!m_hasLast)
        return true;
    const QPointF v = point - m_anchor;
    // Coming back towards the kept point would skip the turn.
    if (std::sqrt(QPointF::dotProduct(v, v)) < m_reach - m_tolerance)
        return false;
    return !m_hasCone || (cross(m_coneFrom, v) >= 0 && cross(v, m_coneTo) >= 0);
}

// Leaves in the cone only the directions from the kept point that pass within the tolerance of point.
void LineStroker::narrow(const QPointF &point)
{
    const QPointF v = point - m_anchor;
    const double distance = std::sqrt(QPointF::dotProduct(v, v));
    m_reach = std::max(m_reach, distance);
    if (distance <= m_tolerance)
        return;
    const QPointF u = v / distance;
    const double s = m_tolerance / distance;
    const double c = std::sqrt(1 - s * s);
    const QPointF from(u.x() * c + u.y() * s, u.y() * c - u.x() * s);
    const QPointF to(u.x() * c - u.y() * s, u.y() * c + u.x() * s);
    if (!m_hasCone) {
        m_coneFrom = from;
        m_coneTo = to;
        m_hasCone = true;
        return;
    }
    if (cross(m_coneFrom, from) > 0)
        m_coneFrom = from;
    if (cross(to, m_coneTo) > 0)
        m_coneTo = to;
}

void LineStroker::keep(const QPointF &point)
{
    if (m_cutShort)
        return;
    if (!m_piece.isEmpty()) {
        const QPointF step = point - m_piece.last();
        m_work += kSegmentWork + std::sqrt(QPointF::dotProduct(step, step)) * m_pixelsPerLength;
        if (m_work > kLineWork) {
            flush();
            m_cutShort = true;
            m_running = false;
            return;
        }
    }
    m_piece.append(point);
    if (m_piece.size() > kPiecePoints) {
        flush();
        m_piece.append(point);
    }
}

void LineStroker::flush()
{
    if (m_piece.size() >= 2)
        m_painter.drawPolyline(m_piece.constData(), int(m_piece.size()));
    m_piece.clear();
}
