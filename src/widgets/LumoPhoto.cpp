/*
 * Holds one photo-browser picture behind a shared pointer, so a setter called on any copy is seen
 * by every copy. The source is either a thumbnail view or a painted rect, and setting one clears
 * the other.
 */
#include "widgets/LumoPhoto.h"

#include "platform/ImageLoader.h"
#include "platform/RemoteImageView.h"

#include <QPainter>

LumoPhoto::LumoPhoto() : d(std::make_shared<Data>()) {}

QUrl LumoPhoto::url() const
{
    return d->url;
}

void LumoPhoto::setUrl(const QUrl &url)
{
    d->url = url;
}

void LumoPhoto::setUrl(const QString &text)
{
    d->url = ImageLoader::urlFromText(text);
}

QPixmap LumoPhoto::image() const
{
    return d->image;
}

void LumoPhoto::setImage(const QPixmap &image)
{
    d->image = image;
}

RemoteImageView *LumoPhoto::srcImageView() const
{
    return d->srcImageView;
}

void LumoPhoto::setSrcImageView(RemoteImageView *view)
{
    d->srcImageView = view;
    d->srcWithin = nullptr;
    d->srcRect = QRect();
    d->placeholder = view ? view->currentPicture() : QPixmap();
    d->capture = QPixmap();
    // No capture is taken unless the thumbnail clips to its bounds and has a size, but the
    // placeholder is kept either way.
    if (!view || !view->clipsToBounds() || view->size().isEmpty())
        return;
    // Opaque, as the thumbnail looks on screen: what shows through its transparent corners is black
    // once the browser covers the window.
    const qreal ratio = view->devicePixelRatioF();
    // Sized in device pixels: a 60 by 60 view at ratio 2 gives a 120 by 120 pixmap, drawn sharp on
    // high-density screens.
    QPixmap capture(view->size() * ratio);
    capture.setDevicePixelRatio(ratio);
    capture.fill(Qt::black);
    QPainter painter(&capture);
    view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    d->capture = capture;
}

void LumoPhoto::setSrcRect(QWidget *within, const QRect &rect, const QPixmap &picture)
{
    d->srcImageView = nullptr;
    d->srcWithin = within;
    d->srcRect = rect;
    d->placeholder = picture;
    // A painted source has no view to snapshot, so any earlier capture is dropped.
    d->capture = QPixmap();
}

QWidget *LumoPhoto::srcRectWidget() const
{
    return d->srcWithin;
}

QRect LumoPhoto::srcRect() const
{
    return d->srcRect;
}

QPixmap LumoPhoto::placeholder() const
{
    return d->placeholder;
}

QPixmap LumoPhoto::capture() const
{
    return d->capture;
}

bool LumoPhoto::firstShow() const
{
    return d->firstShow;
}

void LumoPhoto::setFirstShow(bool firstShow)
{
    d->firstShow = firstShow;
}

int LumoPhoto::index() const
{
    return d->index;
}

void LumoPhoto::setIndex(int index)
{
    d->index = index;
}
