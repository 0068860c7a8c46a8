#include "widgets/LumoPhotoView.h"

#include "platform/Clock.h"
#include "platform/ClockAnimation.h"
#include "platform/FileCache.h"
#include "platform/ImageLoader.h"
#include "platform/NotificationCenter.h"
#include "platform/PictureCost.h"
#include "platform/RemoteImageView.h"
#include "widgets/LumoPhotoLoadingView.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

#include <cmath>

// The page's picture: a still one, the running frame of an animated one, or (while the page closes
// into a clipping thumbnail) the thumbnail's snapshot. Whatever it shows fills its frame, which the
// page keeps at the picture's proportions.
class PhotoImageView : public QWidget
{
public:
    explicit PhotoImageView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setPicture(const QPixmap &picture)
    {
        m_movie.reset();
        m_picture = picture;
        m_capture = QPixmap();
        update();
    }

    // Plays the file when it holds more than one frame; false (and nothing changes) otherwise. Every
    // frame is decoded whole, drawn over the one before it and shown as a pixmap of its own: one
    // whose three pictures of its screen (four for a GIF that puts back what a frame covered) would
    // be past the bound on a decode stays the still picture.
    bool playIfAnimated(const QString &path)
    {
        QImageReader reader(path);
        if (!reader.supportsAnimation())
            return false;
        QSize size = reader.size();
        int pictures = 3;
        if (reader.format() == "gif") {
            // A GIF's frames are drawn on its whole screen, which its reader's size need not be, and
            // one that restores what it covered keeps a fourth picture. Its first frame comes early.
            QFile file(path);
            const std::optional<PictureCost::GifStart> start =
                file.open(QIODevice::ReadOnly) ? PictureCost::gifStart(file.read(64 * 1024)) : std::nullopt;
            if (!start)
                return false;
            size = start->canvas;
            pictures += start->restoresPrevious ? 1 : 0;
        }
        if (!size.isValid() || qint64(size.width()) * size.height() * 4 * pictures > PictureCost::kMaxDecodeBytes)
            return false;
        auto movie = std::make_unique<QMovie>(path);
        if (!movie->isValid() || movie->frameCount() == 1)
            return false;
        m_movie = std::move(movie);
        m_capture = QPixmap();
        QObject::connect(m_movie.get(), &QMovie::frameChanged, this, [this] { update(); });
        m_movie->start();
        return true;
    }

    void showFirstFrame()
    {
        if (!m_movie)
            return;
        m_movie->stop();
        m_movie->jumpToFrame(0);
        update();
    }

    void showCapture(const QPixmap &capture)
    {
        m_capture = capture;
        update();
    }

    QPixmap picture() const
    {
        if (m_movie) {
            const QPixmap frame = m_movie->currentPixmap();
            if (!frame.isNull())
                return frame;
        }
        return m_picture;
    }
    bool isAnimated() const { return m_movie != nullptr; }
    bool isShowingCapture() const { return !m_capture.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPixmap shown = m_capture.isNull() ? picture() : m_capture;
        if (shown.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(rect()), shown, QRectF(shown.rect()));
    }

private:
    QPixmap m_picture;
    QPixmap m_capture;
    std::unique_ptr<QMovie> m_movie;
};

namespace {

QRectF lerp(const QRectF &from, const QRectF &to, qreal t)
{
    return QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                  from.width() + (to.width() - from.width()) * t,
                  from.height() + (to.height() - from.height()) * t);
}

} // namespace

LumoPhotoView::LumoPhotoView(QWidget *parent)
    : QWidget(parent), m_imageView(new PhotoImageView(this)), m_loadingView(new LumoPhotoLoadingView(this))
{
    m_loadingView->hide();
    // Taps on the ring or the failure text are the page's.
    m_loadingView->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleDescription(QStringLiteral("单击关闭，双击放大"));
}

// The picture's load is bound to the image view, a child: it ends with the page.
LumoPhotoView::~LumoPhotoView() = default;

