/*
 * Shows either a picture fetched from an address or a placeholder (a named drawing or a given
 * pixmap), placed under a content mode with optional rounded clipping and a border. setImageUrl
 * starts a load through ImageLoader and keeps its handle in m_load. onLoaded keeps the result only
 * while its address is still m_url, then repaints and signals. setImage drops the address, its
 * load and any loaded picture, leaving only the placeholder. paintEvent and currentPicture choose
 * in the same order: loaded picture, then placeholder pixmap, then named placeholder.
 */
#include "platform/RemoteImageView.h"

#include "platform/ImageLoader.h"
#include "platform/ImageStore.h"

#include <QPainter>
#include <QPainterPath>

RemoteImageView::RemoteImageView(QWidget *parent)
    : QWidget(parent)
{
}

RemoteImageView::~RemoteImageView() = default;

void RemoteImageView::setPlaceholder(const QString &imageName)
{
    // The pixmap is cleared because paintEvent prefers a placeholder pixmap over a name, so a
    // stale pixmap would hide the new name.
    m_placeholderName = imageName;
    m_placeholderPixmap = QPixmap();
    update();
}

void RemoteImageView::setPlaceholder(const QPixmap &pixmap)
{
    // The name is cleared so that only one placeholder is ever set.
    m_placeholderName.clear();
    m_placeholderPixmap = pixmap;
    update();
}

void RemoteImageView::setImage(const QString &imageName)
{
    // The load is cancelled first; a late callback from it would be dropped anyway, because its
    // address no longer equals the now empty m_url.
    cancelLoad();
    m_url = QUrl();
    m_loaded = QPixmap();
    setPlaceholder(imageName);
}

void RemoteImageView::setImage(const QPixmap &pixmap)
{
    cancelLoad();
    m_url = QUrl();
    m_loaded = QPixmap();
    setPlaceholder(pixmap);
}

void RemoteImageView::setImageUrl(const QString &url, const QString &placeholderName)
{
    // The placeholder is set first, so the repaint that setImageUrl asks for already shows it. If
    // the same address is already loaded, the new placeholder is stored but the loaded picture
    // still wins when painting.
    setPlaceholder(placeholderName);
    setImageUrl(url);
}

void RemoteImageView::setImageUrl(const QString &url)
{
    setImageUrl(ImageLoader::urlFromText(url));
}

void RemoteImageView::setImageUrl(const QUrl &url)
{
    // The same address again (a list reloading its rows) keeps what is shown or on its way.
    if (url == m_url && (isLoading() || hasLoadedImage()))
        return;
    cancelLoad();
    m_url = url;
    // The previous address's picture is dropped so it never shows under the new address; the
    // placeholder shows until the load ends.
    m_loaded = QPixmap();
    update();
    // An empty address starts no load and leaves the placeholder showing.
    if (url.isEmpty())
        return;

    // m_progress is read when progress arrives, not when the load starts, so a handler set later
    // still hears this load.
    auto progress = [this](qint64 received, qint64 total) {
        if (m_progress)
            m_progress(received, total);
    };
    // Decoded for the size the view has been given; one not sized yet (a widget's first size is a
    // placeholder) gets the picture whole.
    const QSize shown = testAttribute(Qt::WA_Resized) ? (QSizeF(size()) * devicePixelRatioF()).toSize() : QSize();
    // The callback carries its own address so onLoaded can tell a stale load. For example, if the
    // view is given A and then B, A's callback arrives with A, which no longer equals m_url, and
    // is ignored.
    m_load = ImageLoader::load(this, url, [this, url](const QPixmap &pixmap) { onLoaded(url, pixmap); },
                               progress, ImageLoader::Priority::Normal, shown);
}

void RemoteImageView::cancelLoad()
{
    if (m_load)
        m_load->cancel();
}

void RemoteImageView::onLoaded(const QUrl &url, const QPixmap &pixmap)
{
    if (url != m_url)
        return;
    // A null pixmap counts as a failure; m_loaded stays null, so the placeholder remains.
    if (pixmap.isNull()) {
        emit imageFailed(url);
        return;
    }
    m_loaded = pixmap;
    update();
    emit imageLoaded(url);
}

