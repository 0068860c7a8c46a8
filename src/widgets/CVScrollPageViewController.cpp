/*
 * Runs a paged horizontal scroller. view() builds its view on first use, holding the scroll view
 * and a page control above it. reloadData() sizes the content to the page count, drops cached
 * pages and loads the page at the current offset with its neighbours, asking the delegate for
 * pages not cached. User scrolling maps the offset to a page, tells the delegate and loads around
 * it. A tap on the page control scrolls there and mutes that reporting until a drag starts or a
 * deceleration ends.
 */
#include "widgets/CVScrollPageViewController.h"

#include "widgets/PageControl.h"
#include "widgets/PagingScrollView.h"

#include <cmath>

// The scroll view starts without a parent; loadView() moves it into the view, and the destructor
// deletes it if that never happened.
CVScrollPageViewController::CVScrollPageViewController(QObject *parent)
    : QObject(parent), m_scrollView(new PagingScrollView)
{
    connect(m_scrollView, &PagingScrollView::scrolled, this, &CVScrollPageViewController::scrollViewDidScroll);
    // A new drag or a finished deceleration clears the mute that changePage() sets, so user
    // scrolling reaches the delegate and page control again.
    connect(m_scrollView, &PagingScrollView::willBeginDragging, this, [this] { m_pageControlUsed = false; });
    connect(m_scrollView, &PagingScrollView::didEndDecelerating, this, [this] { m_pageControlUsed = false; });
}

// m_view is a QPointer: if the owner's views already deleted it, it reads null here, and the
// scroll view went with it as its child.
CVScrollPageViewController::~CVScrollPageViewController()
{
    // The view may already have gone with the owner's views; otherwise it goes with the controller.
    if (m_view)
        delete m_view;
    else if (m_scrollView && !m_scrollView->parent())
        delete m_scrollView;
}

QWidget *CVScrollPageViewController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

void CVScrollPageViewController::loadView()
{
    m_view = new QWidget;
    m_view->setGeometry(m_frame);
    m_scrollView->setParent(m_view);
    m_scrollView->setGeometry(0, 0, m_frame.width(), m_frame.height());
    m_scrollView->show();
    m_pageControl = new PageControl(m_view);
    m_pageControl->setGeometry(m_pageControlFrame);
    connect(m_pageControl, &PageControl::pageTapped, this, &CVScrollPageViewController::changePage);
    // Raised so the page control draws above the scroll view, which was added and shown first.
    m_pageControl->raise();
    reloadData();
}

void CVScrollPageViewController::setFrame(const QRect &frame)
{
    m_frame = frame;
    view()->setGeometry(frame);
    m_scrollView->setGeometry(0, 0, frame.width(), frame.height());
}

void CVScrollPageViewController::setPageControlFrame(const QRect &frame)
{
    m_pageControlFrame = frame;
    if (m_pageControl)
        m_pageControl->setGeometry(frame);
}

void CVScrollPageViewController::setPageCount(int count)
{
    m_pageCount = std::max(0, count);
}

void CVScrollPageViewController::setDelegate(CVScrollPageViewDeleage *delegate)
{
    m_delegate = delegate;
}

PagingScrollView *CVScrollPageViewController::scrollView() const
{
    return m_scrollView;
}

PageControl *CVScrollPageViewController::pageControl()
{
    view();
    return m_pageControl;
}

int CVScrollPageViewController::pageAtOffset() const
{
    const double w = m_scrollView->width();
    if (w <= 0)
        return 0;
    const double o = m_scrollView->contentOffset();
    // Half a page is taken off before flooring, so the page turns at the halfway point: width 320
    // and offset 150 give floor(-10/320)+1 = 0, and offset 170 gives floor(10/320)+1 = 1.
    return int(std::floor((o - w / 2) / w)) + 1;
}

void CVScrollPageViewController::reloadData()
{
    view();
    m_scrollView->setPagingEnabled(true);
    // One view width per page: three pages at width 320 make the content 960 wide.
    m_scrollView->setContentSize(QSize(m_scrollView->width() * m_pageCount, m_scrollView->height()));
    // Every reload starts from an empty cache, an empty page count included: pages of the earlier
    // count must not stay on show.
    clearPages();
    m_pageControl->setNumberOfPages(m_pageCount);
    m_pageControl->setCurrentPage(0);
    const int page = pageAtOffset();
    m_pageControl->setCurrentPage(page);
    loadAround(page);
    m_pageControl->update();
}

void CVScrollPageViewController::loadAround(int page)
{
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
}

void CVScrollPageViewController::loadScrollViewWithPage(int page)
{
    // The -1 and pageCount neighbours that loadAround() asks for at the ends are skipped here.
    if (page < 0 || page >= m_pageCount)
        return;
    QWidget *pageView = dequeueReusablePage(page);
    if (!pageView) {
        CVScrollPageViewDeleage *source = delegate();
        if (!source)
            return;
        pageView = source->scrollPageView(this, page);
        if (!pageView)
            return;
        putPage(pageView, page);
    }
    // Only a page not yet placed is parented into the content and put at x = page times the width,
    // e.g. 640 for page 2 at width 320.
    if (!pageView->parentWidget()) {
        const QSize size = view()->size();
        pageView->setParent(m_scrollView->contentView());
        pageView->setGeometry(page * size.width(), 0, size.width(), size.height());
        pageView->show();
    }
}

void CVScrollPageViewController::putPage(QWidget *pageView, int index)
{
    // Pads with nulls up to the index, so putting page 2 into an empty cache gives null, null,
    // then the page.
    while (m_arrayViewCache.size() < index)
        m_arrayViewCache.append(nullptr);
    if (index < m_arrayViewCache.size())
        m_arrayViewCache[index] = pageView;
    else
        m_arrayViewCache.append(pageView);
}

QWidget *CVScrollPageViewController::dequeueReusablePage(int index) const
{
    if (index < 0 || index >= m_arrayViewCache.size())
        return nullptr;
    return m_arrayViewCache.at(index);
}

void CVScrollPageViewController::clearPages()
{
    for (QPointer<QWidget> &page : m_arrayViewCache) {
        if (page) {
            page->hide();
            page->setParent(nullptr);
            // Pages are detached and deleted later rather than at once; the cache keeps its
            // length, but every entry becomes null.
            page->deleteLater();
        }
        page = nullptr;
    }
}

void CVScrollPageViewController::scrollViewDidScroll()
{
    if (m_pageControlUsed)
        return;
    const int page = pageAtOffset();
    if (CVScrollPageViewDeleage *source = delegate())
        source->didScrollToPageAtIndex(page);
    m_pageControl->setCurrentPage(page);
    loadAround(page);
}

void CVScrollPageViewController::changePage()
{
    const int page = pageControl()->currentPage();
    loadAround(page);
    const int w = m_scrollView->width();
    m_scrollView->scrollRectToVisible(QRect(page * w, 0, w, m_scrollView->height()), true);
    // Set after the scroll is started, so scrollViewDidScroll() ignores the animated movement
    // until a drag or a deceleration clears it.
    m_pageControlUsed = true;
}
