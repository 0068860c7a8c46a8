#include "platform/PictureCost.h"
#include "support/TestPictures.h"

#include <QTest>

#include <optional>

namespace {

struct Sampling
{
    int across;
    int down;
};

// The start of a JPEG as far as its first scan: the frame header of kind marker (0xC0 baseline,
// 0xC2 progressive, ...) with one component of each sampling, then a scan of inFirstScan of them.
QByteArray jpegStart(uchar marker, const QSize &size, const QList<Sampling> &components, int inFirstScan,
                     int precision = 8, const QByteArray &before = {})
{
    const auto word = [](int value) { return QByteArray(1, char(value >> 8)) + char(value & 0xff); };
    QByteArray bytes("\xFF\xD8", 2);
    bytes += before;
    QByteArray frame(1, char(precision));
    frame += word(size.height()) + word(size.width());
    frame += char(components.size());
    for (int c = 0; c < components.size(); ++c)
        frame += QByteArray(1, char(c + 1)) + char(components[c].across << 4 | components[c].down) + char(0);
    bytes += QByteArray(1, char(0xFF)) + char(marker) + word(frame.size() + 2) + frame;
    QByteArray scan(1, char(inFirstScan));
    for (int c = 0; c < inFirstScan; ++c)
        scan += QByteArray(1, char(c + 1)) + char(0);
    scan += QByteArray("\x00\x3F\x00", 3);
    bytes += QByteArray("\xFF\xDA", 2) + word(scan.size() + 2) + scan;
    return bytes + QByteArray(64, '\x55');
}

const QList<Sampling> kHalved{{2, 2}, {1, 1}, {1, 1}};   // colour at half the resolution each way
const QList<Sampling> kFull{{1, 1}, {1, 1}, {1, 1}};

// The start of a PNG as far as its header chunk.
QByteArray pngStart(const QSize &size, bool interlaced)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const int side : {size.width(), size.height()}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((side >> shift) & 0xff);
    }
    bytes += QByteArray("\x08\x02\x00\x00", 4) + char(interlaced ? 1 : 0);
    return bytes + QByteArray(4, '\0');
}

// The start of a GIF as far as its first frame's header: a screen, a two-colour table, the graphic
// control that says how the frame goes (restored: put back what it covered), and the frame, at at.
QByteArray gifStart(const QSize &screen, const QSize &frame, bool restored, const QPoint &at = QPoint())
{
    const auto word = [](int value) { return QByteArray(1, char(value & 0xff)) + char(value >> 8); };
    QByteArray bytes("GIF89a");
    bytes += word(screen.width()) + word(screen.height()) + QByteArray("\x80\x00\x00\x30\x90\xA0\x00\x00\x00", 9);
    bytes += QByteArray("\x21\xF9\x04", 3) + char(restored ? 0x0C : 0x04) + QByteArray(4, '\0');
    bytes += ',' + word(at.x()) + word(at.y()) + word(frame.width()) + word(frame.height()) + QByteArray("\x00\x02", 2);
    return bytes;
}

// The start of a WebP: the container, then the first chunk, which names the kind; an extended one
// says in its flags whether there is alpha (0x10) or frames (0x02).
QByteArray webpStart(const char *chunk, uchar flags = 0)
{
    return QByteArray("RIFF\0\0\0\0WEBP", 12) + chunk + QByteArray("\x0A\0\0\0", 4) + char(flags) + QByteArray(9, '\0');
}

} // namespace

