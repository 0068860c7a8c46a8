/*
 * Paints the progress ring as a picture drawn offscreen and copied onto the widget on each paint.
 * The picture is a track disc, a clockwise pie up to the progress, and a dot at each end of the
 * arc. An inner disc of 0.7 radius is then cleared, leaving a band 0.3 radius wide. Each setter
 * stores its value and requests a repaint.
 */
#include "widgets/LumoPhotoProgressView.h"

#include <QPainter>
#include <QtMath>

LumoPhotoProgressView::LumoPhotoProgressView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("图片加载进度"));
}

void LumoPhotoProgressView::setProgress(float progress)
{
    m_progress = progress;
    update();
}

void LumoPhotoProgressView::setTrackTintColor(const QColor &color)
{
    m_trackTintColor = color;
    update();
}

void LumoPhotoProgressView::setProgressTintColor(const QColor &color)
{
    m_progressTintColor = color;
    update();
}

QImage LumoPhotoProgressView::render(const QSize &size, qreal devicePixelRatio) const
{
    // The image is sized in device pixels and carries the ratio, so all drawing below uses logical
    // coordinates.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    if (size.isEmpty())
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const qreal r = std::min(size.width(), size.height()) / 2.0;
    const auto disc = [&](const QPointF &at, qreal radius) { painter.drawEllipse(at, radius, radius); };

    painter.setBrush(m_trackTintColor);
    disc(centre, r);

    // Angles on screen: 0 to the right, growing clockwise; the arc starts at twelve o'clock.
    const qreal sweep = qBound(0.0, qreal(m_progress), 1.0) * 359.9;
    const qreal endAngle = qDegreesToRadians(sweep - 90);
    painter.setBrush(m_progressTintColor);
    // Qt counts counter-clockwise from three o'clock, in sixteenths of a degree.
    painter.drawPie(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90 * 16, -qRound(sweep * 16));
    const qreal dotRadius = 0.15 * r;
    // The dots sit at 0.85 radius, the middle of the band between 0.7 and 1, and their 0.15 radius
    // is half the band's width, which rounds the arc's ends.
    disc(centre + QPointF(0, -0.85 * r), dotRadius);
    disc(centre + 0.85 * r * QPointF(std::cos(endAngle), std::sin(endAngle)), dotRadius);

    // The centre is cleared in the picture, not on screen, so what lies beneath shows through.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    disc(centre, 0.7 * r);
    return image;
}

void LumoPhotoProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), render(size(), devicePixelRatioF()));
}
