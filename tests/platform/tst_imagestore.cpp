/*
 * Checks ImageStore's named pictures at a device pixel ratio of 2. main sets the scale factor
 * before the application exists, and initTestCase confirms it took effect. The data-driven test
 * reads each picture's name back from its row tag and checks that it exists, its natural size, and
 * the logical size, pixel size and visibility of its pixmap. The other slots check that the cache
 * keeps requested sizes apart, that a file extension is accepted, that unknown names give null and
 * warn only once, that icons work, and that each row of the nav bar background is one colour.
 */
#include "platform/ImageStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

namespace {

// Returns true at the first pixel whose alpha is above zero, so an empty image gives false.
bool hasVisiblePixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

class TestImageStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPicture_data();
    void everyPicture();
    void requestedSizeIsKeptApartInTheCache();
    void fileExtensionIsAccepted();
    void unknownNameGivesNullAndLogsOnce();
    void iconFollowsThePicture();
    void navBarBackgroundStretchesSideways();
};

void TestImageStore::initTestCase()
{
    // main() runs at a scale of 2, so a pixmap that ignores the ratio comes out the wrong size.
    QCOMPARE(qGuiApp->devicePixelRatio(), 2.0);
}

void TestImageStore::everyPicture_data()
{
    QTest::addColumn<QSize>("natural");

    const QSize tab(64, 50);
    // Each name becomes a row tag that everyPicture passes to ImageStore, so it must match the
    // stored name exactly.
    const QList<QPair<const char *, QSize>> pictures = {
        {"navi_bg", {320, 44}},
        {"navi_back", {44, 44}},
        {"navi_list1", {44, 44}},
        {"popup_student", {130, 259}},
        {"popup_checkin", {50, 50}},
        {"popup_note", {50, 50}},
        {"popup_setting", {50, 50}},
        {"default_avatar", {100, 100}},
        {"tabbar_bg", {320, 50}},
        {"tab_classroom", tab},
        {"tab_classroom_sel", tab},
        {"tab_notice", tab},
        {"tab_notice_sel", tab},
        {"tab_public", tab},
        {"tab_public_sel", tab},
        {"tab_message", tab},
        {"tab_message_sel", tab},
        {"tab_me", tab},
        {"tab_me_sel", tab},
        {"tab_badge_bg", {20, 20}},
        {"launch", {320, 568}},
    };
    for (const auto &[name, size] : pictures)
        QTest::newRow(name) << size;
}

void TestImageStore::everyPicture()
{
    QFETCH(QSize, natural);
    // The picture's name is recovered from the data row's tag rather than from a column.
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    QVERIFY(ImageStore::exists(name));
    QCOMPARE(ImageStore::naturalSize(name), natural);

    const QPixmap pixmap = ImageStore::pixmap(name);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), natural);
    // Device pixels are the natural size doubled, so navi_back's 44x44 must come out as 88x88.
    QCOMPARE(pixmap.size(), natural * 2);
    QVERIFY2(hasVisiblePixel(pixmap.toImage()), "the picture renders fully transparent");
}

void TestImageStore::requestedSizeIsKeptApartInTheCache()
{
    const QPixmap natural = ImageStore::pixmap("popup_setting");
    const QPixmap small = ImageStore::pixmap("popup_setting", QSize(25, 25));
    const QPixmap againNatural = ImageStore::pixmap("popup_setting");
    QCOMPARE(natural.deviceIndependentSize().toSize(), QSize(50, 50));
    QCOMPARE(small.deviceIndependentSize().toSize(), QSize(25, 25));
    QCOMPARE(small.size(), QSize(50, 50));
    // A matching cache key shows the natural-size pixmap was not replaced by the 25x25 one made in
    // between.
    QCOMPARE(againNatural.cacheKey(), natural.cacheKey());
}

void TestImageStore::fileExtensionIsAccepted()
{
    QVERIFY(ImageStore::exists("navi_back.png"));
    QCOMPARE(ImageStore::pixmap("navi_back.png").deviceIndependentSize().toSize(), QSize(44, 44));
}

void TestImageStore::unknownNameGivesNullAndLogsOnce()
{
    const QRegularExpression line(QStringLiteral("no picture named.*no_such_picture"));
    QVERIFY(!ImageStore::exists("no_such_picture"));
    QVERIFY(!ImageStore::naturalSize("no_such_picture").isValid());

    // Exactly one warning is expected from the first failed lookup.
    QTest::ignoreMessage(QtWarningMsg, line);
    QVERIFY(ImageStore::pixmap("no_such_picture").isNull());
    // From here on, any warning matching the pattern fails the test, so the repeated and sized
    // lookups of the same unknown name must stay silent.
    QTest::failOnWarning(line);
    QVERIFY(ImageStore::pixmap("no_such_picture").isNull());
    QVERIFY(ImageStore::pixmap("no_such_picture", QSize(10, 10)).isNull());
    QVERIFY(ImageStore::pixmap("").isNull());
}

void TestImageStore::iconFollowsThePicture()
{
    QVERIFY(!ImageStore::icon("navi_list1").isNull());
    QVERIFY(!ImageStore::icon("navi_list1").availableSizes().isEmpty());
    QVERIFY(ImageStore::icon("no_such_icon").isNull());
}

void TestImageStore::navBarBackgroundStretchesSideways()
{
    // The bar stretches its background horizontally, so each row must be one colour end to end.
    const QImage image = ImageStore::pixmap("navi_bg").toImage();
    for (int y = 0; y < image.height(); ++y)
        QCOMPARE(image.pixel(image.width() - 1, y), image.pixel(0, y));
}

int main(int argc, char *argv[])
{
    // Qt reads this variable when the application starts, so it has to be set before
    // QGuiApplication is constructed.
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    TestImageStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_imagestore.moc"
