/*
 * Checks LumoPhotoBrowser, a full-window photo viewer opened from a thumbnail RemoteImageView. It
 * lays each photo on a 340-wide page with a 320-wide view inset by 10 points, fetches only the
 * shown photo and its neighbours, and grows the picture out of the thumbnail. A single tap closes
 * it back into the thumbnail, and a double tap zooms. Pictures come from a local server under a
 * folder per test and data row, so requestedIndexes can tell which indexes were fetched.
 * Clock::advance by the view's timing constants drives the open, zoom and close animations.
 */
#include "platform/ImageLoader.h"
#include "platform/NotificationCenter.h"
#include "platform/RemoteImageView.h"
#include "widgets/LumoPhotoBrowser.h"
#include "widgets/LumoPhotoLoadingView.h"
#include "widgets/LumoPhotoProgressView.h"

#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"
#include "support/TestPictures.h"
#include "support/UserPause.h"

#include <QLabel>
#include <QSet>
#include <QTest>

namespace {

// The thumbnail's frame in window coordinates; the opening and closing animations start from and
// end at this rectangle.
constexpr QRect kThumbnail(20, 100, 80, 80);
// Pages are 340 apart; the scroll view starts at x -10, so each 320-wide page view lines up with
// the 320-wide window.
constexpr qreal kPageWidth = 340;   // the window's width and a 10-point gap on each side

// Two frames of one pixel, red then blue: an animated picture as small as it gets.
QByteArray twoFrameGif()
{
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c0000000001000100000202");
    return QByteArray("GIF89a") + QByteArray::fromHex("01000100f00000ff00000000ff")
           + QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000")
           + frame + QByteArray::fromHex("440100") + frame + QByteArray::fromHex("4c0100") + "\x3b";
}

} // namespace

