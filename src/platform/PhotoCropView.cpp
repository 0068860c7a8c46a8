/*
 * Shows a picture fitted above a bottom bar of two buttons, with a square crop frame kept in the
 * picture's own pixels. Every move or resize, from a drag, a key or the wheel, goes through
 * setCropRect, which clamps the square to lie inside the picture. Painting maps that square into
 * view coordinates through imageArea and viewScale and dims the picture around it. A drag is
 * measured from the pointer and frame saved at the press. choose emits a copy of the framed part,
 * and cancel emits cancelled.
 */
#include "platform/PhotoCropView.h"

#include "platform/KeyPath.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>

namespace {
// Height of the bottom strip that holds the buttons: imageArea leaves it out, and resizeEvent
// places the buttons in it.
constexpr int kBarHeight = 50;
// Smallest side the frame shrinks to, unless the picture's shorter side is smaller still.
constexpr int kMinSide = 16;
} // namespace

PhotoCropView::PhotoCropView(const QImage &image, QWidget *parent)
    : QWidget(parent), m_image(image), m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_choose(new QPushButton(QStringLiteral("选取"), this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("裁剪图片"));
    setAccessibleDescription(QStringLiteral("拖动或用方向键移动取景框，滚轮或加减键改变大小"));
    const int side = qMin(image.width(), image.height());
    // Starts with the largest centred square: for a 400x300 picture, side 300 at (50,0).
    m_crop = QRect((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    for (QPushButton *button : {m_cancel, m_choose}) {
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 16px; border: none; }"));
    }
    connect(m_cancel, &QPushButton::clicked, this, &PhotoCropView::cancel);
    KeyPath::markClosing(m_cancel);
    connect(m_choose, &QPushButton::clicked, this, &PhotoCropView::choose);
}

void PhotoCropView::setCropRect(const QRect &rect)
{
    const int limit = qMin(m_image.width(), m_image.height());
    // The side is the request's shorter side, kept between kMinSide (or the picture's shorter
    // side, if that is smaller) and the picture's shorter side. For example, a request of 500 on a
    // 400x300 picture gives 300.
    const int side = std::clamp(qMin(rect.width(), rect.height()), qMin(kMinSide, limit), limit);
    // The side is settled first, so the upper bound is never negative: side 300 on a width of 400
    // allows x in 0..100.
    const int x = std::clamp(rect.x(), 0, m_image.width() - side);
    const int y = std::clamp(rect.y(), 0, m_image.height() - side);
    m_crop = QRect(x, y, side, side);
    update();
}

QImage PhotoCropView::croppedImage() const
{
    return m_image.copy(m_crop);
}

void PhotoCropView::choose()
{
    emit chosen(croppedImage());
}

void PhotoCropView::cancel()
{
    emit cancelled();
}

QRectF PhotoCropView::imageArea() const
{
    // The area above the bar; it is empty when the widget is no taller than the bar.
    const QRectF space(0, 0, width(), height() - kBarHeight);
    if (m_image.isNull() || space.isEmpty())
        return {};
    QSizeF size = m_image.size();
    size.scale(space.size(), Qt::KeepAspectRatio);
    // Fitted and centred: a 400x650 widget gives a 400x600 space, and an 800x600 picture becomes
    // 400x300 at (0,150).
    return QRectF(space.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

double PhotoCropView::viewScale() const
{
    // The aspect ratio is kept, so the width ratio serves both axes: 400/800 gives 0.5.
    return m_image.isNull() ? 1.0 : imageArea().width() / m_image.width();
}

void PhotoCropView::resizeCrop(double factor)
{
    const QPoint centre = m_crop.center();
    // The side is truncated to an int, so 100 / 1.1 gives 90. The centre is kept unless
    // setCropRect has to push the frame back inside the picture.
    const int side = int(m_crop.width() * factor);
    setCropRect(QRect(centre.x() - side / 2, centre.y() - side / 2, side, side));
}

void PhotoCropView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRectF area = imageArea();
    if (area.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, m_image);
    const double scale = viewScale();
    // Crop (100,50) of side 200 at scale 0.5, in an area at (0,150), is drawn at (50,175) with
    // side 100.
    const QRectF frame(area.topLeft() + QPointF(m_crop.x(), m_crop.y()) * scale, QSizeF(m_crop.size()) * scale);
    QPainterPath shade;
    shade.addRect(area);
    shade.addRect(frame);
    // With the path's default odd-even fill, the frame is the hole that stays unshaded.
    painter.fillPath(shade, QColor(0, 0, 0, 140));
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRect(frame);
}

void PhotoCropView::mousePressEvent(QMouseEvent *event)
{
    // A press with another button is still recorded, but it starts no drag.
    m_dragging = event->button() == Qt::LeftButton;
    m_pressPos = event->position();
    m_pressCrop = m_crop;
}

void PhotoCropView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // The pointer's travel, turned into picture pixels, is applied to the frame as it was at the
    // press. If the frame was held at an edge, it follows the pointer again as soon as the pointer
    // comes back.
    const QPointF moved = (event->position() - m_pressPos) / viewScale();
    setCropRect(m_pressCrop.translated(moved.toPoint()));
}

void PhotoCropView::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void PhotoCropView::wheelEvent(QWheelEvent *event)
{
    // Any upward wheel movement grows the side by 10%; anything else, including a zero or
    // horizontal delta, shrinks it.
    resizeCrop(event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1);
}

void PhotoCropView::keyPressEvent(QKeyEvent *event)
{
    // A key moves the frame by a twentieth of its side, and at least 1: a side of 300 moves 15.
    const int step = qMax(1, m_crop.width() / 20);
    switch (event->key()) {
    case Qt::Key_Left: return setCropRect(m_crop.translated(-step, 0));
    case Qt::Key_Right: return setCropRect(m_crop.translated(step, 0));
    case Qt::Key_Up: return setCropRect(m_crop.translated(0, -step));
    case Qt::Key_Down: return setCropRect(m_crop.translated(0, step));
    case Qt::Key_Plus:
    case Qt::Key_Equal: return resizeCrop(1.1);
    case Qt::Key_Minus: return resizeCrop(1 / 1.1);
    case Qt::Key_Return:
    case Qt::Key_Enter: return choose();
    // Other keys go to QWidget so they can reach the parent.
    default: QWidget::keyPressEvent(event);
    }
}

void PhotoCropView::resizeEvent(QResizeEvent *)
{
    const int top = height() - kBarHeight;
    m_cancel->setGeometry(10, top, 80, kBarHeight);
    m_choose->setGeometry(width() - 90, top, 80, kBarHeight);
}
