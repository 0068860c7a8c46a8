#include "platform/FileCache.h"
#include "platform/ImageLoader.h"
#include "platform/PictureDecoder.h"
#include "platform/PictureCost.h"
#include "support/FakeHttpServer.h"
#include "support/HeapPeak.h"
#include "support/TestHome.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// What one caller heard.
struct Heard
{
    int calls = 0;
    QPixmap pixmap;
    ImageLoader::Done callback()
    {
        return [this](const QPixmap &p) {
            ++calls;
            pixmap = p;
        };
    }
};

} // namespace

class TestImageLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
    }

    void init()
    {
        m_server.clearRequests();
        ImageLoader::instance().clearMemoryCache();
    }

    // Only what is worth a look in the log warns: an address without a scheme is how a user without
    // a picture comes, often with the size suffix added to nothing.
    void unfetchableAddressesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("warns");
        QTest::newRow("local file") << QUrl::fromLocalFile(m_localPicture).toString() << true;
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,") + QString::fromLatin1(TestPictures::png(Qt::red).toBase64()) << true;
        QTest::newRow("ftp") << m_server.url("a.png").replace(QLatin1String("http:"), QLatin1String("ftp:")) << true;
        QTest::newRow("custom scheme") << QStringLiteral("veltis://exam?action=saveResult") << true;
        QTest::newRow("no host") << QStringLiteral("http:///a.png") << true;
        QTest::newRow("relative") << QStringLiteral("a.png") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("size suffix alone") << QStringLiteral("_z100x100") << false;
    }

    void unfetchableAddressesAreRefusedAtOnce()
    {
        QFETCH(QString, address);
        QFETCH(bool, warns);
        m_server.setReply("a.png", TestPictures::reply(Qt::red));
        QObject owner;
        Heard heard;
        const QRegularExpression refused(QStringLiteral("picture address refused"));
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, refused);
        else
            QTest::failOnWarning(refused);
        QVERIFY(!ImageLoader::load(&owner, ImageLoader::urlFromText(address), heard.callback()));
        QCOMPARE(heard.calls, 1);
        QVERIFY(heard.pixmap.isNull());
        QCOMPARE(m_server.requests().size(), 0);
    }

    void secondLoadComesFromMemoryThenFromDisk()
    {
        const QByteArray body = TestPictures::png(Qt::blue, QSize(8, 6));
        m_server.setReply("cached.png", TestPictures::reply(body));
        const QUrl url(m_server.url("cached.png"));
        QObject owner;

        Heard first;
        qint64 lastReceived = -1;
        QVERIFY(ImageLoader::load(&owner, url, first.callback(), [&](qint64 received, qint64) { lastReceived = received; }));
        QCOMPARE(first.calls, 0);
        QTRY_COMPARE(first.calls, 1);
        QCOMPARE(first.pixmap.size(), QSize(8, 6));
        QCOMPARE(first.pixmap.toImage().pixelColor(2, 2), QColor(Qt::blue));
        QCOMPARE(lastReceived, qint64(body.size()));
        QVERIFY(FileCache::instance().has(ImageLoader::cacheKey(url)));

        Heard fromMemory;
        QVERIFY(!ImageLoader::load(&owner, url, fromMemory.callback()));
        QCOMPARE(fromMemory.calls, 1);
        QCOMPARE(fromMemory.pixmap.size(), QSize(8, 6));

        ImageLoader::instance().clearMemoryCache();
        Heard fromDisk;
        QVERIFY(ImageLoader::load(&owner, url, fromDisk.callback()));
        QTRY_COMPARE(fromDisk.calls, 1);
        QCOMPARE(fromDisk.pixmap.toImage().pixelColor(2, 2), QColor(Qt::blue));
        QCOMPARE(m_server.requestCount("cached.png"), 1);
    }

    // A small file can decode huge: the picture is decoded no larger than it is shown (covering the
    // size asked for, in steps of 64 pixels), and never past the bound of pixels.
    void aPictureDecodesNoLargerThanShown_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("decoded");
        const QSize huge(5000, 5000);
        QTest::newRow("JPEG thumbnail") << QByteArray("JPEG") << huge << QSize(70, 70) << QSize(128, 128);
        QTest::newRow("PNG thumbnail") << QByteArray("PNG") << huge << QSize(70, 70) << QSize(128, 128);
        QTest::newRow("wide, thumbnail") << QByteArray("JPEG") << QSize(5000, 2500) << QSize(70, 70) << QSize(256, 128);
        // Reduced by 7/8, the nearest step that covers the bound, libjpeg would hold more than the bound.
        QTest::newRow("size not known") << QByteArray("JPEG") << huge << QSize() << QSize(3750, 3750);
        QTest::newRow("PNG, size not known") << QByteArray("PNG") << huge << QSize() << QSize(4096, 4096);
        QTest::newRow("small stays as it is") << QByteArray("PNG") << QSize(40, 30) << QSize(300, 300) << QSize(40, 30);
    }

    void aPictureDecodesNoLargerThanShown()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, stored);
        QFETCH(QSize, shown);
        QFETCH(QSize, decoded);
        const QByteArray bytes = TestPictures::encoded(Qt::darkCyan, stored, format.constData(), 50);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.size() < 1024 * 1024);

        const QString path = QStringLiteral("%1.%2").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'),
                                                         QString::fromLatin1(format).toLower());
        m_server.setReply(path, TestPictures::reply(bytes));
        const QUrl url(m_server.url(path));
        QObject owner;
        Heard heard;
        ImageLoader::load(&owner, url, heard.callback(), {}, ImageLoader::Priority::Normal, shown);
        // Decoding the whole picture and scaling it to the bound takes seconds on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(heard.calls, 1, 30000);
        QCOMPARE(heard.pixmap.size(), decoded);
        if (shown.isEmpty())
            return;
        QCOMPARE(ImageLoader::instance().cached(url, shown).size(), decoded);
        // Another size of view: the bytes are read from disk and decoded again for it.
        Heard larger;
        ImageLoader::load(&owner, url, larger.callback(), {}, ImageLoader::Priority::Normal, QSize(200, 200));
        QTRY_COMPARE(larger.calls, 1);
        const QSize cover = stored.scaled(256, 256, Qt::KeepAspectRatioByExpanding);
        QCOMPARE(larger.pixmap.size(), cover.width() < stored.width() ? cover : stored);
        QCOMPARE(m_server.requestCount(path), 1);
    }

    // The bound holds for what a decoder holds on the way too, whatever the encoding, up to the
    // pixmap that shows the result: a file of some kilobytes that is a huge picture costs at most the
    // bound, and one whose decode cannot keep to it at any size, or whose header says more work than
    // any picture needs, is refused before anything is decoded. What is counted is the heap at its
    // highest (support/HeapPeak.h), the same with a sanitizer's allocator as without.
    void decodingHoldsLittleMoreThanShown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("shown");     // empty: not known, as in the photo browser
        QTest::addColumn<QSize>("decoded");   // empty: refused
        const QSize thumbnail(64, 64);
        const QSize whole;
        const QColor colour(0x30, 0x90, 0xA0);
        const auto picture = [&colour](const QSize &size, QImage::Format format = QImage::Format_RGB32) {
            QImage image(size, format);
            image.fill(colour);
            return image;
        };
        const auto jpeg = [&picture](const QSize &size, bool progressive) {
            return TestPictures::written(picture(size), "JPEG", progressive);
        };
        const auto pngRows = [](const QSize &size, int colorType, int bitDepth, bool interlaced) {
            const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
            const size_t rowBytes = size_t(size.width()) * channels * bitDepth / 8;
            return TestPictures::pngByRows(size, colorType, bitDepth, interlaced, [rowBytes](int y, unsigned char *row) {
                std::memset(row, 0x70 + y % 16, rowBytes);
            });
        };
        const auto palette = [](const QSize &size) {
            QImage image(size, QImage::Format_Indexed8);
            image.setColorTable({qRgb(0x30, 0x90, 0xA0), qRgb(0, 0, 0)});
            image.fill(0);
            return TestPictures::written(image, "PNG");
        };
        // Alpha that is not all opaque: libwebp decodes it through a plane of its own.
        const auto translucentWebp = [](const QSize &size) {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(QColor(0x30, 0x90, 0xA0, 0x80));
            return TestPictures::written(image, "WEBP");
        };
        // A header that says 40000 x 40000 before the pixels of a small picture: even an eighth of it
        // is past the bound.
        QByteArray claimingHuge = jpeg(QSize(16, 16), false);
        const qsizetype frame = claimingHuge.indexOf("\xFF\xC0");
        claimingHuge.replace(frame + 5, 4, QByteArray("\x9C\x40\x9C\x40", 4));
        // A small progressive picture whose header says 4096 x 4096, with two stray bytes after it
        // that libjpeg passes over.
        const QByteArray smallProgressive = jpeg(QSize(16, 16), true);
        const QByteArray strayBytes = TestPictures::jpegWithStrayBytes(TestPictures::jpegClaiming(smallProgressive, QSize(4096, 4096)));

        QTest::newRow("baseline JPEG at the bound") << jpeg(QSize(4096, 4096), false) << whole << QSize(4096, 4096);
        QTest::newRow("baseline JPEG reduced to the bound") << jpeg(QSize(5000, 5000), false) << whole << QSize(3750, 3750);
        QTest::newRow("baseline JPEG past the bound") << claimingHuge << thumbnail << QSize();
        // Every coefficient of the picture is held however small it is shown.
        QTest::newRow("progressive JPEG at the bound") << jpeg(QSize(4600, 4600), true) << thumbnail << thumbnail;
        QTest::newRow("progressive JPEG reduced to the bound") << jpeg(QSize(4000, 4000), true) << whole << QSize(2000, 2000);
        QTest::newRow("progressive JPEG past the bound") << jpeg(QSize(6000, 6000), true) << thumbnail << QSize();
        // Counted from the frame libjpeg finds past the stray bytes: its coefficients, and the largest
        // eighths that fit beside them.
        QTest::newRow("JPEG frame behind stray bytes") << strayBytes << thumbnail << thumbnail;
        QTest::newRow("JPEG frame behind stray bytes, whole") << strayBytes << whole << QSize(2048, 2048);
        // Each scan passes over the picture again: thousands of them are refused from the header.
        QTest::newRow("JPEG of many scans") << TestPictures::jpegWithScanRepeated(jpeg(QSize(1024, 1024), true), 5000)
                                            << thumbnail << QSize();
        QTest::newRow("RGB PNG at the bound") << pngRows(QSize(4096, 4096), PNG_COLOR_TYPE_RGB, 8, false) << whole << QSize(4096, 4096);
        QTest::newRow("RGBA PNG at the bound") << pngRows(QSize(4096, 4096), PNG_COLOR_TYPE_RGBA, 8, false) << whole << QSize(4096, 4096);
        QTest::newRow("grey PNG at the bound") << pngRows(QSize(4096, 4096), PNG_COLOR_TYPE_GRAY, 8, false) << whole << QSize(4096, 4096);
        QTest::newRow("palette PNG at the bound") << palette(QSize(4096, 4096)) << whole << QSize(4096, 4096);
        QTest::newRow("16-bit RGBA PNG at the bound") << pngRows(QSize(4096, 4096), PNG_COLOR_TYPE_RGBA, 16, false) << whole << QSize(4096, 4096);
        // A row at a time, a PNG of any size is reduced within the bound.
        QTest::newRow("grey PNG past the bound") << pngRows(QSize(6000, 6000), PNG_COLOR_TYPE_GRAY, 8, false) << thumbnail << thumbnail;
        QTest::newRow("palette PNG past the bound") << palette(QSize(6000, 6000)) << whole << QSize(4096, 4096);
        QTest::newRow("16-bit RGBA PNG past the bound") << pngRows(QSize(4000, 4000), PNG_COLOR_TYPE_RGBA, 16, false) << thumbnail << thumbnail;
        // Its passes cross the whole picture, which is held at 8 bits a channel before it is reduced.
        QTest::newRow("interlaced PNG at the bound") << pngRows(QSize(4000, 4000), PNG_COLOR_TYPE_RGB, 8, true) << whole << QSize(4000, 4000);
        QTest::newRow("interlaced PNG within it, reduced") << pngRows(QSize(2000, 1000), PNG_COLOR_TYPE_RGB, 8, true) << QSize(100, 100) << QSize(200, 100);
        QTest::newRow("interlaced 16-bit PNG within it, reduced") << pngRows(QSize(3500, 3500), PNG_COLOR_TYPE_RGBA, 16, true) << thumbnail << thumbnail;
        QTest::newRow("interlaced PNG past the bound") << pngRows(QSize(4500, 4500), PNG_COLOR_TYPE_RGB, 8, true) << thumbnail << QSize();
        // Decoded whole, then scaled.
        QTest::newRow("GIF at the bound") << TestPictures::gifOfOneColour(QSize(4000, 4000)) << thumbnail << thumbnail;
        QTest::newRow("GIF past the bound") << TestPictures::gifOfOneColour(QSize(4500, 4500)) << thumbnail << QSize();
        // Its reader keeps the picture it gave: with alpha, premultiplied once the reader is gone.
        QTest::newRow("GIF with a transparent colour at the bound") << TestPictures::gifOfOneColour(QSize(4000, 4000), false, true)
                                                                    << thumbnail << thumbnail;
        // A frame that restores the previous picture keeps a second one of the whole screen.
        QTest::newRow("GIF restoring the previous, at the bound") << TestPictures::gifOfOneColour(QSize(2850, 2850), true) << thumbnail << thumbnail;
        QTest::newRow("GIF restoring the previous, past the bound") << TestPictures::gifOfOneColour(QSize(4096, 4096), true) << thumbnail << QSize();
        // A strip is read whole before its rows are taken from it: here the whole picture.
        QTest::newRow("one-strip TIFF at the bound") << TestPictures::tiffOneStrip(QSize(2850, 2850)) << thumbnail << thumbnail;
        QTest::newRow("one-strip TIFF past the bound") << TestPictures::tiffOneStrip(QSize(4096, 4096)) << thumbnail << QSize();
        QTest::newRow("WebP at the bound") << TestPictures::written(picture(QSize(4000, 4000)), "WEBP") << thumbnail << thumbnail;
        QTest::newRow("WebP with alpha at the bound")
            << TestPictures::written(picture(QSize(4000, 4000), QImage::Format_ARGB32), "WEBP") << thumbnail << thumbnail;
        QTest::newRow("WebP past the bound") << TestPictures::written(picture(QSize(4500, 4500)), "WEBP") << thumbnail << QSize();
        QTest::newRow("lossy WebP with translucent alpha at the bound") << translucentWebp(QSize(3200, 3200)) << thumbnail << thumbnail;
        QTest::newRow("lossy WebP with translucent alpha past the bound") << translucentWebp(QSize(4096, 4096)) << thumbnail << QSize();
        // 8-bit pixels, copied to 32 bits to be scaled.
        QTest::newRow("BMP at the bound") << TestPictures::bmpOfOneColour(QSize(3600, 3600)) << thumbnail << thumbnail;
        QTest::newRow("BMP past the bound") << TestPictures::bmpOfOneColour(QSize(4000, 4000)) << thumbnail << QSize();
        // The photo browser asks for the whole picture, which a pixmap holds in 32 bits: not a second
        // picture made beside the count.
        QTest::newRow("BMP whole at the bound") << TestPictures::bmpOfOneColour(QSize(3600, 3600)) << whole << QSize(3600, 3600);
        QTest::newRow("BMP whole past the bound") << TestPictures::bmpOfOneColour(QSize(4000, 4000)) << whole << QSize();
        QTest::newRow("one-strip TIFF whole at the bound") << TestPictures::tiffOneStrip(QSize(2850, 2850)) << whole << QSize(2850, 2850);
        QTest::newRow("one-strip TIFF whole past the bound") << TestPictures::tiffOneStrip(QSize(4096, 4096)) << whole << QSize();
    }

    void decodingHoldsLittleMoreThanShown()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, shown);
        QFETCH(QSize, decoded);
        QVERIFY(HeapPeak::counting);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.size() < 1024 * 1024);
        if (decoded.isEmpty())
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("not decoded")));
        const long long before = HeapPeak::reset();
        QPixmap pixmap;
        {
            // Moved into the pixmap, as the loader hands it over.
            QImage image = PictureDecoder::decode(bytes, shown);
            QCOMPARE(image.isNull(), decoded.isEmpty());
            if (!image.isNull())
                QCOMPARE(image.size(), decoded);
            pixmap = QPixmap::fromImage(std::move(image));
        }
        const long long peak = HeapPeak::bytesSince(before);
        const long long bound = PictureCost::kMaxDecodeBytes;
        QVERIFY2(peak < (decoded.isEmpty() ? bound / 64 : bound),
                 qPrintable(QStringLiteral("%1 MiB at the highest").arg(double(peak) / (1024 * 1024), 0, 'f', 1)));
    }

    // A decode that can stop part-way (libjpeg between rows and scans, libpng between rows) gives up
    // once its time is over, or once every decode is told to stop at the end of the program; what
    // Qt's readers decode whole runs to its end.
    void aDecodeGivesUpWhenItsTimeIsOver_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("stops");
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const auto rows = [](int y, unsigned char *row) { std::memset(row, y, 300 * 3); };
        QTest::newRow("baseline JPEG") << TestPictures::written(image, "JPEG") << true;
        QTest::newRow("progressive JPEG") << TestPictures::written(image, "JPEG", true) << true;
        QTest::newRow("PNG") << TestPictures::pngByRows(image.size(), PNG_COLOR_TYPE_RGB, 8, false, rows) << true;
        QTest::newRow("interlaced PNG") << TestPictures::pngByRows(image.size(), PNG_COLOR_TYPE_RGB, 8, true, rows) << true;
        QTest::newRow("GIF") << TestPictures::gifOfOneColour(image.size()) << false;
    }

    void aDecodeGivesUpWhenItsTimeIsOver()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, stops);
        const PictureDecoder::Plan plan = PictureDecoder::plan(bytes, QSize(64, 64));
        QVERIFY(!plan.isRefused());
        QVERIFY(!PictureDecoder::decode(bytes, plan, DecodeDeadline::fromNow()).isNull());

        if (stops)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("not decoded: it ran past its time")));
        QCOMPARE(PictureDecoder::decode(bytes, plan, DecodeDeadline::in(-1)).isNull(), stops);

        const DecodeDeadline inTime = DecodeDeadline::fromNow();
        DecodeDeadline::stopAll(true);
        if (stops)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("not decoded: every decode was stopped")));
        const bool stopped = PictureDecoder::decode(bytes, plan, inTime).isNull();
        DecodeDeadline::stopAll(false);
        QCOMPARE(stopped, stops);
    }

    // libjpeg decodes every kind of JPEG into the 32-bit pixels a pixmap holds, reduced by eighths,
    // with the colours Qt's own reader gives: grey and CMYK ones as well.
    void everyKindOfJpegComesOutAsQtReadsIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("shown");
        QImage quarters(240, 160, QImage::Format_RGB32);
        const QList<QColor> colours{QColor(200, 40, 40), QColor(40, 160, 60), QColor(30, 60, 190), QColor(230, 210, 60)};
        for (int y = 0; y < quarters.height(); ++y) {
            for (int x = 0; x < quarters.width(); ++x)
                quarters.setPixelColor(x, y, colours[(y * 2 / quarters.height()) * 2 + x * 2 / quarters.width()]);
        }
        const QByteArray baseline = TestPictures::written(quarters, "JPEG");
        QTest::newRow("baseline") << baseline << QSize();
        QTest::newRow("baseline, reduced") << baseline << QSize(60, 40);
        QTest::newRow("progressive") << TestPictures::written(quarters, "JPEG", true) << QSize();
        QTest::newRow("grey") << TestPictures::written(quarters.convertToFormat(QImage::Format_Grayscale8), "JPEG") << QSize();
        QTest::newRow("grey, reduced") << TestPictures::written(quarters.convertToFormat(QImage::Format_Grayscale8), "JPEG")
                                       << QSize(120, 80);
        QTest::newRow("CMYK") << TestPictures::jpegCmyk(quarters.size(), colours) << QSize();
    }

    void everyKindOfJpegComesOutAsQtReadsIt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, shown);
        const QImage ours = PictureDecoder::decode(bytes, shown);
        QCOMPARE(ours.format(), QImage::Format_RGB32);
        QImage qts = QImage::fromData(bytes);
        QVERIFY(!qts.isNull());
        qts = qts.convertToFormat(QImage::Format_RGB32).scaled(ours.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The middle of each quarter, away from the edges that scaling and the blocks blur.
        for (const QPointF &at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
            const QPoint point(int(at.x() * ours.width()), int(at.y() * ours.height()));
            const QColor mine = ours.pixelColor(point);
            const QColor theirs = qts.pixelColor(point);
            QVERIFY2(qAbs(mine.red() - theirs.red()) <= 6 && qAbs(mine.green() - theirs.green()) <= 6
                         && qAbs(mine.blue() - theirs.blue()) <= 6,
                     qPrintable(mine.name() + QStringLiteral(" against ") + theirs.name()));
        }
    }

    // A picture stored turned, with a tag that says so, is shown the way it was taken, whichever
    // decoder reads it; the size it is shown at turns with it.
    void aTaggedPictureIsShownAsTaken_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("turn");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QColor>("topLeft");
        const int quarter = QImageIOHandler::TransformationRotate90;
        const QColor red(Qt::red);
        const QColor blue(Qt::blue);
        QTest::newRow("JPEG, a quarter turn") << QByteArray("JPEG") << quarter << QSize() << QSize(200, 400) << red;
        QTest::newRow("JPEG, a quarter turn, shown small") << QByteArray("JPEG") << quarter << QSize(50, 100) << QSize(50, 100) << red;
        QTest::newRow("JPEG, mirrored") << QByteArray("JPEG") << int(QImageIOHandler::TransformationMirror) << QSize()
                                        << QSize(400, 200) << blue;
        QTest::newRow("JPEG, three quarters") << QByteArray("JPEG") << int(QImageIOHandler::TransformationRotate270)
                                              << QSize() << QSize(200, 400) << blue;
        QTest::newRow("PNG, a quarter turn, shown small") << QByteArray("PNG") << quarter << QSize(50, 100) << QSize(50, 100) << red;
        QTest::newRow("WebP, a quarter turn, shown small") << QByteArray("WEBP") << quarter << QSize(50, 100) << QSize(50, 100) << red;
    }

    void aTaggedPictureIsShownAsTaken()
    {
        QFETCH(QByteArray, format);
        QFETCH(int, turn);
        QFETCH(QSize, shown);
        QFETCH(QSize, decoded);
        QFETCH(QColor, topLeft);
        // Stored 400 x 200: red on the left half, blue on the right.
        QImage stored(400, 200, QImage::Format_RGB32);
        stored.fill(Qt::blue);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x)
                stored.setPixel(x, y, qRgb(255, 0, 0));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setTransformation(QImageIOHandler::Transformations(turn));
        QVERIFY(writer.write(stored));

        const QImage image = PictureDecoder::decode(bytes, shown);
        QCOMPARE(image.size(), decoded);
        const auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
        };
        QVERIFY2(near(image.pixelColor(4, 4), topLeft), qPrintable(image.pixelColor(4, 4).name()));
        const QColor other = topLeft == QColor(Qt::red) ? QColor(Qt::blue) : QColor(Qt::red);
        QVERIFY2(near(image.pixelColor(image.width() - 5, image.height() - 5), other),
                 qPrintable(image.pixelColor(image.width() - 5, image.height() - 5).name()));
    }

    void unusableRepliesFailAndAreNotKept_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("broken body") << TestPictures::reply(QByteArray("\x89PNG\r\n\x1a\n this is not a picture"));
        QTest::newRow("error page") << FakeReply::httpStatus(404);
        QTest::newRow("empty body") << TestPictures::reply(QByteArray());
        QTest::newRow("truncated png") << TestPictures::reply(TestPictures::png(Qt::green, QSize(64, 64)).left(60));
    }

    void unusableRepliesFailAndAreNotKept()
    {
        QFETCH(FakeReply, reply);
        const QString path = QStringLiteral("bad-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-');
        m_server.setReply(path, reply);
        const QUrl url(m_server.url(path));
        QObject owner;
        Heard heard;
        ImageLoader::load(&owner, url, heard.callback());
        QTRY_COMPARE(heard.calls, 1);
        QVERIFY(heard.pixmap.isNull());
        QVERIFY(!FileCache::instance().has(ImageLoader::cacheKey(url)));
        QVERIFY(ImageLoader::instance().cached(url).isNull());

        // Nothing of the failure is remembered: the next load asks again.
        Heard again;
        ImageLoader::load(&owner, url, again.callback());
        QTRY_COMPARE(again.calls, 1);
        QCOMPARE(m_server.requestCount(path), 2);
    }

    void oneFetchServesEveryWaiterStillThere_data()
    {
        QTest::addColumn<bool>("deleteOwner");
        QTest::newRow("owner deleted") << true;
        QTest::newRow("wait cancelled") << false;
    }

    void oneFetchServesEveryWaiterStillThere()
    {
        QFETCH(bool, deleteOwner);
        const QString path = QStringLiteral("shared-%1.png").arg(deleteOwner);
        m_server.setReply(path, TestPictures::reply(Qt::yellow).delayed(100));
        const QUrl url(m_server.url(path));

        auto *leaving = new QObject;
        QObject staying;
        Heard gone;
        Heard kept;
        ImageLoad *wait = ImageLoader::load(leaving, url, gone.callback());
        QVERIFY(wait);
        ImageLoader::load(&staying, url, kept.callback());
        if (deleteOwner)
            delete leaving;
        else
            wait->cancel();

        QTRY_COMPARE(kept.calls, 1);
        QVERIFY(!kept.pixmap.isNull());
        QCOMPARE(gone.calls, 0);
        QCOMPARE(m_server.requestCount(path), 1);
        if (!deleteOwner)
            delete leaving;
    }

    void lastWaiterLeavingDropsTheFetch()
    {
        m_server.setReply("dropped.png", TestPictures::reply(Qt::cyan).delayed(100));
        const QUrl url(m_server.url("dropped.png"));
        {
            QObject owner;
            ImageLoader::load(&owner, url, [](const QPixmap &) { QFAIL("a gone owner heard its picture"); });
            QTRY_COMPARE(m_server.requestCount("dropped.png"), 1);
        }
        // A new wait starts a fetch of its own instead of joining the dropped one.
        QObject owner;
        Heard heard;
        ImageLoader::load(&owner, url, heard.callback());
        QTRY_COMPARE(heard.calls, 1);
        QVERIFY(!heard.pixmap.isNull());
        QCOMPARE(m_server.requestCount("dropped.png"), 2);
    }

    void prefetchFillsTheCachesWithoutAWaiter()
    {
        m_server.setReply("ahead.png", TestPictures::reply(Qt::magenta).delayed(100));
        const QUrl url(m_server.url("ahead.png"));
        ImageLoader::prefetch(url);
        {
            // A wait that joins and leaves does not end a fetch made ahead.
            QObject owner;
            ImageLoader::load(&owner, url, [](const QPixmap &) { QFAIL("a gone owner heard its picture"); });
        }
        QTRY_VERIFY(!ImageLoader::instance().cached(url).isNull());
        QVERIFY(FileCache::instance().has(ImageLoader::cacheKey(url)));

        ImageLoader::prefetch(url);    // held in memory
        ImageLoader::instance().clearMemoryCache();
        ImageLoader::prefetch(url);    // on disk
        ImageLoader::prefetch(QUrl::fromLocalFile(m_localPicture));
        QCOMPARE(m_server.requestCount("ahead.png"), 1);
        QCOMPARE(m_server.requests().size(), 1);
    }

private:
    TestHome m_home;   // a fresh, empty picture cache for each run
    FakeHttpServer m_server;
    QTemporaryDir m_dir;
    QString m_localPicture = [this] {
        const QString path = m_dir.filePath("local.png");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(TestPictures::png(Qt::red));
        return path;
    }();
};

QTEST_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