class TestLumoPhotoBrowser : public QObject
{
    Q_OBJECT

private slots:
    // One server serves the whole test case; init only clears its recorded requests.
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        m_server.clearRequests();
        m_window = std::make_unique<PhoneWindow>();
        // The thumbnail is a child of the window, and m_thumbnail becomes null when cleanup resets
        // the window.
        m_thumbnail = new RemoteImageView(m_window.get());
        m_thumbnail->setGeometry(kThumbnail);
        m_thumbnail->setPlaceholder(TestPictures::solid(Qt::red, kThumbnail.size()));
        m_thumbnail->show();
    }

    void cleanup() { m_window.reset(); }

    void opensOnTheTappedPageAndFetchesOnlyItsNeighbours_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tapped");
        QTest::addColumn<QSet<int>>("fetched");
        // Neighbours are clipped at the ends: page 3 of five fetches 2 to 4, and page 0 fetches 0
        // and 1.
        QTest::newRow("middle of five") << 5 << 3 << QSet<int>{2, 3, 4};
        QTest::newRow("first of five") << 5 << 0 << QSet<int>{0, 1};
        QTest::newRow("single photo") << 1 << 0 << QSet<int>{0};
    }

    void opensOnTheTappedPageAndFetchesOnlyItsNeighbours()
    {
        QFETCH(int, count);
        QFETCH(int, tapped);
        QFETCH(QSet<int>, fetched);
        const QList<LumoPhoto> list = photos(count, tapped);

        // The browser is created without a parent; the test expects show() to place it in the
        // window and fill it.
        auto *browser = new LumoPhotoBrowser;
        browser->setCurrentPhotoIndex(tapped);
        browser->setPhotos(list);
        browser->show();

        QCOMPARE(browser->parentWidget(), m_window.get());
        QCOMPARE(browser->geometry(), m_window->rect());
        QCOMPARE(browser->photoScrollView()->geometry(), QRect(-10, 0, 340, 568));
        // The content is 340 per photo wide, for example 1700 for five, with a height of 0.
        QCOMPARE(browser->contentSize(), QSize(qRound(kPageWidth * count), 0));
        QCOMPARE(browser->contentOffset(), kPageWidth * tapped);
        QCOMPARE(browser->currentPhotoIndex(), tapped);
        QCOMPARE(browser->visibleIndexes(), QList<int>{tapped});
        QCOMPARE(browser->hasPageSets(), count > 1);
        LumoPhotoView *page = browser->visiblePage(tapped);
        // The page view is inset 10 points into its page: tapped 3 gives x = 1020 + 10 = 1030.
        QCOMPARE(page->geometry(), QRect(qRound(kPageWidth * tapped) + 10, 0, 320, 568));

        // It grows out of the thumbnail, which is emptied meanwhile.
        QCOMPARE(page->imageFrame(), kThumbnail);
        QVERIFY(m_thumbnail->isPictureHidden());
        QTRY_COMPARE(requestedIndexes(), fetched);
        QTRY_VERIFY(!page->photo().image().isNull());
        Clock::advance(LumoPhotoView::kOpenMs);
        QVERIFY(!m_thumbnail->isPictureHidden());

        // 640 x 480 on a 320-point page: half size, 240 high, centred on whole points.
        QCOMPARE(page->imageFrame(), QRect(0, 164, 320, 240));
        QCOMPARE(page->minimumZoomScale(), 0.5);
        QCOMPARE(page->maximumZoomScale(), 2.0);
        QCOMPARE(page->contentSize(), QSizeF(0, 240));
        QVERIFY(page->isScrollEnabled());
        QVERIFY(!page->isLoadingViewShown());
        QCOMPARE(requestedIndexes(), fetched);
        // One request per fetched index shows that no picture was asked for twice.
        QCOMPARE(m_server.requests().size(), fetched.size());
    }

    void singleTapClosesIntoWhereThePictureCameFrom_data()
    {
        QTest::addColumn<bool>("pageAway");
        QTest::newRow("tapped thumbnail") << false;
        QTest::newRow("page without thumbnail") << true;
    }

    void singleTapClosesIntoWhereThePictureCameFrom()
    {
        QFETCH(bool, pageAway);
        m_thumbnail->setClipsToBounds(true);
        QPointer<LumoPhotoBrowser> browser = open(photos(3, 0), 0);
        int stops = 0;
        QObject observer;
        // The observer expects exactly one "stop" notification per close, posted without an
        // object.
        NotificationCenter::instance().addObserver(&observer, "stop", [&](const Notification &note) {
            QVERIFY(!note.object);
            ++stops;
        });
        if (pageAway) {
            // Right turns to page 1, whose photo has no thumbnail to close into.
            QTest::keyClick(browser, Qt::Key_Right);
            pauseForInput(m_window.get());
            QCOMPARE(browser->currentPhotoIndex(), 1);
            QCOMPARE(browser->visibleIndexes(), QList<int>{1});
            QTRY_VERIFY(!browser->visiblePage(1)->photo().image().isNull());
        }
        LumoPhotoView *page = browser->visiblePage(browser->currentPhotoIndex());
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(160, 284));
        QCOMPARE(stops, 1);
        // The close only starts kCloseDelayMs after the tap, as the one-short check shows.
        Clock::advance(LumoPhotoView::kCloseDelayMs - 1);
        QVERIFY(!page->isClosing());
        Clock::advance(1);
        QVERIFY(page->isClosing());
        QCOMPARE(m_thumbnail->isPictureHidden(), !pageAway);
        Clock::advance(LumoPhotoView::kCaptureDelayMs);
        // Only a close into a thumbnail shows the capture after kCaptureDelayMs.
        QCOMPARE(page->isShowingCapture(), !pageAway);
        Clock::advance(LumoPhotoView::kCloseMs - LumoPhotoView::kCaptureDelayMs);

        const QRect topLeftCorner(0, 0, 0, 0);
        // Without a thumbnail the picture shrinks to an empty rectangle at the top-left corner.
        QCOMPARE(page->imageFrame(), pageAway ? topLeftCorner : kThumbnail);
        QVERIFY(!m_thumbnail->isPictureHidden());
        QVERIFY(browser->isDismissed());
        // The dismissed browser deletes itself after the call returns, so QTRY_VERIFY waits for
        // the QPointer to clear.
        QTRY_VERIFY(browser.isNull());
        QCOMPARE(stops, 1);
    }

    void doubleTapZoomsAndKeepsTheBrowserOpen()
    {
        QPointer<LumoPhotoBrowser> browser = open(photos(1, 0), 0);
        LumoPhotoView *page = browser->visiblePage(0);
        QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(160, 284));
        Clock::advance(LumoPhotoView::kZoomMs);
        QCOMPARE(page->zoomScale(), page->maximumZoomScale());
        // Four times the fitted size, the tapped middle of the picture kept in the middle.
        QCOMPARE(page->imageFrame(), QRect(-480, -196, 1280, 960));
        QVERIFY(page->canPanHorizontally());

        Clock::advance(LumoPhotoView::kCloseDelayMs);
        QVERIFY(!page->isClosing());
        // A second double tap, anywhere, returns to the minimum scale and the fitted frame.
        QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(100, 100));
        // Waiting for the longer of the two delays lets both a zoom and any pending close run
        // before checking.
        Clock::advance(std::max(LumoPhotoView::kZoomMs, LumoPhotoView::kCloseDelayMs));
        QCOMPARE(page->zoomScale(), page->minimumZoomScale());
        QCOMPARE(page->imageFrame(), QRect(0, 164, 320, 240));
        QVERIFY(!browser->isDismissed());
    }

    // A swipe turns one page, and a press right after it (the second of a double press) waits for the
    // page to arrive: it neither stops the turn halfway nor closes or zooms a page still moving.
    void aPressRightAfterASwipeWaitsForThePage_data()
    {
        QTest::addColumn<bool>("twice");
        QTest::newRow("a tap") << false;
        QTest::newRow("a double tap") << true;
    }

    void aPressRightAfterASwipeWaitsForThePage()
    {
        QFETCH(bool, twice);
        QPointer<LumoPhotoBrowser> browser = open(photos(3, 0), 0);
        QWindow *handle = m_window->windowHandle();
        // Pressing at x 260 and releasing at 100 drags 160 points left on the window. Right after
        // release the offset lies between 0 and 340, as the page is still moving.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(260, 300));
        for (int x : {220, 180, 140, 100})
            QTest::mouseMove(handle, QPoint(x, 300));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(100, 300));
        QVERIFY(browser->contentOffset() > 0 && browser->contentOffset() < kPageWidth);
        LumoPhotoView *second = browser->visiblePage(1);
        QVERIFY(second);
        if (twice)
            QTest::mouseDClick(handle, Qt::LeftButton, {}, QPoint(160, 284));
        else
            QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(160, 284));

        pauseWhileHolding(m_window.get());
        QCOMPARE(browser->contentOffset(), kPageWidth);
        QCOMPARE(browser->currentPhotoIndex(), 1);
        // The press after the swipe must neither close nor zoom page 1 once every delay has
        // passed.
        Clock::advance(std::max(LumoPhotoView::kZoomMs, LumoPhotoView::kCloseDelayMs));
        QVERIFY(!second->isClosing());
        QCOMPARE(second->zoomScale(), second->minimumZoomScale());
        QVERIFY(!browser->isDismissed());
    }

    void failedPictureShowsTheFailureTextAndLoadsAgainWhenPagedBack()
    {
        const QString path = QStringLiteral("failing/0.png");
        // An index of -1 gives no photo a thumbnail, so none opens with a zoom.
        const QList<LumoPhoto> list = photos(3, -1, "failing");
        // Set after photos(), this 404 replaces the picture reply for photo 0 only.
        m_server.setReply(path, FakeReply::httpStatus(404));
        QPointer<LumoPhotoBrowser> browser = open(list, 0, false);
        LumoPhotoView *page = browser->visiblePage(0);
        QTRY_VERIFY(page->loadingView()->failureLabel());
        QCOMPARE(page->loadingView()->failureLabel()->text(), QStringLiteral("网络不给力，图片下载失败"));
        QVERIFY(page->loadingView()->failureLabel()->isVisibleTo(page));
        // After the failure the loading view covers the whole page without a progress ring, and
        // scrolling is disabled.
        QCOMPARE(page->loadingView()->geometry(), QRect(0, 0, 320, 568));
        QVERIFY(!page->loadingView()->progressView());
        QVERIFY(!page->isScrollEnabled());
        // Page 1 fetches its neighbours ahead, page 0 among them: a failure is not kept, so that fetch
        // asks the server again, and the page shown again may join it while it is still on its way.
        const int asked = m_server.requestCount(path);

        browser->scrollToPhoto(1);
        pauseWhileHolding(m_window.get());
        QCOMPARE(browser->visibleIndexes(), QList<int>{1});
        QTRY_VERIFY(!browser->visiblePage(1)->isLoading());
        browser->scrollToPhoto(0);
        pauseWhileHolding(m_window.get());
        page = browser->visiblePage(0);
        // Paging back shows the ring again while photo 0 is fetched anew, and that fetch fails
        // again.
        QVERIFY(page->loadingView()->progressView());
        QTRY_VERIFY(page->loadingView()->failureLabel());
        QVERIFY(m_server.requestCount(path) > asked);
    }

    void progressShowsOnTheRing()
    {
        // The picture is cut off after a quarter of what its header announced.
        const QList<LumoPhoto> list = photos(1, -1, "partial");
        // The header announces 1000 bytes but only 250 follow, so the ring reaches 250 / 1000 =
        // 0.25 before the failure.
        m_server.setReply("partial/0.png",
                          FakeReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000\r\n\r\n"
                                              + QByteArray(250, 'x')).delayed(50));
        QPointer<LumoPhotoBrowser> browser = open(list, 0, false);
        LumoPhotoLoadingView *loading = browser->visiblePage(0)->loadingView();
        QVERIFY(loading->isVisibleTo(browser->visiblePage(0)));
        QVERIFY(loading->progressView());
        // The 60-point ring is centred on the 320 by 568 page: (320 - 60) / 2 = 130 and (568 - 60)
        // / 2 = 254.
        QCOMPARE(loading->progressView()->geometry(), QRect(130, 254, 60, 60));
        QCOMPARE(loading->progress(), LumoPhotoLoadingView::kStartProgress);
        QTRY_VERIFY(loading->failureLabel());
        QCOMPARE(loading->progress(), 0.25f);

        // A ring that is full goes; showing the loading again starts it afresh.
        loading->showLoading();
        // Setting full progress removes the ring, and the next showLoading builds a new one at
        // kStartProgress.
        loading->setProgress(1);
        QVERIFY(!loading->progressView());
        loading->showLoading();
        QCOMPARE(loading->progressView()->progress(), LumoPhotoLoadingView::kStartProgress);
    }

    void animatedPictureOnTheOpeningPageWaitsForTheZoom()
    {
        FakeReply gif = TestPictures::reply(twoFrameGif());
        gif.contentType = "image/gif";
        m_server.setReply("moving/0.gif", gif);
        LumoPhoto photo;
        photo.setUrl(m_server.url("moving/0.gif"));
        photo.setSrcImageView(m_thumbnail);
        QPointer<LumoPhotoBrowser> browser = open({photo}, 0, false);
        LumoPhotoView *page = browser->visiblePage(0);
        QVERIFY(!page->isLoading());
        QCoreApplication::processEvents();
        // The opening page's animated picture is not requested before the opening zoom ends.
        QCOMPARE(m_server.requestCount("moving/0.gif"), 0);

        Clock::advance(LumoPhotoView::kOpenMs);
        QVERIFY(page->isLoadingViewShown());
        // After the opening zoom the fetch starts with the loading view shown, and the view hides
        // once the animated picture has arrived.
        QTRY_VERIFY(page->isAnimatedPicture());
        QCOMPARE(m_server.requestCount("moving/0.gif"), 1);
        QVERIFY(!page->isLoadingViewShown());

        // Closing shows the first frame.
        page->singleTap();
        Clock::advance(LumoPhotoView::kCloseDelayMs);
        QCOMPARE(page->shownPicture().toImage().pixelColor(0, 0), QColor(Qt::red));
    }