void LumoPhotoView::reset()
{
    stopAnimation();
    delete m_load;
    m_closing = false;
    m_opening = false;
    m_doubleTap = false;
    m_scrollEnabled = false;
    m_offset = QPointF();
    m_zoom = m_minZoom = 1;
    m_fittedSize = QSizeF();
    m_fittedFor = QSize();
    m_imageView->setPicture(QPixmap());
    m_imageView->setGeometry(QRect());
    m_loadingView->hide();
}

void LumoPhotoView::setPhoto(const LumoPhoto &photo)
{
    reset();
    m_photo = photo;
    RemoteImageView *thumbnail = photo.srcImageView();
    // Without a picture to grow out of there is no opening zoom, and waiting for one would leave the
    // page black for good when the load fails or is held back.
    if (photo.firstShow() && photo.placeholder().isNull())
        m_photo.setFirstShow(false);

    if (m_photo.firstShow()) {
        m_imageView->setPicture(photo.placeholder());
        if (thumbnail)
            thumbnail->setPictureHidden(true);
        // An animated picture waits for the opening zoom, to load with the progress ring.
        if (!photo.url().toString().endsWith(QLatin1String("gif")))
            loadImage(photo.placeholder(), false);
    } else {
        progressLoad();
    }
    fitPage();
}

void LumoPhotoView::loadImage(const QPixmap &placeholder, bool withProgress)
{
    delete m_load;
    m_imageView->setPicture(placeholder);
    ImageLoader::Progress progress;
    if (withProgress) {
        progress = [this](qint64 received, qint64 expected) {
            if (received >= 1 && expected > 0)
                m_loadingView->setProgress(float(received) / float(expected));
        };
    }
    m_load = ImageLoader::load(
        m_imageView, m_photo.url(),
        [this, withProgress](const QPixmap &pixmap) { onImageLoaded(pixmap, withProgress); }, progress,
        ImageLoader::Priority::Low);
}

void LumoPhotoView::showPicture(const QPixmap &pixmap)
{
    m_imageView->setPicture(pixmap);
    // The loader hands over the first frame; an animated picture plays from the cached file.
    m_imageView->playIfAnimated(FileCache::instance().pathForKey(ImageLoader::cacheKey(m_photo.url())));
}

void LumoPhotoView::onImageLoaded(const QPixmap &pixmap, bool withProgress)
{
    if (!pixmap.isNull())
        showPicture(pixmap);
    if (!withProgress) {
        // The opening page's early load: the picture is kept, the ring and failure text come later.
        if (!pixmap.isNull())
            m_photo.setImage(pixmap);
        fitPage();
        return;
    }
    if (!pixmap.isNull()) {
        m_scrollEnabled = true;
        m_photo.setImage(pixmap);
        m_loadingView->hide();
        if (LumoPhotoViewDelegate *delegate = m_delegate.get())
            delegate->photoViewImageFinishLoad(this);
    } else {
        m_loadingView->show();
        m_loadingView->raise();
        m_loadingView->showFailure();
    }
    fitPage();
}

void LumoPhotoView::progressLoad()
{
    if (!m_photo.image().isNull()) {
        m_scrollEnabled = true;
        m_loadingView->hide();
        showPicture(m_photo.image());
        return;
    }
    m_scrollEnabled = false;
    m_loadingView->showLoading();
    m_loadingView->show();
    m_loadingView->raise();
    loadImage(m_photo.placeholder(), true);
}

QRectF LumoPhotoView::imageRectFor(qreal zoom, const QPointF &offset, QPointF *clampedOffset) const
{
    const qreal factor = m_minZoom > 0 ? zoom / m_minZoom : 1;
    const QSizeF size = m_fittedSize * factor;
    const qreal w = width();
    const qreal h = height();
    const QPointF clamped(qBound<qreal>(0, offset.x(), std::max<qreal>(0, size.width() - w)),
                          qBound<qreal>(0, offset.y(), std::max<qreal>(0, size.height() - h)));
    if (clampedOffset)
        *clampedOffset = clamped;
    const qreal x = size.width() < w ? (w - size.width()) / 2 : 0;
    // In single precision and floored, so a picture sits on whole points as the phone places it.
    const qreal y = size.height() < h ? std::floor((float(h) - float(size.height())) / 2.0f) : 0;
    return QRectF(QPointF(x, y) - clamped, size);
}

