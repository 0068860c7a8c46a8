// The window with pictures on it that take their decoders a long while: as many as there are picture
// threads on the timeline, and one more in the photo browser. The window answers meanwhile, and the
// end of the program waits for none of them.
#include "app/AppScenes.h"
#include "app/AppTabbar_iPhone.h"
#include "app/MainBoard.h"
#include "app/MeBoard.h"
#include "platform/Clock.h"
#include "platform/ImageLoader.h"
#include "platform/PictureWork.h"
#include "platform/RemoteImageView.h"
#include "platform/ScreenRouter.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"
#include "support/TestPictures.h"
#include "support/UserPause.h"
#include "widgets/LumoPhotoBrowser.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <cstring>
#include <memory>

namespace {

// A grey PNG of 12000 x 12000 (a few hundred kilobytes): read a row at a time and reduced, it holds
// little, but inflating and averaging its 144 million pixels takes a picture thread seconds.
QByteArray slowPicture()
{
    return TestPictures::pngByRows(QSize(12000, 12000), 0 /* grey */, 8, false,
                                   [](int y, unsigned char *row) { std::memset(row, 0x40 + y % 64, 12000); });
}

} // namespace

class TestSlowPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        // Each slow picture is refused its place in the cache's memory, not news here.
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.net.info=false"));
        AppScenes::registerAll();
        const QByteArray picture = slowPicture();
        for (int i = 0; i <= m_timelineCount; ++i)
            m_server.setReply(QStringLiteral("slow-%1.png").arg(i), TestPictures::reply(picture));
    }

    void cleanupTestCase()
    {
        PictureWork::resumeForTests();
    }

    void theWindowAnswersWhilePicturesDecodeAndTheEndWaitsForNone()
    {
        PhoneWindow window;
        auto *root = new ScreenStack(QStringLiteral("root"), nullptr, &window);
        root->setGeometry(window.rect());
        root->push(MainBoard::createSharedInstance(), false);
        root->show();
        AppTabbar_iPhone *bar = MainBoard::sharedInstance()->tabbar();

        // Every picture thread is taken by a decode that does not end until the test lets it, and the
        // timeline's thumbnails, slow pictures of their own, wait behind them.
        auto gate = std::make_shared<QSemaphore>();
        for (int i = 0; i < m_timelineCount; ++i)
            PictureWork::start([gate] { gate->acquire(); });
        QTRY_COMPARE(PictureWork::pool().activeThreadCount(), m_timelineCount);
        for (int i = 0; i < m_timelineCount; ++i) {
            auto *thumbnail = new RemoteImageView(&window);
            thumbnail->setGeometry(10 + (i % 4) * 75, 80 + (i / 4) * 75, 70, 70);
            thumbnail->setImageUrl(m_server.url(QStringLiteral("slow-%1.png").arg(i)));
            thumbnail->show();
        }
        // Each waits for a thread to look in the picture cache first.
        QTRY_COMPARE(PictureWork::busyCount(), 2 * m_timelineCount);

        // A tab press is answered and the window is drawn: Qt's own pool, which drawing uses, has
        // none of the decodes.
        pauseForInput(&window);
        window.tap(bar->buttonElement("btn_tab4"));
        QCOMPARE(bar->selectedTab(), 4);
        QVERIFY(qobject_cast<MeBoard *>(MainBoard::sharedInstance()->router()->screen(MainBoard::tabKey(4))));
        QVERIFY(!window.grab().isNull());
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);

        // The photo browser over it, its picture waiting behind the others, closes on Escape.
        const QString photoPath = QStringLiteral("slow-%1.png").arg(m_timelineCount);
        LumoPhoto photo;
        photo.setUrl(m_server.url(photoPath));
        QPointer<LumoPhotoBrowser> browser = new LumoPhotoBrowser;
        browser->setPhotos({photo});
        browser->show();
        QCOMPARE(PictureWork::busyCount(), 2 * m_timelineCount + 1);
        pauseForInput(&window);
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        Clock::advance(LumoPhotoView::kCloseDelayMs + LumoPhotoView::kCloseMs);
        QTRY_VERIFY(!browser);

        // The held decodes end, and the slow pictures are fetched and start decoding; then the program
        // ends: every decode gives up where it is, within a few seconds, and what has not started
        // never does.
        gate->release(m_timelineCount);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() >= m_timelineCount, 20000);
        PictureWork::stop();
        QTRY_COMPARE_WITH_TIMEOUT(PictureWork::busyCount(), 0, 5000);
        QCOMPARE(PictureWork::heldBytes(), 0);
    }

private:
    TestHome m_home;
    FakeHttpServer m_server;
    const int m_timelineCount = PictureWork::pool().maxThreadCount();
};

QTEST_MAIN(TestSlowPictures)
#include "tst_slowpictures.moc"
