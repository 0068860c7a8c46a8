/*
 * Pages a list of photos side by side inside an overlay layer: m_content holds one slot per photo,
 * each pageWidth wide, and m_offset scrolls it. Only the pages within view exist as LumoPhotoView
 * children, and pages that leave the view are parked in m_spare for reuse. setContentOffset is the
 * one path that moves the offset; it lays the pages out again and derives the current index from
 * the offset. Drags reach this class through the page event filter and arrows through
 * keyPressEvent, and both end in scrollToPhoto's animation. Nothing is built until show, so
 * setting the index or the photos before it only stores values.
 */
#include "widgets/LumoPhotoBrowser.h"

#include "platform/ClockAnimation.h"
#include "platform/ImageLoader.h"
#include "platform/Logging.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

LumoPhotoBrowser::LumoPhotoBrowser(QWidget *host) : OverlayLayer(OverlayLayer::windowFor(host), true)
{
    QWidget::hide();
    setAccessibleName(QStringLiteral("图片浏览"));
}

void LumoPhotoBrowser::setPhotos(const QList<LumoPhoto> &photos)
{
    m_photos = photos;
    // True from two photos up; it is only reported through hasPageSets.
    m_hasPageSets = photos.size() >= 2;
    for (int i = 0; i < m_photos.size(); ++i)
        m_photos[i].setIndex(i);
    // showPictures sets the index before the photos, so the first-show flag is marked again once
    // the photos exist.
    markFirstShow();
}

void LumoPhotoBrowser::setCurrentPhotoIndex(int index)
{
    m_currentPhotoIndex = std::max(index, 0);
    markFirstShow();
    // Before show only the index is kept; loadView applies it as an offset.
    if (!m_viewLoaded)
        return;
    // setContentOffset skips an unchanged offset, so the pages are laid out explicitly as well.
    setContentOffset(m_currentPhotoIndex * pageWidth());
    layoutPages();
}

void LumoPhotoBrowser::markFirstShow()
{
    for (LumoPhoto &photo : m_photos)
        photo.setFirstShow(photo.index() == m_currentPhotoIndex);
}

void LumoPhotoBrowser::show()
{
    if (m_viewLoaded)
        return;
    // Nothing to page through, or no window to cover: an empty black layer could never be closed.
    if (m_photos.isEmpty() || !parentWidget()) {
        qCWarning(lcApp) << "photo browser opened without" << (m_photos.isEmpty() ? "photos" : "a window");
        deleteLater();
        return;
    }
    // An index past the end becomes the last photo, e.g. index 5 with 3 photos becomes 2.
    if (m_currentPhotoIndex >= m_photos.size())
        setCurrentPhotoIndex(int(m_photos.size()) - 1);
    loadView();
    // Index 0 gives offset 0, which equals the starting m_offset, so setContentOffset lays out
    // nothing and the pages are laid out here.
    if (m_currentPhotoIndex == 0)
        layoutPages();
    present();
}

void LumoPhotoBrowser::loadView()
{
    m_viewLoaded = true;
    setDimColor(Qt::black);
    m_scrollView = new QWidget(this);
    // Only the layer paints its black: a background that a window's style sheet gives every widget
    // must not cover it.
    m_scrollView->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    m_content = new QWidget(m_scrollView);
    placeScrollView();
    // A non-zero offset moves the pages, which lays them out.
    setContentOffset(m_currentPhotoIndex * pageWidth());
}

void LumoPhotoBrowser::placeScrollView()
{
    // The scroll view reaches kPageGap past each side of the layer. With a 375-wide layer a page
    // slot is 395 wide, and its photo view is 375 wide at i*395+10, so the current page lines up
    // with the layer exactly.
    m_scrollView->setGeometry(rect().adjusted(-kPageGap, 0, kPageGap, 0));
    const qreal w = pageWidth();
    m_content->setGeometry(-qRound(m_offset), 0, qRound(w * m_photos.size()), m_scrollView->height());
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        it.value()->setGeometry(qRound(it.key() * w) + kPageGap, 0, qRound(w) - 2 * kPageGap, m_scrollView->height());
}

qreal LumoPhotoBrowser::pageWidth() const
{
    // Before loadView there is no scroll view, so the same width is derived from the layer.
    return m_scrollView ? m_scrollView->width() : width() + 2 * kPageGap;
}

QSize LumoPhotoBrowser::contentSize() const
{
    return QSize(qRound(pageWidth() * m_photos.size()), 0);
}

void LumoPhotoBrowser::setContentOffset(qreal x)
{
    // An unchanged offset does no relayout and leaves the index untouched.
    if (!m_viewLoaded || x == m_offset)
        return;
    m_offset = x;
    m_content->move(-qRound(x), 0);
    scrollViewDidScroll();
}