void LumoPhotoView::applyZoom()
{
    m_imageView->setGeometry(imageRectFor(m_zoom, m_offset, &m_offset).toRect());
}

void LumoPhotoView::fitPage()
{
    const QPixmap picture = m_imageView->picture();
    if (picture.isNull() || m_closing)
        return;
    const QSizeF pictureSize = picture.deviceIndependentSize();
    if (pictureSize.isEmpty())
        return;
    const qreal pageWidth = width();
    m_maxZoom = 2 / devicePixelRatioF();
    m_minZoom = std::min<qreal>(pageWidth / pictureSize.width(), 1);
    m_maxZoom = std::max(m_maxZoom, m_minZoom);
    m_zoom = m_minZoom;
    m_fittedSize = QSizeF(pageWidth, pageWidth * pictureSize.height() / pictureSize.width());
    m_offset = QPointF();
    m_fittedFor = size();
    const QRectF target = imageRectFor(m_zoom, m_offset);

    if (m_photo.firstShow()) {
        m_photo.setFirstShow(false);
        playOpeningZoom(target);
    } else if (m_opening) {
        m_openTo = target;   // the full picture came during the opening: grow into its shape
    } else {
        stopAnimation();
        applyZoom();
    }
}

void LumoPhotoView::playOpeningZoom(const QRectF &target)
{
    stopAnimation();
    m_opening = true;
    m_openTo = target;
    const QRectF from = thumbnailFrame();
    m_imageView->setGeometry(from.toRect());
    m_animation = ClockAnimation::start(
        this, kOpenMs, [this, from](qreal t) { m_imageView->setGeometry(lerp(from, m_openTo, t).toRect()); },
        [this] {
            m_opening = false;
            if (RemoteImageView *thumbnail = m_photo.srcImageView())
                thumbnail->setPictureHidden(false);
            progressLoad();
            fitPage();
        });
}

void LumoPhotoView::animateZoom(qreal zoom, const QPointF &offset)
{
    stopAnimation();
    const qreal fromZoom = m_zoom;
    const QPointF fromOffset = m_offset;
    m_animation = ClockAnimation::start(this, kZoomMs, [=, this](qreal t) {
        m_zoom = fromZoom + (zoom - fromZoom) * t;
        m_offset = fromOffset + (offset - fromOffset) * t;
        applyZoom();
    });
}

void LumoPhotoView::stopAnimation()
{
    if (m_animation)
        m_animation->stop();
    m_animation = nullptr;
}

QRectF LumoPhotoView::thumbnailFrame() const
{
    const RemoteImageView *thumbnail = m_photo.srcImageView();
    const QWidget *within = m_photo.srcRectWidget();
    if (!thumbnail && within && within->window())
        return QRectF(mapFromGlobal(within->mapToGlobal(m_photo.srcRect().topLeft())), m_photo.srcRect().size());
    if (!thumbnail || !thumbnail->window())
        return QRectF(mapFromGlobal(window()->mapToGlobal(QPoint(0, 0))), QSizeF(0, 0));
    return QRectF(mapFromGlobal(thumbnail->mapToGlobal(QPoint(0, 0))), thumbnail->size());
}

void LumoPhotoView::singleTap()
{
    if (m_closing)
        return;
    m_doubleTap = false;
    NotificationCenter::instance().post(kStopNotification);
    Clock::callLater(kCloseDelayMs, this, [this] { closePage(); });
}

void LumoPhotoView::doubleTap(const QPointF &point)
{
    if (m_closing)
        return;
    m_doubleTap = true;
    if (m_imageView->picture().isNull() || m_opening)
        return;
    if (qFuzzyCompare(m_zoom, m_maxZoom)) {
        animateZoom(m_minZoom, QPointF());
        return;
    }
    // Zooming into the tiny rectangle at the point: the most the page allows, with that point of the
    // picture brought to the middle as far as the picture's edges let it.
    const QRectF now = imageRectFor(m_zoom, m_offset);
    const qreal nowFactor = now.width() / m_fittedSize.width();
    const QPointF inPicture((point.x() - now.x()) / nowFactor, (point.y() - now.y()) / nowFactor);
    const QRectF zoomed = imageRectFor(m_maxZoom, QPointF());
    const qreal factor = zoomed.width() / m_fittedSize.width();
    const QPointF wanted = inPicture * factor + zoomed.topLeft() - QPointF(width() / 2.0, height() / 2.0);
    QPointF offset;
    imageRectFor(m_maxZoom, wanted, &offset);
    animateZoom(m_maxZoom, offset);
}

