#include "views/liveclass/PaintView.h"

#include "platform/Logging.h"
#include "widgets/UiConstants.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

// Widths past this are no pen the teacher's side offers; drawn wider they would only make every
// point of a line cost a screenful of pixels.
constexpr int kMaxPenWidth = 200;

// A long line is stroked in pieces of this many points. Round caps where the pieces meet make the
// same shape as a round join, while the rasteriser, given one outline of many thousand points, slows
// down far faster than the points grow.
constexpr qsizetype kPiecePoints = 32;

// What one line may cost to draw, in device pixels covered, with every segment counted as kSegmentWork
// at least: a few hundred milliseconds. A line past it (tens of thousands of long, wide segments) is
// the peer's fault, and the rest of it is left out rather than freezing the class.
constexpr double kLineWork = 8e6;
constexpr double kSegmentWork = 40;

bool isFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// Cuts the segment a-b to the part inside area (Liang-Barsky); false when none of it is. Long double
// keeps the differences of coordinates near the double range finite.
bool clipSegment(QPointF &a, QPointF &b, const QRectF &area, bool &startCut, bool &endCut)
{
    if (!isFinite(a) || !isFinite(b))
        return false;
    using real = long double;
    const real ax = a.x(), ay = a.y(), dx = real(b.x()) - ax, dy = real(b.y()) - ay;
    const real p[4] = {-dx, dx, -dy, dy};
    const real q[4] = {ax - area.left(), area.right() - ax, ay - area.top(), area.bottom() - ay};
    real t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const real t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    endCut = t1 < 1;
    startCut = t0 > 0;
    if (endCut)
        b = QPointF(double(ax + t1 * dx), double(ay + t1 * dy));
    if (startCut)
        a = QPointF(double(ax + t0 * dx), double(ay + t0 * dy));
    return true;
}

// Strokes the polyline with the painter's pen, leaving out what lies too far outside area to reach
// into it: the peer's coordinates may be anywhere, and the rasteriser's time grows with the extent
// of the outline, not with the part of it that shows.
void strokeLine(QPainter &painter, const QList<QPointF> &points, qreal penWidth, const QRectF &area)
{
    const qreal reach = penWidth / 2 + 2;
    const QRectF bounds = area.adjusted(-reach, -reach, reach, reach);
    const double ratio = painter.device()->devicePixelRatio();
    const double pixelsPerLength = (penWidth + 2) * ratio * ratio;
    QVarLengthArray<QPointF, kPiecePoints + 1> piece;
    const auto flush = [&] {
        if (piece.size() >= 2)
            painter.drawPolyline(piece.constData(), int(piece.size()));
        piece.clear();
    };
    double work = 0;
    bool open = false; // the piece ends at the segment's start as it came
    for (qsizetype i = 1; i < points.size(); ++i) {
        QPointF a = points.at(i - 1);
        QPointF b = points.at(i);
        bool startCut = false;
        bool endCut = false;
        const bool inside = bounds.contains(a) && bounds.contains(b);
        if (!inside && !clipSegment(a, b, bounds, startCut, endCut)) {
            flush();
            open = false;
            continue;
        }
        if (!open || startCut) {
            flush();
            piece.append(a);
        }
        piece.append(b);
        open = !endCut;
        work += kSegmentWork + std::hypot(b.x() - a.x(), b.y() - a.y()) * pixelsPerLength;
        if (work > kLineWork) {
            flush();
            qCWarning(lcSocket) << "whiteboard line of" << points.size() << "points cut short after point" << i
                                << ": too costly to draw";
            return;
        }
        if (piece.size() > kPiecePoints) {
            flush();
            piece.append(b);
        }
    }
    flush();
}

} // namespace

PaintView::PaintView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

PaintView::~PaintView() = default;

void PaintView::changed(bool removed)
{
    if (removed)
        m_layerDirty = true;
    update();
}

void PaintView::myalllineclear()
{
    if (m_myallline.isEmpty())
        return;
    m_myallline.clear();
    m_myallColor.clear();
    m_myallwidth.clear();
    m_myallpoint.clear();
    changed(true);
}

void PaintView::myLineFinallyRemove()
{
    if (!m_myallline.isEmpty()) {
        m_allDeleteLine.append(m_myallline.takeLast());
        m_allDeleteColor.append(m_myallColor.takeLast());
        m_allDeleteWidth.append(m_myallwidth.takeLast());
        m_myallpoint.clear();
    }
    changed(true);
}

void PaintView::recoveryFinallyLine()
{
    if (!m_allDeleteLine.isEmpty()) {
        m_myallline.append(m_allDeleteLine.takeLast());
        m_myallColor.append(m_allDeleteColor.takeLast());
        m_myallwidth.append(m_allDeleteWidth.takeLast());
    }
    changed();
}

