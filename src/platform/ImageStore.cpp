/*
 * Turns a picture name into a pixmap or icon drawn for the screen's device pixel ratio, looking
 * under ":/images" for an SVG first and a PNG second. Both are drawn to the exact pixel size
 * wanted: the SVG is rendered to it, the PNG stretched to it. Natural sizes are remembered in a
 * function-local hash. Finished pixmaps go into the global QPixmapCache, keyed by name, point size
 * and ratio. A name that yields nothing is warned about once.
 */
#include "platform/ImageStore.h"

#include "platform/Logging.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>

// Outside any namespace: Q_INIT_RESOURCE declares the rcc-generated initialiser at the enclosing
// namespace scope, and it lives in the global one.
static void initImageResources()
{
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(faces);
}

namespace {

// Only the two picture extensions are stripped, in any case, so "back.PNG" becomes "back" while
// "back.jpg" is kept whole.
QString bareName(const QString &name)
{
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

QString svgPath(const QString &bare)
{
    return QStringLiteral(":/images/%1.svg").arg(bare);
}

QString pngPath(const QString &bare)
{
    return QStringLiteral(":/images/%1.png").arg(bare);
}

qreal screenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void reportMissing(const QString &bare)
{
    // A screen asks for its pictures on every layout; one line per name is enough to find the gap.
    static QSet<QString> reported;
    if (reported.contains(bare))
        return;
    reported.insert(bare);
    qCWarning(lcApp) << "no picture named" << bare;
}

// Gives a null image when the file is missing or not valid SVG. The drawing is stretched to fill
// the whole size, whatever its own aspect ratio.
QImage renderSvg(const QString &path, const QSize &pixels)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

// A null image passes through, so the caller can tell a missing or unreadable PNG from one that
// loaded.
QImage loadPng(const QString &path, const QSize &pixels)
{
    QImage image(path);
    if (image.isNull() || image.size() == pixels)
        return image;
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void ImageStore::registerResources()
{
    // A function-local static is initialised once, even with concurrent first calls, so the
    // resources are registered only on the first call.
    static const bool registered = [] {
        initImageResources();
        return true;
    }();
    Q_UNUSED(registered);
}

bool ImageStore::exists(const QString &name)
{
    registerResources();
    const QString bare = bareName(name);
    return !bare.isEmpty() && (QFile::exists(svgPath(bare)) || QFile::exists(pngPath(bare)));
}

QSize ImageStore::naturalSize(const QString &name)
{
    registerResources();
    const QString bare = bareName(name);
    // Only valid sizes are stored, so an unknown name is looked up on disk again at every call.
    static QHash<QString, QSize> known;
    if (const auto it = known.constFind(bare); it != known.constEnd())
        return it.value();

    QSize size;
    // When both files exist the SVG wins, as it does in make().
    if (QFile::exists(svgPath(bare))) {
        QSvgRenderer renderer(svgPath(bare));
        if (renderer.isValid())
            size = renderer.defaultSize();
    } else if (QFile::exists(pngPath(bare))) {
        size = QImageReader(pngPath(bare)).size();
    }
    if (size.isValid())
        known.insert(bare, size);
    return size;
}

QPixmap ImageStore::pixmap(const QString &name, const QSize &size)
{
    return make(name, size, true);
}

QPixmap ImageStore::pixmapOnce(const QString &name, const QSize &size)
{
    return make(name, size, false);
}

QPixmap ImageStore::make(const QString &name, const QSize &size, bool cached)
{
    // QPixmap itself needs the GUI application; without one there is nothing to draw on.
    if (!qGuiApp)
        return {};
    const QString bare = bareName(name);
    const QSize points = size.isEmpty() ? naturalSize(bare) : size;
    if (!points.isValid() || points.isEmpty()) {
        reportMissing(bare);
        return {};
    }

    const qreal ratio = screenRatio();
    // For "back" at 24x24 points and ratio 2 the key is "kelvaro.image:back:24x24@2", so a change
    // of ratio misses the earlier entries.
    const QString key = QStringLiteral("kelvaro.image:%1:%2x%3@%4")
                            .arg(bare).arg(points.width()).arg(points.height()).arg(ratio);
    QPixmap found;
    // The cache is searched even when cached is false, so pixmapOnce can still return a copy that
    // pixmap() stored earlier.
    if (QPixmapCache::find(key, &found))
        return found;

    // At 24x24 points and ratio 1.5 this gives 36x36 pixels. qMax keeps a tiny size that rounds to
    // 0 at one pixel.
    const QSize pixels(qMax(1, qRound(points.width() * ratio)), qMax(1, qRound(points.height() * ratio)));
    QImage image = QFile::exists(svgPath(bare)) ? renderSvg(svgPath(bare), pixels)
                                                : loadPng(pngPath(bare), pixels);
    if (image.isNull()) {
        reportMissing(bare);
        return {};
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    // With the ratio set, the 36-pixel image paints as 24 points.
    result.setDevicePixelRatio(ratio);
    if (cached)
        QPixmapCache::insert(key, result);
    return result;
}

QIcon ImageStore::icon(const QString &name)
{
    const QPixmap natural = pixmap(name);
    if (natural.isNull())
        return {};
    QIcon result;
    result.addPixmap(natural);
    // A second rendering at twice the size keeps the icon sharp when a view asks for it larger.
    result.addPixmap(pixmap(name, natural.deviceIndependentSize().toSize() * 2));
    return result;
}