class TestPictureCost : public QObject
{
    Q_OBJECT

private slots:
    // What libjpeg will hold is read from the frame header and the first scan's header, whatever
    // comes before them; anything it would not decode as read is told apart.
    void aJpegFrameIsReadAsLibjpegReadsIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<bool>("multiScan");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<qint64>("coefficientBytes");   // -1: no frame
        QTest::addColumn<int>("scans");
        const QSize huge(8192, 8192);
        // 1024 x 1024 blocks of brightness and 512 x 512 of each colour, 128 bytes a block.
        const qint64 hugeHalved = (1024LL * 1024 + 2 * 512 * 512) * 128;
        QTest::newRow("baseline") << jpegStart(0xC0, huge, kHalved, 3) << huge << false << false << true << hugeHalved << 1;
        QTest::newRow("progressive") << jpegStart(0xC2, huge, kHalved, 3) << huge << true << true << true << hugeHalved << 1;
        QTest::newRow("progressive, arithmetic") << jpegStart(0xCA, huge, kHalved, 1) << huge << true << true << true << hugeHalved << 1;
        QTest::newRow("sequential, a component a scan") << jpegStart(0xC0, huge, kHalved, 1) << huge << false << true << true << hugeHalved << 1;
        // 13 x 13 blocks of each.
        QTest::newRow("full colour, sides off the blocks")
            << jpegStart(0xC1, QSize(100, 100), kFull, 3) << QSize(100, 100) << false << false << true << 13 * 13 * 3 * 128LL << 1;
        // Brightness 5 x 3 blocks, rounded up to whole pairs: 6 x 4; each colour 3 x 2.
        QTest::newRow("halved colour, odd sides")
            << jpegStart(0xC2, QSize(33, 17), kHalved, 3) << QSize(33, 17) << true << true << true << (24 + 2 * 6) * 128LL << 1;
        QTest::newRow("grey") << jpegStart(0xC0, QSize(16, 16), {{1, 1}}, 1) << QSize(16, 16) << false << false << true << 4 * 128LL << 1;
        QTest::newRow("after other segments and fill bytes")
            << jpegStart(0xC2, huge, kHalved, 3, 8, QByteArray("\xFF\xE1\x00\x06" "Exif" "\xFF\xFF\xFF", 11)) << huge << true
            << true << true << hugeHalved << 1;
        QTest::newRow("12-bit samples") << jpegStart(0xC0, huge, kHalved, 3, 12) << huge << false << false << false << hugeHalved << 1;
        QTest::newRow("lossless") << jpegStart(0xC3, huge, kHalved, 3) << huge << false << false << false << hugeHalved << 1;
        QTest::newRow("height given after the scan") << jpegStart(0xC0, QSize(64, 0), kFull, 3) << QSize(64, 0) << false
                                                     << false << false << 0LL << 1;

