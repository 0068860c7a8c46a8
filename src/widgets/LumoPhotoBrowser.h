#pragma once

#include "platform/OverlayLayer.h"
#include "platform/Record.h"
#include "widgets/LumoPhoto.h"
#include "widgets/LumoPhotoView.h"

#include <QList>
#include <QMap>
#include <QPointer>

class ClockAnimation;

// The full-screen photo browser over the application window: the pictures of a note, post or chat
// line side by side in pages, opened from the thumbnail the user tapped and closed back into it.
// Only the page in view and its neighbours are fetched. Drag or the arrow keys page; Escape closes
// as a single tap does.
//
// Made with a plain constructor, given the index and then the photos, and shown; it removes itself
// when its close animation ends.
class LumoPhotoBrowser : public OverlayLayer, public LumoPhotoViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kPageGap = 10;       // black on each side of a page
    static constexpr int kPageMs = 250;
    static constexpr int kMaxSparePages = 2;

    // The host picks the window it covers (the application window when nullptr).
    explicit LumoPhotoBrowser(QWidget *host = nullptr);

    void setPhotos(const QList<LumoPhoto> &photos);
    QList<LumoPhoto> photos() const { return m_photos; }
    void setCurrentPhotoIndex(int index);
    int currentPhotoIndex() const { return m_currentPhotoIndex; }

    // Opens the browser over its window.
    void show();

    // The pictures of a record list (each entry's full "url"), opened at index; the tapped view, the
    // one the browser grows from, goes with that photo only.
    static LumoPhotoBrowser *showPictures(QWidget *host, const RecordList &pics, RemoteImageView *tapped, int index);

    // The paging area and its pages, as they stand.
    QWidget *photoScrollView() const { return m_scrollView; }
    qreal contentOffset() const { return m_offset; }
    QSize contentSize() const;
    LumoPhotoView *visiblePage(int index) const;
    QList<int> visibleIndexes() const;
    int sparePageCount() const { return int(m_spare.size()); }
    bool hasPageSets() const { return m_hasPageSets; }
    // Moves the pages as a drag would, without animation.
    void setContentOffset(qreal x);
    // Pages to the photo at that index, animated.
    void scrollToPhoto(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void photoViewSingleTap(LumoPhotoView *page) override;
    void photoViewDidEndZoom(LumoPhotoView *page) override;

private:
    void markFirstShow();
    void loadView();
    void scrollViewDidScroll();
    void layoutPages();
    void showPage(int index);
    LumoPhotoView *dequeuePage();
    qreal pageWidth() const;
    void placeScrollView();
    bool dragPages(LumoPhotoView *page, QEvent *event);

    QList<LumoPhoto> m_photos;
    int m_currentPhotoIndex = 0;
    bool m_viewLoaded = false;
    bool m_hasPageSets = false;
    QWidget *m_scrollView = nullptr;
    QWidget *m_content = nullptr;
    qreal m_offset = 0;
    QMap<int, LumoPhotoView *> m_visible;
    QList<LumoPhotoView *> m_spare;
    QPointer<ClockAnimation> m_paging;

    struct Drag
    {
        bool pressed = false;
        bool moving = false;
        qreal startX = 0;
        qreal startOffset = 0;
    };
    Drag m_drag;
};