void LumoPhotoBrowser::scrollViewDidScroll()
{
    layoutPages();
    // The index truncates, so it changes only once the previous page has fully gone: with 395-wide
    // pages, offset 592 gives 592/395 = 1.49, that is index 1.
    const int index = int(m_offset / pageWidth());
    m_currentPhotoIndex = qBound(0, index, std::max(0, int(m_photos.size()) - 1));
}

void LumoPhotoBrowser::layoutPages()
{
    const int count = int(m_photos.size());
    if (count == 0 || !m_viewLoaded)
        return;
    if (count == 1) {
        // One page, made once: a layout after a scroll must not stack another on it.
        if (!m_visible.contains(0))
            showPage(0);
        return;
    }
    // Single precision, as the pages were always placed: a page shows once more than 20 points of it
    // are in view.
    const float w = float(pageWidth());
    const float minX = float(m_offset);
    const float maxX = float(m_offset + pageWidth());
    // For w = 395 and offset 380: first = floor(400/395) = 1 and last = floor(754/395) = 1, so
    // page 0, with only 15 points in view, is dropped. At offset 370, first is 0 and last is 1.
    const int first = qBound(0, int(std::floor((minX + 20) / w)), count - 1);
    const int last = qBound(0, int(std::floor((maxX - 20 - 1) / w)), count - 1);

    // Pages outside first..last are hidden and moved to the spare list, not deleted.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it.key() >= first && it.key() <= last) {
            ++it;
            continue;
        }
        LumoPhotoView *page = it.value();
        page->hide();
        m_spare.append(page);
        it = m_visible.erase(it);
    }
    // At most kMaxSparePages are kept; any extra ones are deleted later.
    while (m_spare.size() > kMaxSparePages)
        m_spare.takeLast()->deleteLater();
    for (int i = first; i <= last; ++i) {
        if (!m_visible.contains(i))
            showPage(i);
    }
}

LumoPhotoView *LumoPhotoBrowser::dequeuePage()
{
    if (!m_spare.isEmpty())
        return m_spare.takeFirst();
    // New pages get this browser as delegate and as event filter, so their mouse events reach
    // dragPages.
    auto *page = new LumoPhotoView(m_content);
    page->setPhotoViewDelegate(this);
    page->installEventFilter(this);
    return page;
}

void LumoPhotoBrowser::showPage(int index)
{
    LumoPhotoView *page = dequeuePage();
    const qreal w = pageWidth();
    page->setGeometry(qRound(index * w) + kPageGap, 0, qRound(w) - 2 * kPageGap, m_scrollView->height());
    page->setAccessibleName(QStringLiteral("第%1张图片，共%2张").arg(index + 1).arg(m_photos.size()));
    // The page resets itself for the new photo, so a reused page shows no trace of its last one.
    page->setPhoto(m_photos[index]);
    m_visible.insert(index, page);
    page->show();

    // The neighbours are fetched ahead, so paging to them finds their pictures in the cache.
    if (index > 0)
        ImageLoader::prefetch(m_photos[index - 1].url());
    if (index < m_photos.size() - 1)
        ImageLoader::prefetch(m_photos[index + 1].url());
}

LumoPhotoView *LumoPhotoBrowser::visiblePage(int index) const
{
    return m_visible.value(index);
}

QList<int> LumoPhotoBrowser::visibleIndexes() const
{
    return m_visible.keys();
}

void LumoPhotoBrowser::scrollToPhoto(int index)
{
    if (!m_viewLoaded || m_photos.isEmpty())
        return;
    // Arrow keys can ask for -1 or count; the clamp turns these into the first or last page, and
    // the equal-offset check below then ends the call.
    index = qBound(0, index, int(m_photos.size()) - 1);
    // A running page animation is stopped and the new one starts from the current offset, so an
    // interrupted turn carries on without a jump.
    if (m_paging)
        m_paging->stop();
    const qreal from = m_offset;
    const qreal to = index * pageWidth();
    if (from == to)
        return;
    // Each frame goes through setContentOffset, so pages and the current index follow the
    // animation.
    m_paging = ClockAnimation::start(this, kPageMs, [this, from, to](qreal t) { setContentOffset(from + (to - from) * t); });
}

void LumoPhotoBrowser::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        scrollToPhoto(m_currentPhotoIndex - 1);
        return;
    case Qt::Key_Right:
        scrollToPhoto(m_currentPhotoIndex + 1);
        return;
    case Qt::Key_Escape:
        // Escape acts as a tap on the current page, which starts its close.
        if (LumoPhotoView *page = visiblePage(m_currentPhotoIndex))
            page->singleTap();
        return;
    default:
        OverlayLayer::keyPressEvent(event);
    }
}

