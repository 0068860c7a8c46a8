// The picture fuzz target's seeds and past failures, run through the target's own entry without
// libFuzzer, so that every build checks them, the heap each decode takes included. Setting
// KELVARO_WRITE_FUZZ_SEEDS writes the seeds anew.
#include "PictureFuzzEntries.h"

#include "support/TestHome.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTest>

namespace {

QString pictureCorpus()
{
    return QStringLiteral(KELVARO_FUZZ_CORPUS "/decodepicture");
}

QImage cyan(const QSize &size, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(QColor(0x30, 0x90, 0xA0, format == QImage::Format_ARGB32 ? 0x80 : 0xFF));
    return image;
}

// Small pictures of each kind the decoder tells apart, and the hostile ones its bounds are for, each
// after the byte that says the size it is shown at (0: not known).
QList<QPair<QString, QByteArray>> pictureSeeds()
{
    const char whole = 0;
    const char thumbnail = 64;
    const QByteArray progressive = TestPictures::written(cyan(QSize(64, 48)), "JPEG", true);
    return {
            {"seed-jpeg", whole + TestPictures::written(cyan(QSize(40, 30)), "JPEG")},
            {"seed-jpeg-progressive", thumbnail + progressive},
            {"seed-jpeg-scans", thumbnail + TestPictures::jpegWithScanRepeated(progressive, 300)},
            {"seed-jpeg-stray", thumbnail + TestPictures::jpegWithStrayBytes(TestPictures::jpegClaiming(progressive, QSize(4096, 4096)))},
            {"seed-png", whole + TestPictures::written(cyan(QSize(40, 30), QImage::Format_ARGB32), "PNG")},
            {"seed-png-interlaced", thumbnail + TestPictures::pngByRows(QSize(100, 60), 2, 8, true, [](int y, unsigned char *row) {
                 std::fill(row, row + 300, (unsigned char)(y * 3));
             })},
            {"seed-gif-restore", thumbnail + TestPictures::gifOfOneColour(QSize(300, 200), true)},
            {"seed-tiff-strip", whole + TestPictures::tiffOneStrip(QSize(120, 80))},
            {"seed-webp-lossy", thumbnail + TestPictures::written(cyan(QSize(64, 64)), "WEBP")},
            {"seed-webp-alpha", thumbnail + TestPictures::written(cyan(QSize(64, 64), QImage::Format_ARGB32), "WEBP")},
            {"seed-bmp", whole + TestPictures::bmpOfOneColour(QSize(90, 60))},
    };
}

} // namespace

class TestPictureFuzzReplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replay_data();
    void replay();

private:
    TestHome m_home;
};

void TestPictureFuzzReplay::initTestCase()
{
    QVERIFY(m_home.isValid());
    PictureFuzz::loadReaders();
    if (!qEnvironmentVariableIsSet("KELVARO_WRITE_FUZZ_SEEDS"))
        return;
    QDir().mkpath(pictureCorpus());
    for (const auto &[name, bytes] : pictureSeeds()) {
        QFile file(pictureCorpus() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

void TestPictureFuzzReplay::replay_data()
{
    QTest::addColumn<QByteArray>("input");

    for (const auto &[name, bytes] : pictureSeeds())
        QTest::addRow("made %s", qPrintable(name)) << bytes;
    const QDir folder(pictureCorpus());
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(folder.path()));
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::addRow("%s", qPrintable(name)) << file.readAll();
    }
}

void TestPictureFuzzReplay::replay()
{
    QFETCH(QByteArray, input);
    // The decoder's refusals say why in the log; what matters here is that nothing breaks.
    QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.net.info=false"));
    QVERIFY(PictureFuzz::decodePicture(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size())));
}

QTEST_GUILESS_MAIN(TestPictureFuzzReplay)
#include "tst_picturefuzzreplay.moc"