void PaintView::addImage(const QImage &image, const QRectF &frame)
{
    // A null image would read as a line without points; there is no picture to place.
    if (image.isNull())
        return;
    // Converted once here rather than on every draw of the layer.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    m_myallline.append(Item{{}, image.convertToFormat(format), frame});
    m_myallColor.append(std::nullopt);
    m_myallwidth.append(std::nullopt);
    m_myallpoint.clear();
    changed();
}

// The colour and width wait for the commit, so the entry lists stay parallel to the items even if a
// line is never committed. The line being built is not drawn, so none of its steps asks for a redraw.
void PaintView::Introductionpoint4(int colorIndex)
{
    m_pendingColor = colorIndex;
}

void PaintView::Introductionpoint5(int width)
{
    m_pendingWidth = width;
}

void PaintView::Introductionpoint1()
{
    m_myallpoint.clear();
    m_allDeleteLine.clear();
    m_allDeleteColor.clear();
    m_allDeleteWidth.clear();
}

void PaintView::Introductionpoint3(const QPointF &point)
{
    m_myallpoint.append(point);
}

void PaintView::Introductionpoint2()
{
    m_myallline.append(Item{m_myallpoint, {}, {}});
    m_myallColor.append(m_pendingColor);
    m_myallwidth.append(m_pendingWidth);
    changed();
}

QColor PaintView::penColor(int colorIndex, const QColor &previous)
{
    if (colorIndex >= 0 && colorIndex < int(UiConstants::kWhiteboardPens.size()))
        return UiConstants::kWhiteboardPens.at(colorIndex);
    if (colorIndex == UiConstants::kWhiteboardEraser)
        return Qt::transparent;
    return previous.isValid() ? previous : QColor(Qt::black);
}

QSize PaintView::layerPixels(qreal devicePixelRatio) const
{
    return (QSizeF(size()) * devicePixelRatio).toSize();
}

QImage PaintView::renderLayer(qreal devicePixelRatio) const
{
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio <= 0)
        devicePixelRatio = 1;
    QImage layer(layerPixels(devicePixelRatio), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return layer;
    layer.setDevicePixelRatio(devicePixelRatio);
    layer.fill(Qt::transparent);
    drawItems(layer, 0, QColor());
    return layer;
}

QColor PaintView::drawItems(QImage &layer, qsizetype from, QColor previous) const
{
    if (from >= m_myallline.size())
        return previous;
    QPainter painter(&layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    for (qsizetype i = from; i < m_myallline.size(); ++i) {
        const Item &item = m_myallline.at(i);
        if (item.isPicture()) {
            const QRectF &frame = item.frame;
            if (isFinite(frame.topLeft()) && isFinite(frame.bottomRight())) {
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.drawImage(frame, item.image);
            }
            continue;
        }
        const int index = m_myallColor.at(i).value_or(-1);
        const QColor color = penColor(index, previous);
        if (index >= 0 && index <= UiConstants::kWhiteboardEraser)
            previous = color;
        if (item.points.size() < 2)
            continue;
        const bool eraser = index == UiConstants::kWhiteboardEraser;
        const int width = std::clamp(m_myallwidth.at(i).value_or(0), 0, kMaxPenWidth) + 1;
        painter.setCompositionMode(eraser ? QPainter::CompositionMode_Clear : QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(eraser ? QColor(Qt::black) : color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        strokeLine(painter, item.points, width, area);
    }
    return previous;
}

void PaintView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal ratio = painter.device()->devicePixelRatio();
    if (m_layerDirty || m_layerItems > m_myallline.size() || m_layer.devicePixelRatio() != ratio
        || m_layer.size() != layerPixels(ratio)) {
        m_layer = QImage(layerPixels(ratio), QImage::Format_ARGB32_Premultiplied);
        if (m_layer.isNull())
            return;
        m_layer.setDevicePixelRatio(ratio);
        m_layer.fill(Qt::transparent);
        m_layerPen = drawItems(m_layer, 0, QColor());
        m_layerItems = m_myallline.size();
        m_layerDirty = false;
        ++m_layerBuilds;
    } else if (m_layerItems < m_myallline.size()) {
        // Drawing is painting each item over the ones before, so new items at the end go onto the
        // layer as it stands and come out as a fresh layer would.
        m_layerPen = drawItems(m_layer, m_layerItems, m_layerPen);
        m_layerItems = m_myallline.size();
    }
    painter.drawImage(QPointF(0, 0), m_layer);
}