void LumoPhotoView::closePage()
{
    // A second tap soon after the first was a double tap: the page stays.
    if (m_doubleTap || m_closing)
        return;
    stopAnimation();
    m_closing = true;
    delete m_load;
    m_loadingView->hide();
    m_offset = QPointF();
    applyZoom();

    RemoteImageView *thumbnail = m_photo.srcImageView();
    if (thumbnail) {
        thumbnail->setPictureHidden(true);
        if (thumbnail->clipsToBounds() && !m_photo.capture().isNull()) {
            const QPixmap capture = m_photo.capture();
            Clock::callLater(kCaptureDelayMs, this, [this, capture] { m_imageView->showCapture(capture); });
        }
    }
    m_imageView->showFirstFrame();
    const QRectF from = m_imageView->geometry();
    const QRectF to = thumbnailFrame();
    if (LumoPhotoViewDelegate *delegate = m_delegate.get())
        delegate->photoViewSingleTap(this);
    m_animation = ClockAnimation::start(
        this, kCloseMs, [this, from, to](qreal t) { m_imageView->setGeometry(lerp(from, to, t).toRect()); },
        [this] {
            if (RemoteImageView *thumbnail = m_photo.srcImageView())
                thumbnail->setPictureHidden(false);
            if (LumoPhotoViewDelegate *delegate = m_delegate.get())
                delegate->photoViewDidEndZoom(this);
        });
}

bool LumoPhotoView::canPanHorizontally() const
{
    return m_scrollEnabled && !m_closing && m_fittedSize.width() * (m_zoom / m_minZoom) > width() + 0.5;
}

QSizeF LumoPhotoView::contentSize() const
{
    const QSizeF size = m_fittedSize * (m_minZoom > 0 ? m_zoom / m_minZoom : 1);
    return QSizeF(size.width() > width() + 0.5 ? size.width() : 0, size.height());
}

QRect LumoPhotoView::imageFrame() const
{
    return m_imageView->geometry();
}

QPixmap LumoPhotoView::shownPicture() const
{
    return m_imageView->picture();
}

bool LumoPhotoView::isAnimatedPicture() const
{
    return m_imageView->isAnimated();
}

bool LumoPhotoView::isShowingCapture() const
{
    return m_imageView->isShowingCapture();
}

bool LumoPhotoView::isLoadingViewShown() const
{
    return m_loadingView->isVisibleTo(this);
}

void LumoPhotoView::beginPress(QMouseEvent *event, bool isDouble)
{
    m_pressed = true;
    m_pressIsDouble = isDouble;
    m_dragged = false;
    m_pressGlobal = m_lastGlobal = event->globalPosition();
    event->accept();
}

void LumoPhotoView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    beginPress(event, false);
}

void LumoPhotoView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const QPointF global = event->globalPosition();
    const QPointF delta = global - m_lastGlobal;
    m_lastGlobal = global;
    if ((global - m_pressGlobal).manhattanLength() > kTapSlop)
        m_dragged = true;
    if (m_dragged && m_scrollEnabled && !m_closing && !m_animation) {
        m_offset -= delta;
        applyZoom();
    }
    event->accept();
}

void LumoPhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    event->accept();
    // The second press of a double tap was the double tap itself; a drag is no tap at all. The press
    // is compared on screen, since the page itself may have moved with the drag.
    if (m_pressIsDouble || m_dragged || (event->globalPosition() - m_pressGlobal).manhattanLength() > kTapSlop)
        return;
    singleTap();
}

void LumoPhotoView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    beginPress(event, true);
    doubleTap(event->position());
}

void LumoPhotoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_fittedFor.isEmpty() && size() != m_fittedFor && !m_opening && !m_closing)
        fitPage();
}
