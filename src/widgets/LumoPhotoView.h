#pragma once

#include "core/WatchedPointer.h"
#include "widgets/LumoPhoto.h"

#include <QPointer>
#include <QWidget>


class ClockAnimation;
class ImageLoad;
class LumoPhotoLoadingView;
class LumoPhotoView;
class PhotoImageView;

// What a page tells its browser; each call is optional.
class LumoPhotoViewDelegate
{
public:
    virtual ~LumoPhotoViewDelegate() = default;
    virtual void photoViewImageFinishLoad(LumoPhotoView *) {}
    // The close animation has begun.
    virtual void photoViewSingleTap(LumoPhotoView *) {}
    // The close animation has ended.
    virtual void photoViewDidEndZoom(LumoPhotoView *) {}
};

// One zoomable page of the photo browser. It shows its photo fitted to its width and centred, loads
// the full picture with a progress ring (or the failure text), zooms in and out with a double tap and
// closes with a single tap, shrinking the picture back into its thumbnail. The first page opens by
// growing out of the thumbnail. Animated pictures play.
class LumoPhotoView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kOpenMs = 300;
    static constexpr int kZoomMs = 300;
    static constexpr int kCloseDelayMs = 200;
    static constexpr int kCaptureDelayMs = 150;
    static constexpr int kCloseMs = 250;
    static constexpr int kTapSlop = 10;
    static inline const QString kStopNotification = QStringLiteral("stop");

    explicit LumoPhotoView(QWidget *parent = nullptr);
    ~LumoPhotoView() override;

    void setPhoto(const LumoPhoto &photo);
    LumoPhoto photo() const { return m_photo; }

    void setPhotoViewDelegate(LumoPhotoViewDelegate *delegate) { m_delegate = delegate; }

    // What a tap and a double tap at a point of the page do.
    void singleTap();
    void doubleTap(const QPointF &point);

    qreal zoomScale() const { return m_zoom; }
    qreal minimumZoomScale() const { return m_minZoom; }
    qreal maximumZoomScale() const { return m_maxZoom; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    // Whether a sideways drag moves the picture rather than the pages.
    bool canPanHorizontally() const;
    QPointF contentOffset() const { return m_offset; }
    QSizeF contentSize() const;

    QRect imageFrame() const;
    QPixmap shownPicture() const;
    bool isAnimatedPicture() const;
    bool isShowingCapture() const;
    LumoPhotoLoadingView *loadingView() const { return m_loadingView; }
    bool isLoadingViewShown() const;
    bool isLoading() const { return !m_load.isNull(); }
    bool isClosing() const { return m_closing; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reset();
    void loadImage(const QPixmap &placeholder, bool withProgress);
    void onImageLoaded(const QPixmap &pixmap, bool withProgress);
    void showPicture(const QPixmap &pixmap);
    void progressLoad();
    void fitPage();
    void applyZoom();
    QRectF imageRectFor(qreal zoom, const QPointF &offset, QPointF *clampedOffset = nullptr) const;
    void playOpeningZoom(const QRectF &target);
    void animateZoom(qreal zoom, const QPointF &offset);
    void closePage();
    QRectF thumbnailFrame() const;
    void stopAnimation();
    void beginPress(QMouseEvent *event, bool isDouble);

    LumoPhoto m_photo;
    PhotoImageView *m_imageView;
    LumoPhotoLoadingView *m_loadingView;
    WatchedPointer<LumoPhotoViewDelegate> m_delegate;
    QPointer<ImageLoad> m_load;
    QPointer<ClockAnimation> m_animation;

    bool m_scrollEnabled = false;
    bool m_doubleTap = false;
    bool m_opening = false;
    bool m_closing = false;
    qreal m_zoom = 1;
    qreal m_minZoom = 1;
    qreal m_maxZoom = 2;
    QSizeF m_fittedSize;    // the picture at the minimum zoom: the page's width and the height to match
    QPointF m_offset;
    QSize m_fittedFor;
    QRectF m_openTo;

    bool m_pressed = false;
    bool m_pressIsDouble = false;
    bool m_dragged = false;
    QPointF m_pressGlobal;
    QPointF m_lastGlobal;
};
