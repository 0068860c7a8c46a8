/*
 * Checks that PngRowReader decodes PNG bytes and shrinks them to a requested size by averaging the
 * stored pixels that each result pixel covers. Test pictures are built either by saving a QImage
 * through savedAsPng, or row by row through TestPictures::pngByRows, which hands its filler each
 * row index and a buffer to fill. Each test builds a reader on the bytes, may ask size() or
 * isInterlaced() from the header, then calls read(size) once; on failure read gives a null image
 * and errorString() is not empty. The cases cover every stored kind, interlacing, uneven size
 * ratios, and cut or damaged input.
 */
#include "platform/PngRowReader.h"
#include "support/TestPictures.h"

#include <QTest>

#include <cstring>

namespace {

// A picture of two colours in one-pixel squares, so that every 10 x 10 block holds fifty of each.
QImage checkerboard(const QColor &first, const QColor &second, const QSize &size)
{
    // ARGB32 is not premultiplied, so a fully transparent pixel keeps its colour values, and the
    // alpha row below can show whether they leak into the average.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, (x + y) % 2 ? second : first);
    }
    return image;
}

// Encodes the picture as PNG in memory; the QBuffer writes straight into bytes, which is returned
// once the save is done.
QByteArray savedAsPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Allows one step in each channel, so averages that fall on a half, such as 127.5 between black
// and white, pass whether they round up or down.
bool near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 1 && qAbs(actual.green() - expected.green()) <= 1
           && qAbs(actual.blue() - expected.blue()) <= 1 && qAbs(actual.alpha() - expected.alpha()) <= 1;
}

} // namespace