        const QByteArray whole = jpegStart(0xC2, huge, kHalved, 3);
        // libjpeg passes over stray bytes between segments, a marker of 0 among them.
        QByteArray stray = whole;
        stray.insert(stray.indexOf("\xFF\xDA"), QByteArray("\xFF\x00\x12\xFF\x00", 5));
        QTest::newRow("stray bytes after the frame") << stray << huge << true << true << true << hugeHalved << 1;
        // Every scan up to the end of the picture is counted, through its data and restarts; what
        // follows the end is not.
        const QByteArray scan = whole.mid(whole.indexOf("\xFF\xDA"), 14) + QByteArray("\x12\xFF\x00\x34\xFF\xD3\x56", 7);
        const QByteArray threeScans = whole + QByteArray("\xFF\xC4\x00\x03\x00", 5) + scan + scan + QByteArray("\xFF\xD9", 2) + scan;
        QTest::newRow("three scans") << threeScans << huge << true << true << true << hugeHalved << 3;
        QByteArray twoFrames = whole;
        twoFrames.insert(2, whole.mid(2, whole.indexOf("\xFF\xDA") - 2));
        QByteArray samplingZero = jpegStart(0xC0, huge, {{0, 1}}, 1);
        const auto none = [](const char *name, const QByteArray &bytes) {
            QTest::newRow(name) << bytes << QSize() << false << false << false << -1LL << 0;
        };
        none("ends in the frame header", whole.left(12));
        none("ends before the scan", whole.left(whole.indexOf("\xFF\xDA") + 3));
        none("a segment longer than the bytes", QByteArray("\xFF\xD8\xFF\xE0\x7F\xFF\x00", 7));
        none("a scan before any frame", jpegStart(0xC4, huge, kHalved, 3));
        none("the end before a scan", QByteArray("\xFF\xD8\xFF\xD9", 4) + whole.mid(2));
        none("two frame headers", twoFrames);
        none("a sampling factor of 0", samplingZero);
        none("not a JPEG", TestPictures::png(Qt::red));
        none("a marker libjpeg does not know before the frame", QByteArray("\xFF\xD8\xFF\xF0\x00\x04\x00\x00", 8) + whole.mid(2));
        none("empty", QByteArray());
    }

    void aJpegFrameIsReadAsLibjpegReadsIt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(bool, progressive);
        QFETCH(bool, multiScan);
        QFETCH(bool, supported);
        QFETCH(qint64, coefficientBytes);
        QFETCH(int, scans);
        const std::optional<PictureCost::JpegFrame> frame = PictureCost::jpegFrame(bytes);
        QCOMPARE(frame.has_value(), coefficientBytes >= 0);
        if (!frame)
            return;
        QCOMPARE(frame->size, size);
        QCOMPARE(frame->progressive, progressive);
        QCOMPARE(frame->multiScan, multiScan);
        QCOMPARE(frame->supported, supported);
        QCOMPARE(frame->coefficientBytes, coefficientBytes);
        QCOMPARE(frame->scans, scans);
    }

    // The frame is found in what Qt's writer makes, baseline and progressive alike.
    void writtenJpegsAreRead()
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        for (const bool progressive : {false, true}) {
            const auto frame = PictureCost::jpegFrame(TestPictures::written(image, "JPEG", progressive));
            QVERIFY(frame);
            QCOMPARE(frame->size, image.size());
            QCOMPARE(frame->progressive, progressive);
            QCOMPARE(frame->multiScan, progressive);
            QVERIFY(frame->supported);
            QVERIFY(frame->coefficientBytes >= 640LL * 480 * 2);
            QVERIFY(frame->scans >= (progressive ? 6 : 1) && frame->scans <= 12);
        }
    }

    // The size each kind of decode is asked for: what was wanted, less, or nothing.
    void eachDecodeIsHeldToTheBound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("decodedFormat");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("size");   // empty: refused
        const int notSaid = QImage::Format_Invalid;
        const int rgb = QImage::Format_RGB32;
        const QSize small(128, 128);
        const QSize most(4096, 4096);
        const QSize huge(16384, 16384);
        QTest::newRow("baseline JPEG, small") << jpegStart(0xC0, huge, kHalved, 3) << QByteArray("jpeg") << huge << rgb << small << small;
        // Reduced by two eighths: no more than the most pixels, and no second copy to scale.
        QTest::newRow("baseline JPEG, whole") << jpegStart(0xC0, huge, kHalved, 3) << QByteArray("jpeg") << huge << rgb << most << most;
        QTest::newRow("progressive JPEG") << jpegStart(0xC2, huge, kHalved, 3) << QByteArray("jpeg") << huge << rgb << small << QSize();
        // Its coefficients and an eighth fit; its eighths from three on, with a scaled copy, do not.
        QTest::newRow("progressive JPEG, whole") << jpegStart(0xC2, QSize(4000, 4000), kHalved, 3) << QByteArray("jpeg")
                                                 << QSize(4000, 4000) << rgb << QSize(4000, 4000) << QSize(2000, 2000);
        // Sampling no libjpeg decodes: only the stored picture's size counts.
        QTest::newRow("12-bit JPEG") << jpegStart(0xC0, QSize(5000, 5000), kHalved, 3, 12) << QByteArray("jpeg")
                                     << QSize(5000, 5000) << rgb << small << QSize();
        QTest::newRow("PNG by rows") << pngStart(huge, false) << QByteArray("png") << huge << notSaid << most << most;
        QTest::newRow("interlaced PNG, whole") << pngStart(QSize(4000, 4000), true) << QByteArray("png") << QSize(4000, 4000)
                                               << notSaid << QSize(4000, 4000) << QSize(4000, 4000);
        // Held whole, what is left of the bound goes to the result.
        QTest::newRow("interlaced PNG, a little smaller") << pngStart(QSize(4000, 4000), true) << QByteArray("png")
                                                          << QSize(4000, 4000) << notSaid << QSize(3999, 3999) << QSize(1510, 1511);
        QTest::newRow("interlaced PNG past the bound") << pngStart(QSize(4500, 4500), true) << QByteArray("png")
                                                       << QSize(4500, 4500) << notSaid << small << QSize();
        const QSize gif(4000, 4000);
        QTest::newRow("GIF") << gifStart(gif, gif, false) << QByteArray("gif") << gif << notSaid << small << small;
        QTest::newRow("GIF past the bound") << gifStart(QSize(4500, 4500), QSize(4500, 4500), false) << QByteArray("gif")
                                            << QSize(4500, 4500) << notSaid << small << QSize();
        // Its reader keeps a second picture of the screen to put back.
        QTest::newRow("GIF restoring the previous") << gifStart(gif, gif, true) << QByteArray("gif") << gif << notSaid << small
                                                    << QSize();
        QTest::newRow("GIF restoring the previous, smaller") << gifStart(QSize(2800, 2800), QSize(2800, 2800), true)
                                                             << QByteArray("gif") << QSize(2800, 2800) << notSaid << small << small;
        // The picture is the screen, whatever size its reader says.
        QTest::newRow("GIF of a small frame on a huge screen") << gifStart(QSize(4500, 4500), QSize(16, 16), false)
                                                              << QByteArray("gif") << QSize(16, 16) << notSaid << small << QSize();
        QTest::newRow("GIF of a screen of no size") << gifStart(QSize(0, 0), QSize(4500, 4500), false) << QByteArray("gif")
                                                    << QSize(4500, 4500) << notSaid << small << QSize();
        QTest::newRow("GIF of a screen of no height, its frame far down") << gifStart(QSize(3072, 0), QSize(100, 378), false, QPoint(0, 6698))
                                                                         << QByteArray("gif") << QSize(3072, 0) << notSaid << small << QSize();
        QTest::newRow("GIF with no frame") << QByteArray("GIF89a") << QByteArray("gif") << QSize(16, 16) << notSaid << small
                                           << QSize();
        // A strip may hold the whole picture as stored, beside the picture it is read into.
        QTest::newRow("TIFF") << QByteArray("II*\0") << QByteArray("tiff") << QSize(2800, 2800) << rgb << small << small;
        QTest::newRow("TIFF past the bound") << QByteArray("II*\0") << QByteArray("tiff") << QSize(3200, 3200) << rgb << small
                                             << QSize();
        // libwebp's own rows and planes, by kind.
        QTest::newRow("lossy WebP") << webpStart("VP8 ") << QByteArray("webp") << QSize(4000, 4000) << notSaid << small << small;
        QTest::newRow("lossless WebP") << webpStart("VP8L") << QByteArray("webp") << QSize(3800, 3800) << notSaid << small << small;
        QTest::newRow("WebP with alpha") << webpStart("VP8X", 0x10) << QByteArray("webp") << QSize(3200, 3200) << notSaid
                                         << small << small;
        QTest::newRow("WebP with alpha past the bound") << webpStart("VP8X", 0x10) << QByteArray("webp") << QSize(4000, 4000)
                                                        << notSaid << small << QSize();
        QTest::newRow("animated WebP") << webpStart("VP8X", 0x02) << QByteArray("webp") << QSize(3200, 3200) << notSaid
                                       << small << QSize();
        // The JPEG libjpeg will decode, or none.
        const QByteArray progressive = jpegStart(0xC2, QSize(2000, 2000), kHalved, 3);
        const QByteArray scan = progressive.mid(progressive.indexOf("\xFF\xDA"), 14);
        QTest::newRow("JPEG of a hundred scans") << progressive + scan.repeated(99) << QByteArray("jpeg") << QSize(2000, 2000)
                                                 << rgb << small << small;
        QTest::newRow("JPEG of more scans") << progressive + scan.repeated(100) << QByteArray("jpeg") << QSize(2000, 2000)
                                            << rgb << small << QSize();
        QTest::newRow("JPEG whose frame is not found") << QByteArray("\xFF\xD8\xFF\xD9", 4) + progressive.mid(2)
                                                       << QByteArray("jpeg") << QSize(2000, 2000) << rgb << small << QSize();
        QTest::newRow("JPEG whose frame is not the one its reader read") << progressive << QByteArray("jpeg") << QSize(16, 16)
                                                                         << rgb << small << QSize();
        // 8-bit pixels copied to 32 bits to be scaled: five bytes a pixel.
        QTest::newRow("palette BMP") << QByteArray("BM") << QByteArray("bmp") << QSize(3600, 3600)
                                     << int(QImage::Format_Indexed8) << small << small;
        QTest::newRow("palette BMP past the bound") << QByteArray("BM") << QByteArray("bmp") << QSize(4000, 4000)
                                                   << int(QImage::Format_Indexed8) << small << QSize();
        // Whole, its 8-bit pixels are still copied to 32 bits, for the pixmap that shows them.
        QTest::newRow("palette BMP whole") << QByteArray("BM") << QByteArray("bmp") << QSize(3600, 3600)
                                           << int(QImage::Format_Indexed8) << QSize(3600, 3600) << QSize(3600, 3600);
        QTest::newRow("palette BMP whole past the bound") << QByteArray("BM") << QByteArray("bmp") << QSize(4000, 4000)
                                                         << int(QImage::Format_Indexed8) << QSize(4000, 4000) << QSize();
        // Pixels of any width, copied to be scaled: held to what the widest would cost.
        QTest::newRow("a format that says nothing") << QByteArray("?") << QByteArray("tga") << QSize(1900, 1900) << notSaid
                                                    << small << small;
        QTest::newRow("a format that says nothing, larger") << QByteArray("?") << QByteArray("tga") << QSize(2000, 2000)
                                                            << notSaid << small << QSize();
        QTest::newRow("drawing") << QByteArray("<svg/>") << QByteArray("svg") << huge << notSaid << most << most;
    }

    void eachDecodeIsHeldToTheBound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(QSize, stored);
        QFETCH(int, decodedFormat);
        QFETCH(QSize, wanted);
        QFETCH(QSize, size);
        const PictureCost cost = PictureCost::of(bytes, format, stored, QImage::Format(decodedFormat), false);
        QCOMPARE(cost.sizeWithin(wanted), size);
        if (!size.isEmpty())
            QVERIFY(cost.peak(size) <= PictureCost::kMaxDecodeBytes);
        else
            QVERIFY(cost.peak(QSize(1, 1)) > PictureCost::kMaxDecodeBytes);
    }

    // A quarter turn is a copy of the result: the bound leaves room for it.
    void aTurnedPictureCountsItsCopy()
    {
        const QByteArray bytes = pngStart(QSize(8000, 8000), false);
        const PictureCost straight = PictureCost::of(bytes, "png", QSize(8000, 8000), QImage::Format_Invalid, false);
        const PictureCost turned = PictureCost::of(bytes, "png", QSize(8000, 8000), QImage::Format_Invalid, true);
        const QSize most(4096, 4096);
        QCOMPARE(straight.sizeWithin(most), most);
        const QSize size = turned.sizeWithin(most);
        QVERIFY(size.width() < 4096 && size.width() > 2800);
        QCOMPARE(size.width(), size.height());
        QVERIFY(turned.peak(size) <= PictureCost::kMaxDecodeBytes);
    }
};

QTEST_MAIN(TestPictureCost)
#include "tst_picturecost.moc"
