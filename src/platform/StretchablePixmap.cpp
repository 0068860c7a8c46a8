/*
 * Draws a pixmap into a target as a 3x3 grid whose edge pieces keep their size while the middle
 * column and row stretch, and makes a darkened copy for pressed looks. Edges are worked out in
 * device-independent points and multiplied by the device pixel ratio only when the source rects
 * are cut.
 */
#include "platform/StretchablePixmap.h"

#include <QPainter>

namespace StretchablePixmap {

void draw(QPainter &painter, const QRectF &target, const QPixmap &pixmap, int leftCap, int topCap)
{
    if (pixmap.isNull() || target.isEmpty())
        return;
    const qreal dpr = pixmap.devicePixelRatio();
    const qreal width = pixmap.width() / dpr;
    const qreal height = pixmap.height() / dpr;
    // With no caps the whole picture is scaled into the target in one call.
    if (leftCap <= 0 && topCap <= 0) {
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        return;
    }
    // Source and target edges of the three columns and three rows, in points.
    const auto edges = [](qreal size, int cap, qreal targetSize) {
        const qreal first = std::clamp<qreal>(cap, 0, size);
        // With a cap, the middle is one point wide, or less when the cap reaches the edge; with a
        // cap of 0 the middle is the whole length, so that axis stretches whole.
        const qreal middle = cap > 0 ? std::min<qreal>(1, size - first) : size - first;
        const qreal last = size - first - middle;
        // Example: a 30-point picture with cap 10 drawn over 100 points gives source edges 0, 10,
        // 11, 30 and target edges 0, 10, 81, 100.
        const qreal stretched = std::max<qreal>(0, targetSize - first - last);
        struct Edges { qreal source[4]; qreal target[4]; };
        return Edges{{0, first, first + middle, size},
                     {0, first, first + stretched, first + stretched + last}};
    };
    const auto columns = edges(width, leftCap, target.width());
    const auto rows = edges(height, topCap, target.height());
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF source(columns.source[column] * dpr, rows.source[row] * dpr,
                                (columns.source[column + 1] - columns.source[column]) * dpr,
                                (rows.source[row + 1] - rows.source[row]) * dpr);
            const QRectF piece(target.x() + columns.target[column], target.y() + rows.target[row],
                               columns.target[column + 1] - columns.target[column],
                               rows.target[row + 1] - rows.target[row]);
            // Zero-size pieces, such as an empty middle, are skipped.
            if (!source.isEmpty() && !piece.isEmpty())
                painter.drawPixmap(piece, pixmap, source);
        }
    }
}

QPixmap darkened(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return pixmap;
    QPixmap result = pixmap;
    QPainter painter(&result);
    // SourceAtop paints the dark fill only where the picture already has alpha, so transparent
    // parts stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The painter on a pixmap with a device pixel ratio works in points, so the fill covers the
    // device-independent size.
    painter.fillRect(QRectF(QPointF(0, 0), result.deviceIndependentSize()), QColor(0, 0, 0, 80));
    return result;
}

} // namespace StretchablePixmap
