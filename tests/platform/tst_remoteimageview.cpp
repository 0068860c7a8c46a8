/*
 * Tests RemoteImageView against a local fake HTTP server. The cases cover several behaviours: a
 * failed load leaves the placeholder, a newer address wins over a slower earlier one, and a view
 * destroyed mid-load does not stop a later load of the same address. They also check that hiding
 * keeps the load running, and the placement arithmetic of each content mode. Pixel checks go
 * through centreOf, which paints the view into a transparent image and reads its middle pixel, so
 * "nothing drawn" reads back as Qt::transparent.
 */
#include "platform/ImageLoader.h"
#include "platform/RemoteImageView.h"
#include "support/FakeHttpServer.h"
#include "support/TestHome.h"
#include "support/TestPictures.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QColor centreOf(RemoteImageView &view)
{
    // Filled with transparent first, so any pixel the view does not paint compares equal to
    // QColor(Qt::transparent), which the hidden-picture test relies on.
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so a widget background does not
    // cover the transparent fill and only what the view itself paints shows.
    view.render(&image, {}, {}, QWidget::DrawChildren);
    // For the 40 x 40 views used here this reads pixel (20, 20).
    return image.pixelColor(view.width() / 2, view.height() / 2);
}

} // namespace

class TestRemoteImageView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // A JSON body labelled image/png: the content type alone must not make it a picture, so
        // decoding has to fail.
        m_server.setReply("broken.png", FakeReply::json(QByteArray("{\"not\":\"a picture\"}")).withContentType("image/png"));
        m_server.setReply("missing.png", FakeReply::httpStatus(404));
        m_server.setReply("green.png", TestPictures::reply(Qt::green));
        // Held back so that a second request made right after it can finish first.
        m_server.setReply("slow-blue.png", TestPictures::reply(Qt::blue).delayed(150));
    }

    void placeholderStaysWhenTheLoadFails_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");
        QTest::newRow("broken body") << m_server.url("broken.png") << false;
        QTest::newRow("not found") << m_server.url("missing.png") << false;
        // A file address is expected to be refused before any load, with a warning the test
        // declares below.
        QTest::newRow("local file") << QStringLiteral("file:///etc/hostname") << true;
    }

    void placeholderStaysWhenTheLoadFails()
    {
        QFETCH(QString, address);
        QFETCH(bool, refused);
        // ignoreMessage must be registered before the warning is emitted; an expected warning that
        // never comes fails the test.
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("picture address refused"));
        RemoteImageView view;
        view.resize(40, 40);
        view.setPlaceholder(TestPictures::solid(Qt::red));
        QSignalSpy failed(&view, &RemoteImageView::imageFailed);
        view.setImageUrl(address);
        // Failure arrives through the event loop, so QTRY_COMPARE keeps spinning it until the
        // signal has come once or the timeout passes.
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!view.hasLoadedImage());
        QCOMPARE(centreOf(view), QColor(Qt::red));
    }

    void newAddressCancelsThePreviousLoad()
    {
        RemoteImageView view;
        view.resize(40, 40);
        QSignalSpy loaded(&view, &RemoteImageView::imageLoaded);
        view.setImageUrl(m_server.url("slow-blue.png"));
        // Replaces the address while the blue reply is still held back by the server.
        view.setImageUrl(m_server.url("green.png"));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(centreOf(view), QColor(Qt::green));

        // Wait for the slow picture through another caller; the view must not take it.
        QObject other;
        bool slowArrived = false;
        // A second caller asks for the same slow address and waits for it, so by the time the flag
        // is set the blue picture has arrived and the view has had its chance to take it.
        ImageLoader::load(&other, QUrl(m_server.url("slow-blue.png")), [&](const QPixmap &) { slowArrived = true; });
        QTRY_VERIFY(slowArrived);
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(view.imageUrl(), QUrl(m_server.url("green.png")));
        QCOMPARE(centreOf(view), QColor(Qt::green));
    }

    void goneViewIsLeftAlone()
    {
        auto *view = new RemoteImageView;
        // The "?gone" query makes an address no other test loads, so nothing cached or pending
        // from an earlier test can satisfy it.
        view->setImageUrl(m_server.url("slow-blue.png") + "?gone");
        delete view;
        // The loader must cope with its only waiter gone; a later load of the same address works.
        RemoteImageView next;
        QSignalSpy loaded(&next, &RemoteImageView::imageLoaded);
        next.setImageUrl(m_server.url("slow-blue.png") + "?gone");
        QTRY_COMPARE(loaded.size(), 1);
    }

    void hiddenPictureKeepsItsLoadAndComesBack()
    {
        RemoteImageView view;
        view.resize(40, 40);
        view.setPlaceholder(TestPictures::solid(Qt::red));
        // Before any address is set, the current picture is the placeholder.
        QCOMPARE(view.currentPicture().toImage().pixelColor(0, 0), QColor(Qt::red));
        QSignalSpy loaded(&view, &RemoteImageView::imageLoaded);
        view.setImageUrl(m_server.url("slow-blue.png") + "?hidden");
        view.setPictureHidden(true);
        // Hidden, the view paints nothing at all, not even the red placeholder, so the transparent
        // fill shows.
        QCOMPARE(centreOf(view), QColor(Qt::transparent));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(centreOf(view), QColor(Qt::transparent));
        view.setPictureHidden(false);
        // The load finished while hidden, so showing the view again shows blue at once, without
        // another load.
        QCOMPARE(centreOf(view), QColor(Qt::blue));
        QCOMPARE(view.currentPicture().toImage().pixelColor(0, 0), QColor(Qt::blue));
    }

    void contentModesPlaceThePicture_data()
    {
        QTest::addColumn<RemoteImageView::ContentMode>("mode");
        QTest::addColumn<QRectF>("expected");
        // A 200 x 100 picture in a 50 x 50 view.
        QTest::newRow("scale to fill") << RemoteImageView::ContentMode::ScaleToFill << QRectF(0, 0, 50, 50);
        // Worked numbers for the 2:1 picture: fit scales by 0.25 to 50 x 25, centred at y = (50 -
        // 25) / 2 = 12.5. Fill scales by 0.5 to 100 x 50, centred at x = (50 - 100) / 2 = -25.
        QTest::newRow("aspect fit") << RemoteImageView::ContentMode::AspectFit << QRectF(0, 12.5, 50, 25);
        QTest::newRow("aspect fill") << RemoteImageView::ContentMode::AspectFill << QRectF(-25, 0, 100, 50);
    }

    void contentModesPlaceThePicture()
    {
        QFETCH(RemoteImageView::ContentMode, mode);
        QFETCH(QRectF, expected);
        QCOMPARE(RemoteImageView::placement(QSizeF(200, 100), QRectF(0, 0, 50, 50), mode), expected);
    }

private:
    TestHome m_home;   // a fresh, empty picture cache for each run
    // Started once in initTestCase and shared by every test; replies are looked up by path, so
    // query suffixes still get the same body.
    FakeHttpServer m_server;
};

QTEST_MAIN(TestRemoteImageView)
#include "tst_remoteimageview.moc"