void LumoPhotoBrowser::resizeEvent(QResizeEvent *event)
{
    OverlayLayer::resizeEvent(event);
    if (!m_viewLoaded)
        return;
    // The animation's endpoints were computed for the old width, so it is stopped.
    if (m_paging)
        m_paging->stop();
    // Set directly rather than through setContentOffset: this is the current page's offset at the
    // new width, as pageWidth will give it once placeScrollView resizes the scroll view.
    m_offset = m_currentPhotoIndex * (width() + 2.0 * kPageGap);
    placeScrollView();
    layoutPages();
}

bool LumoPhotoBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *page = qobject_cast<LumoPhotoView *>(watched))
        return dragPages(page, event);
    return OverlayLayer::eventFilter(watched, event);
}

bool LumoPhotoBrowser::dragPages(LumoPhotoView *page, QEvent *event)
{
    // With a single photo the page handles every mouse event itself.
    if (m_photos.size() < 2)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (m_paging)
            m_paging->stop();
        // Global x is recorded because the page moves under the pointer. Returning false lets the
        // page see the press too, for its tap and double-tap handling.
        m_drag = Drag{true, false, mouse->globalPosition().x(), m_offset};
        return false;
    }
    case QEvent::MouseMove: {
        if (!m_drag.pressed)
            return false;
        const qreal dx = static_cast<QMouseEvent *>(event)->globalPosition().x() - m_drag.startX;
        // A drag turns pages only once it passes kTapSlop, and only if the page cannot pan its own
        // zoomed picture. Once moving, it stays moving until release.
        if (!m_drag.moving && std::abs(dx) > LumoPhotoView::kTapSlop && !page->canPanHorizontally())
            m_drag.moving = true;
        if (!m_drag.moving)
            return false;
        const qreal last = (m_photos.size() - 1) * pageWidth();
        // The offset is kept between the first and last page. Returning true keeps the page from
        // panning as well.
        setContentOffset(qBound<qreal>(0, m_drag.startOffset - dx, last));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_drag.pressed)
            return false;
        const Drag drag = m_drag;
        // The drag state is cleared before scrollToPhoto, so a later press starts fresh.
        m_drag = Drag{};
        // A release without paging goes to the page as a possible tap.
        if (!drag.moving)
            return false;
        const qreal dx = static_cast<QMouseEvent *>(event)->globalPosition().x() - drag.startX;
        // A drag of more than a sixth of a page turns it; a shorter one falls back.
        const int from = qRound(drag.startOffset / pageWidth());
        const qreal threshold = pageWidth() / 6;
        // With 395-wide pages the threshold is 65.8. Starting on page 1, dx = -100 goes to page 2,
        // while dx = -50 animates back to page 1. scrollToPhoto clamps a target past either end.
        const int target = dx < -threshold ? from + 1 : dx > threshold ? from - 1 : from;
        scrollToPhoto(target);
        // The page still gets the release; its own distance check keeps a drag from counting as a
        // tap.
        return false;
    }
    default:
        return false;
    }
}

void LumoPhotoBrowser::photoViewSingleTap(LumoPhotoView *)
{
    // The black fades out as the picture shrinks into its thumbnail.
    ClockAnimation::start(this, LumoPhotoView::kCloseMs,
                          [this](qreal t) { setDimColor(QColor(0, 0, 0, qRound(255 * (1 - t)))); });
}

void LumoPhotoBrowser::photoViewDidEndZoom(LumoPhotoView *)
{
    // Called when the page's close animation ends, so the layer goes away only after the picture
    // reaches its thumbnail.
    dismiss();
}

LumoPhotoBrowser *LumoPhotoBrowser::showPictures(QWidget *host, const RecordList &pics, RemoteImageView *tapped,
                                                 int index)
{
    QList<LumoPhoto> photos;
    for (int i = 0; i < pics.size(); ++i) {
        LumoPhoto photo;
        photo.setUrl(pics.at(i).text(QStringLiteral("url")));
        // Only the tapped photo carries a source view to grow out of and shrink back into.
        if (i == index)
            photo.setSrcImageView(tapped);
        photos.append(photo);
    }
    auto *browser = new LumoPhotoBrowser(host);
    // The index goes first; setPhotos then marks that photo's first show, and show clamps an index
    // that is too large.
    browser->setCurrentPhotoIndex(index);
    browser->setPhotos(photos);
    browser->show();
    return browser;
}