class TestPngRowReader : public QObject
{
    Q_OBJECT

private slots:
    // Each pixel of the result is the average of the pixels it covers, whatever the PNG stores them as.
    void everyKindComesOutAsTheAverage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QColor>("average");
        // Reading 40 x 30 at 4 x 3 gives each result pixel a 10 x 10 block of 50 pixels of each
        // colour: (200+100)/2 = 150, (40+240)/2 = 140 and (0+60)/2 = 30.
        const QSize stored(40, 30);
        const QImage colours = checkerboard(QColor(200, 40, 0), QColor(100, 240, 60), stored);
        const QImage blackAndWhite = checkerboard(Qt::black, Qt::white, stored);
        const QColor grey(128, 128, 128);
        // Each row converts the same checkerboard to another QImage format, so the saved PNG holds
        // it as the kind the row names.
        QTest::newRow("rgb") << savedAsPng(colours.convertToFormat(QImage::Format_RGB32)) << QColor(150, 140, 30);
        QTest::newRow("rgb, 16 bits") << savedAsPng(colours.convertToFormat(QImage::Format_RGBX64)) << QColor(150, 140, 30);
        // The palette picture stores indices 0 and 1 into a two-entry table of the same two
        // colours, so its average is the same 150, 140, 30.
        QImage palette(stored, QImage::Format_Indexed8);
        palette.setColorTable({qRgb(200, 40, 0), qRgb(100, 240, 60)});
        for (int y = 0; y < stored.height(); ++y) {
            for (int x = 0; x < stored.width(); ++x)
                palette.setPixel(x, y, (x + y) % 2);
        }
        QTest::newRow("palette") << savedAsPng(palette) << QColor(150, 140, 30);
        // Black and white average to 127.5 in each channel, which near() accepts as 128.
        QTest::newRow("grey") << savedAsPng(blackAndWhite.convertToFormat(QImage::Format_Grayscale8)) << grey;
        QTest::newRow("grey, 16 bits") << savedAsPng(blackAndWhite.convertToFormat(QImage::Format_Grayscale16)) << grey;
        QTest::newRow("one bit") << savedAsPng(blackAndWhite.convertToFormat(QImage::Format_Mono)) << grey;
        // Half the pixels are transparent green: their colour must not tint the opaque red beside them.
        const QImage halfClear = checkerboard(QColor(0, 255, 0, 0), QColor(255, 0, 0), stored);
        // Weighted by alpha, only the opaque red carries colour, so the colour stays pure red
        // while alpha is (0 + 255) / 2 = 127.5; a plain average of the channels would give about
        // (128, 128, 0).
        const QColor halfRed(255, 0, 0, 128);
        QTest::newRow("rgba") << savedAsPng(halfClear) << halfRed;
        QTest::newRow("rgba, 16 bits") << savedAsPng(halfClear.convertToFormat(QImage::Format_RGBA64)) << halfRed;
        // Its passes cross the whole picture: the average comes once the last is in.
        QTest::newRow("interlaced") << TestPictures::pngByRows(stored, PNG_COLOR_TYPE_RGB, 8, true, [](int y, unsigned char *row) {
            for (int x = 0; x < 40; ++x) {
                const bool second = (x + y) % 2;
                row[3 * x] = second ? 100 : 200;
                row[3 * x + 1] = second ? 240 : 40;
                row[3 * x + 2] = second ? 60 : 0;
            }
        }) << QColor(150, 140, 30);
        QTest::newRow("grey with alpha")
            << TestPictures::pngByRows(stored, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, [](int y, unsigned char *row) {
                   for (int x = 0; x < 40; ++x) {
                       row[2 * x] = 255;
                       row[2 * x + 1] = (x + y) % 2 ? 255 : 0;
                   }
               })
            << QColor(255, 255, 255, 128);
    }

    void everyKindComesOutAsTheAverage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QColor, average);
        PngRowReader reader(bytes);
        // The stored size is known from the header before any read.
        QCOMPARE(reader.size(), QSize(40, 30));
        const QImage image = reader.read(QSize(4, 3));
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(4, 3));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                QVERIFY2(near(pixel, average), qPrintable(QStringLiteral("(%1, %2) is %3 alpha %4")
                                                              .arg(x).arg(y).arg(pixel.name()).arg(pixel.alpha())));
            }
        }
    }

    // At its own size a picture comes out pixel for pixel at 8 bits a channel, its alpha as stored,
    // whether it is stored in rows or in passes.
    void aPictureAtItsOwnSizeComesOutAsStored_data()
    {
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<int>("bitDepth");
        QTest::newRow("8 bits") << false << 8;
        QTest::newRow("16 bits") << false << 16;
        QTest::newRow("interlaced") << true << 8;
        QTest::newRow("interlaced, 16 bits") << true << 16;
    }

    void aPictureAtItsOwnSizeComesOutAsStored()
    {
        QFETCH(bool, interlaced);
        QFETCH(int, bitDepth);
        const QSize size(13, 7);
        // Channels stay in range for 13 x 7: red up to 12 x 19 = 228, green up to 6 x 37 = 222,
        // blue down to 255 - 84 = 171, and alpha alternates 255 and 128 so a lossy alpha path
        // would show.
        const auto colour = [](int x, int y) { return QColor(x * 19, y * 37, 255 - x * 7, (x + y) % 2 ? 255 : 128); };
        const int sampleBytes = bitDepth / 8;
        const QByteArray bytes = TestPictures::pngByRows(size, PNG_COLOR_TYPE_RGBA, bitDepth, interlaced,
                                                         [&](int y, unsigned char *row) {
            for (int x = 0; x < size.width(); ++x) {
                const QColor c = colour(x, y);
                const int samples[] = {c.red(), c.green(), c.blue(), c.alpha()};
                for (int s = 0; s < 4; ++s)
                    std::memset(row + (4 * x + s) * sampleBytes, samples[s], size_t(sampleBytes));
            }
        });
        PngRowReader reader(bytes);
        // isInterlaced() reports the header, so each row is known to have taken the path it names.
        QCOMPARE(reader.isInterlaced(), interlaced);
        const QImage image = reader.read(size);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Exact equality with no tolerance: at its own size nothing may be averaged or
                // rounded.
                if (image.pixelColor(x, y) != colour(x, y))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3 alpha %4").arg(x).arg(y)
                                         .arg(image.pixelColor(x, y).name()).arg(image.pixelColor(x, y).alpha())));
            }
        }
    }

    // However the sizes divide, every pixel of the result is made of whole stored rows and columns:
    // a picture of one colour stays that colour everywhere.
    void everyPixelIsFilledAtAnyRatio_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("reduced");
        // 200 rows into 128 gives blocks of one or two rows; 999 columns into 10 gives blocks of
        // 99 or 100 whole columns.
        QTest::newRow("avatar as a thumbnail") << QSize(200, 200) << QSize(128, 128);
        QTest::newRow("wide to a few") << QSize(999, 7) << QSize(10, 3);
        QTest::newRow("tall to a column") << QSize(7, 1001) << QSize(1, 100);
        QTest::newRow("to one pixel") << QSize(333, 97) << QSize(1, 1);
        // 65 rows into 64: one result row must take two stored rows and every other row one.
        QTest::newRow("one row less") << QSize(64, 65) << QSize(64, 64);
    }

    void everyPixelIsFilledAtAnyRatio()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, reduced);
        // With one colour everywhere, a result pixel comes out exactly that colour only if it is
        // filled and its sum is divided by the number of stored pixels that went into it.
        const QColor colour(40, 150, 90);
        PngRowReader reader(TestPictures::encoded(colour, stored, "PNG"));
        const QImage image = reader.read(reduced);
        QCOMPARE(image.size(), reduced);
        for (int y = 0; y < reduced.height(); ++y) {
            for (int x = 0; x < reduced.width(); ++x) {
                if (image.pixelColor(x, y) != colour)
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(image.pixelColor(x, y).name())));
            }
        }
    }

    // Where the stored picture does not divide evenly, every stored pixel still counts in exactly one
    // pixel of the result: an edge on a block's border stays sharp.
    void unevenBlocksShareNoPixel()
    {
        // A black 3 x 2 corner in a 7 x 5 picture read at 2 x 2 comes out pure black at (0, 0) and
        // pure white elsewhere only if the first block is exactly columns 0 to 2 and rows 0 to 1,
        // that is 3 then 4 columns and 2 then 3 rows.
        QImage stored(7, 5, QImage::Format_Grayscale8);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x)
                stored.setPixel(x, y, x < 3 && y < 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
        PngRowReader reader(savedAsPng(stored));
        const QImage image = reader.read(QSize(2, 2));
        QCOMPARE(image.size(), QSize(2, 2));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(image.pixelColor(1, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(0, 1), QColor(Qt::white));
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));
    }

    void unreadablePicturesFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("headerRead");
        // Fills each 64-pixel RGB row, 3 x 64 bytes, with values that vary by column and by row.
        const auto noise = [](int y, unsigned char *row) {
            for (int x = 0; x < 3 * 64; ++x)
                row[x] = (unsigned char)(x * 7 + y * 13);
        };
        const QByteArray whole = TestPictures::pngByRows(QSize(64, 64), PNG_COLOR_TYPE_RGB, 8, false, noise);
        QByteArray damaged = whole;
        // Flips alternate bits of the middle byte, which lies well past the header.
        damaged[whole.size() / 2] = char(damaged[whole.size() / 2] ^ 0x55);
        // Keeping two thirds cuts the file inside the pixel data after the header, so size() is
        // still valid.
        QTest::newRow("ends in the pixels") << whole.left(whole.size() * 2 / 3) << true;
        QTest::newRow("damaged pixels") << damaged << true;
        const QByteArray interlaced = TestPictures::pngByRows(QSize(64, 64), PNG_COLOR_TYPE_RGB, 8, true, noise);
        // An interlaced file cut the same way must fail too, although its earlier passes already
        // cross the whole picture.
        QTest::newRow("interlaced, ends in the pixels") << interlaced.left(interlaced.size() * 2 / 3) << true;
        // A PNG's 8-byte signature and its IHDR chunk take 33 bytes, so 20 bytes end before the
        // size is known.
        QTest::newRow("ends in the header") << whole.left(20) << false;
        QTest::newRow("not a PNG") << QByteArray("GIF89a, or anything else at all") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void unreadablePicturesFail()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, headerRead);
        PngRowReader reader(bytes);
        // headerRead tells whether size() is valid: true where only the pixels are bad.
        QCOMPARE(reader.size().isValid(), headerRead);
        // Whatever the damage, read gives a null image and a reason.
        QVERIFY(reader.read(QSize(8, 8)).isNull());
        QVERIFY(!reader.errorString().isEmpty());
    }
};

QTEST_MAIN(TestPngRowReader)
#include "tst_pngrowreader.moc"
