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

bool within(const QRectF &area, const QPointF &point)
{
    // QRectF::contains takes a point that is not a number for one inside.
    return point.x() >= area.left() && point.x() <= area.right() && point.y() >= area.top()
        && point.y() <= area.bottom();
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
        bool endCut = false;
        const bool inside = within(bounds, a) && within(bounds, b);
        if (!inside && !clipSegment(a, b, bounds, endCut)) {
            flush();
            open = false;
            continue;
        }
        // A start cut to the view's edge follows a segment that ended outside it, which closed the piece.
        if (!open) {
            flush();
            piece.append(a);
        }
        piece.append(b);
        open = !endCut;
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        work += kSegmentWork + std::sqrt(dx * dx + dy * dy) * pixelsPerLength;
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
    const bool removing = !m_myallline.isEmpty();
    if (removing) {
        m_allDeleteLine.append(m_myallline.takeLast());
        m_allDeleteColor.append(m_myallColor.takeLast());
        m_allDeleteWidth.append(m_myallwidth.takeLast());
        m_myallpoint.clear();
    }
    changed(removing);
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
