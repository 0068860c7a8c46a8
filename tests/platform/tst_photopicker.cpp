/*
 * Tests PhotoPicker and PhotoCropView inside a PhoneWindow whose Screen serves as the presenter
 * for picks. Each pick is answered asynchronously through its picked or cancelled callback, and
 * scriptNextPick supplies the next answer, a null image answering as a cancel; cleanup clears any
 * script left unused and destroys the window with every Screen on it. The helper
 * pickedLaterArrives orders a fresh scripted pick and waits for it, which lets a test show that an
 * earlier answer was never delivered.
 */
#include "platform/PhotoCropView.h"
#include "platform/PhotoPicker.h"
#include "platform/QtTranslation.h"
#include "platform/Screen.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"

#include <QCameraDevice>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

class TestPhotoPicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The Chinese labels are the wider ones.
        QVERIFY(QtTranslation::install());
    }

    void init()
    {
        m_window = std::make_unique<PhoneWindow>();
        m_screen = new Screen(m_window.get());
        m_screen->setGeometry(m_window->rect());
        m_screen->show();
        // Results live on the test object, so each test starts from none.
        m_picked = QImage();
        m_cancelled = 0;
    }

    void cleanup()
    {
        PhotoPicker::clearScript();
        m_window.reset();
    }

    void scriptedPickArrivesLaterAndUnchanged()
    {
        QImage picture(1280, 960, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        PhotoPicker::scriptNextPick(picture);
        // pick returns whether the source could be used; the image itself comes later through the
        // callback.
        QVERIFY(pick(PhotoPicker::Source::PhotoLibrary));
        QVERIFY(m_picked.isNull());   // never before the call returns
        QTRY_COMPARE(m_picked.size(), QSize(1280, 960));
        QCOMPARE(m_picked, picture);

        // The script is used once: the next scripted null stands for a cancel.
        PhotoPicker::scriptNextPick(QImage());
        QVERIFY(pick(PhotoPicker::Source::Camera));
        QTRY_COMPARE(m_cancelled, 1);
    }

    void nothingArrivesWhenTheScreenIsGone()
    {
        PhotoPicker::scriptNextPick(QImage(10, 10, QImage::Format_RGB32));
        QVERIFY(pick(PhotoPicker::Source::PhotoLibrary));
        // The first pick's presenter is destroyed before its answer is delivered; m_screen, a
        // QPointer, becomes null.
        delete m_screen;
        auto *stays = new Screen(m_window.get());
        QVERIFY(pickedLaterArrives(stays));
        // By the time the later pick has arrived the first would have too, so a null m_picked
        // shows it was dropped.
        QVERIFY(m_picked.isNull());
    }

    void noCameraShowsATipAndOpensNothing()
    {
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("this machine has a camera");
        QVERIFY(!PhotoPicker::isSourceAvailable(PhotoPicker::Source::Camera));
        QVERIFY(!pick(PhotoPicker::Source::Camera));
        QCOMPARE(TipsCenter::instance().currentText(), PhotoPicker::kNoCameraTip);
        // No pick was left pending: a later one arrives, and neither callback of the refused pick
        // ran.
        QVERIFY(pickedLaterArrives(m_screen));
        QCOMPARE(m_cancelled, 0);
        QVERIFY(m_picked.isNull());
    }

    void albumDialogFitsTheWindowWithNoNameTyped_data()
    {
        QTest::addColumn<bool>("hasPicturesFolder");
        QTest::newRow("pictures folder") << true;
        QTest::newRow("no pictures folder") << false;
    }

    void albumDialogFitsTheWindowWithNoNameTyped()
    {
        QFETCH(bool, hasPicturesFolder);
        const QString pictures = QDir(m_home.path()).filePath(QStringLiteral("Pictures"));
        if (hasPicturesFolder)
            QVERIFY(QDir().mkpath(pictures));
        else
            QVERIFY(QDir(pictures).removeRecursively());

        QVERIFY(pick(PhotoPicker::Source::PhotoLibrary));
        QPointer<QFileDialog> dialog = m_window->findChild<QFileDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // A non-native dialog is a widget child of the window, which is what lets findChild reach
        // it and its size be checked.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY2(dialog->width() <= m_window->width(), qPrintable(QString::number(dialog->width())));
        QVERIFY(dialog->height() <= m_window->height());
        QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                 QDir(hasPicturesFolder ? pictures : m_home.path()).canonicalPath());
        const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QString());

        dialog->reject();
        QTRY_COMPARE(m_cancelled, 1);
        // The QPointer turns null once the rejected dialog is deleted.
        QTRY_VERIFY(!dialog);
    }

    void cropFrameStaysSquareAndInside()
    {
        QImage picture(400, 200, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixelColor(399, 199, Qt::red);
        PhotoCropView crop(picture);
        crop.resize(320, 568);
        // The largest square fitting 400 × 200 has side 200, centred at x = (400 - 200) / 2 = 100.
        QCOMPARE(crop.cropRect(), QRect(100, 0, 200, 200));   // the centred square

        crop.setCropRect(QRect(350, 150, 120, 80));
        // 120 × 80 becomes an 80 square, then is pushed inside: x to 400 - 80 = 320, y to 200 - 80
        // = 120.
        QCOMPARE(crop.cropRect(), QRect(320, 120, 80, 80));
        QTest::keyClick(&crop, Qt::Key_Plus);
        QCOMPARE(crop.cropRect().size(), QSize(88, 88));
        // Grown from the image's bottom-right corner, the frame keeps that corner and extends up
        // and left.
        QCOMPARE(crop.cropRect().bottomRight(), QPoint(399, 199));

        QSignalSpy chosen(&crop, &PhotoCropView::chosen);
        QTest::keyClick(&crop, Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        const QImage part = chosen.first().first().value<QImage>();
        QCOMPARE(part.size(), QSize(88, 88));
        // The crop's last pixel is the red one set at (399, 199).
        QCOMPARE(part.pixelColor(87, 87), QColor(Qt::red));
    }

private:
    // A picture comes later, in turn: once one picked now has arrived, whatever an earlier pick had
    // on its way has come too, or never will.
    bool pickedLaterArrives(Screen *presenter)
    {
        PhotoPicker::scriptNextPick(QImage(4, 4, QImage::Format_RGB32));
        bool arrived = false;
        if (!PhotoPicker::pick(PhotoPicker::Source::PhotoLibrary, false, presenter,
                               [&arrived](const QImage &) { arrived = true; }, {}))
            return false;
        return QTest::qWaitFor([&arrived] { return arrived; });
    }

    bool pick(PhotoPicker::Source source)
    {
        return PhotoPicker::pick(source, true, m_screen, [this](const QImage &image) { m_picked = image; },
                                 [this] { ++m_cancelled; });
    }

    TestHome m_home;   // its own pictures folder, or none
    std::unique_ptr<PhoneWindow> m_window;
    QPointer<Screen> m_screen;
    QImage m_picked;
    int m_cancelled = 0;
};

QTEST_MAIN(TestPhotoPicker)
#include "tst_photopicker.moc"
