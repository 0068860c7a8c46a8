#include "views/liveclass/PaintView.h"

#include "views/liveclass/LineStroker.h"
#include "widgets/UiConstants.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Widths past this are no pen the teacher's side offers; drawn wider they would only make every
// point of a line cost a screenful of pixels.
constexpr int kMaxPenWidth = 200;

bool isFinitePoint(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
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
    if (removed) {
        m_layerDirty = true;
        m_undoLayer = QImage();
    }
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
    // The teacher takes back the stroke just drawn far more often than anything older: the layer as
    // it stood before that stroke was kept when it went on, so taking it back is no redraw.
    if (removing && !m_undoLayer.isNull() && !m_layerDirty && m_layerItems == m_myallline.size()
        && m_undoItems == m_myallline.size() - 1) {
        m_layer = std::exchange(m_undoLayer, QImage());
        m_layerItems = m_undoItems;
        m_layerPen = m_undoPen;
        m_allDeleteLine.append(m_myallline.takeLast());
        m_allDeleteColor.append(m_myallColor.takeLast());
        m_allDeleteWidth.append(m_myallwidth.takeLast());
        m_myallpoint.clear();
        update();
        return;
    }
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
    QColor pen;
    return freshLayer(devicePixelRatio, pen);
}

QImage PaintView::freshLayer(qreal devicePixelRatio, QColor &pen) const
{
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio <= 0)
        devicePixelRatio = 1;
    QImage layer(layerPixels(devicePixelRatio), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return layer;
    layer.setDevicePixelRatio(devicePixelRatio);
    layer.fill(Qt::transparent);
    pen = drawItems(layer, 0, QColor());
    return layer;
}

QColor PaintView::drawItems(QImage &layer, qsizetype from, QColor previous) const
{
    if (from >= m_myallline.size() || layer.isNull())
        return previous;
    QPainter painter(&layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    for (qsizetype i = from; i < m_myallline.size(); ++i) {
        const Item &item = m_myallline.at(i);
        if (item.isPicture()) {
            const QRectF &frame = item.frame;
            if (isFinitePoint(frame.topLeft()) && isFinitePoint(frame.bottomRight())) {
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
        LineStroker(painter, width, area).stroke(item.points);
    }
    return previous;
}

void PaintView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal ratio = painter.device()->devicePixelRatio();
    if (m_layerDirty || m_layerItems > m_myallline.size() || m_layer.devicePixelRatio() != ratio
        || m_layer.size() != layerPixels(ratio)) {
        m_layer = freshLayer(ratio, m_layerPen);
        m_layerItems = m_myallline.size();
        m_layerDirty = false;
        m_undoLayer = QImage();
        ++m_layerBuilds;
    } else if (m_layerItems < m_myallline.size()) {
        // Shared until the new item is drawn on, which copies it once.
        if (m_myallline.size() - m_layerItems == 1) {
            m_undoLayer = m_layer;
            m_undoItems = m_layerItems;
            m_undoPen = m_layerPen;
        } else {
            m_undoLayer = QImage();
        }
        // Drawing is painting each item over the ones before, so new items at the end go onto the
        // layer as it stands and come out as a fresh layer would.
        m_layerPen = drawItems(m_layer, m_layerItems, m_layerPen);
        m_layerItems = m_myallline.size();
    }
    painter.drawImage(QPointF(0, 0), m_layer);
}