private:
    // `count` photos served as 640 x 480 pictures below `folder`; the one at `tapped` opens from the
    // thumbnail.
    QList<LumoPhoto> photos(int count, int tapped, QString folder = {})
    {
        if (folder.isEmpty())
            folder = QString::fromLatin1(QTest::currentTestFunction()).left(20) + QTest::currentDataTag();
        // Spaces in data tags become dashes, so the folder can be used in server paths.
        folder.replace(u' ', u'-');
        m_folder = folder;
        QList<LumoPhoto> list;
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("%1/%2.png").arg(folder).arg(i);
            // A reply is set only for a path the server has not been asked for yet.
            if (!m_server.requestCount(path))
                m_server.setReply(path, TestPictures::reply(TestPictures::png(Qt::blue, QSize(640, 480))));
            LumoPhoto photo;
            photo.setUrl(m_server.url(path));
            if (i == tapped)
                photo.setSrcImageView(m_thumbnail);
            list.append(photo);
        }
        return list;
    }

    // Shown, and (when asked) with the opening page's picture in and its zoom run.
    LumoPhotoBrowser *open(const QList<LumoPhoto> &list, int index, bool settle = true)
    {
        auto *browser = new LumoPhotoBrowser;
        browser->setCurrentPhotoIndex(index);
        browser->setPhotos(list);
        browser->show();
        if (settle) {
            LumoPhotoView *page = browser->visiblePage(index);
            // If the picture never arrives, the helper only warns and goes on, so the caller's
            // checks report the failure.
            if (!QTest::qWaitFor([&] { return !page->photo().image().isNull(); }))
                qWarning("the opening picture did not arrive");
            Clock::advance(LumoPhotoView::kOpenMs);
        }
        return browser;
    }

    QSet<int> requestedIndexes() const
    {
        QSet<int> indexes;
        for (const RecordedRequest &request : m_server.requests()) {
            // Only paths under the current test's folder count. "folder/3.png" yields its last
            // segment "3.png", and then 3.
            if (request.path.startsWith(m_folder + u'/'))
                indexes.insert(request.path.section(u'/', -1).section(u'.', 0, 0).toInt());
        }
        return indexes;
    }

    TestHome m_home;
    FakeHttpServer m_server;
    std::unique_ptr<PhoneWindow> m_window;
    // A QPointer, since the window owns the thumbnail and may delete it.
    QPointer<RemoteImageView> m_thumbnail;
    QString m_folder;
};

QTEST_MAIN(TestLumoPhotoBrowser)
#include "tst_lumophotobrowser.moc"