QPixmap RemoteImageView::currentPicture() const
{
    if (!m_loaded.isNull())
        return m_loaded;
    if (!m_placeholderPixmap.isNull())
        return m_placeholderPixmap;
    if (m_placeholderName.isEmpty())
        return QPixmap();
    // The named drawing is rendered at the size it takes in the view, as paintEvent does.
    const QRectF target = placement(ImageStore::naturalSize(m_placeholderName), rect(), m_mode);
    return ImageStore::pixmap(m_placeholderName, target.size().toSize());
}

void RemoteImageView::setPictureHidden(bool hidden)
{
    m_pictureHidden = hidden;
    update();
}

void RemoteImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void RemoteImageView::setCornerRadius(qreal radius)
{
    // A negative radius is clamped to 0.
    m_cornerRadius = qMax<qreal>(0, radius);
    update();
}

void RemoteImageView::setClipsToBounds(bool clips)
{
    m_clips = clips;
    update();
}

void RemoteImageView::setBorder(qreal width, const QColor &color)
{
    m_borderWidth = qMax<qreal>(0, width);
    m_borderColor = color;
    update();
}

// For a 200x100 picture in 100x100 bounds, AspectFit gives 100x50 centred, spanning y 25 to 75.
// AspectFill gives 200x100, spanning x -50 to 150. An empty picture size falls back to the whole
// bounds.
QRectF RemoteImageView::placement(const QSizeF &picture, const QRectF &bounds, ContentMode mode)
{
    if (mode == ContentMode::ScaleToFill || picture.isEmpty())
        return bounds;
    const QSizeF scaled = picture.scaled(bounds.size(), mode == ContentMode::AspectFit
                                                            ? Qt::KeepAspectRatio
                                                            : Qt::KeepAspectRatioByExpanding);
    QRectF target(QPointF(), scaled);
    target.moveCenter(bounds.center());
    return target;
}

void RemoteImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    // The radius is capped at half the shorter side, so the rounded rectangle stays valid. For
    // example, an 80x40 view with radius 30 uses 20.
    const qreal radius = qMin(m_cornerRadius, qMin(bounds.width(), bounds.height()) / 2);

    // The clip is saved and restored so that it does not cut the border drawn afterwards.
    painter.save();
    if (m_clips && radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, radius, radius);
        painter.setClipPath(clip);
    }
    if (m_pictureHidden) {
        // nothing: the border below still shows where the picture was
    } else if (!m_loaded.isNull()) {
        // Placement uses the device-independent size, so a high-density pixmap lands at its
        // logical size.
        painter.drawPixmap(placement(m_loaded.deviceIndependentSize(), bounds, m_mode), m_loaded,
                           QRectF(m_loaded.rect()));
    } else if (!m_placeholderPixmap.isNull()) {
        painter.drawPixmap(placement(m_placeholderPixmap.deviceIndependentSize(), bounds, m_mode),
                           m_placeholderPixmap, QRectF(m_placeholderPixmap.rect()));
    } else if (!m_placeholderName.isEmpty()) {
        // Our drawings are rendered at the size they are shown, so they stay sharp at any size.
        const QRectF target = placement(ImageStore::naturalSize(m_placeholderName), bounds, m_mode);
        const QPixmap pixmap = ImageStore::pixmap(m_placeholderName, target.size().toSize());
        if (!pixmap.isNull())
            painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    }
    painter.restore();

    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        // The pen is centred on its line, so the line is inset by half the width to keep the whole
        // stroke inside the view. The radius shrinks by the same half to follow the clip's curve.
        // For example, width 2 and radius 10 give an inset of 1 and a radius of 9.
        const qreal half = m_borderWidth / 2;
        const QRectF line = bounds.adjusted(half, half, -half, -half);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(line, qMax<qreal>(0, radius - half), qMax<qreal>(0, radius - half));
    }
}
