/*
 * Checks that AvatarView::initFrame returns a RemoteImageView at the given frame, cut round with a
 * 1-wide border, and then renders it to confirm that the corners stay empty while the border and
 * the face are drawn.
 */
#include "widgets/AvatarView.h"

#include <QTest>

class TestAvatarView : public QObject
{
    Q_OBJECT

private slots:
    void roundWithABorderWhateverTheHeight()
    {
        QScopedPointer<RemoteImageView> avatar(AvatarView::initFrame(QRect(10, 20, 40, 60), "default_avatar", Qt::red));
        QCOMPARE(avatar->geometry(), QRect(10, 20, 40, 60));
        // The radius is 20 for a 40×60 frame, half the width, so the avatar gets rounded ends
        // whatever its height.
        QCOMPARE(avatar->cornerRadius(), 20.0);
        QVERIFY(avatar->clipsToBounds());
        QCOMPARE(avatar->contentMode(), RemoteImageView::ContentMode::ScaleToFill);
        QCOMPARE(avatar->borderWidth(), 1.0);

        QImage image(avatar->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Rendering into a transparent image means any pixel left at alpha 0 was never painted.
        avatar->render(&image, {}, {}, QWidget::DrawChildren);
        // Outside the rounded ends nothing is drawn; the straight sides carry the border colour.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(39, 59)), 0);
        QCOMPARE(image.pixelColor(0, 30), QColor(Qt::red));
        QVERIFY(qAlpha(image.pixel(20, 30)) > 0);
    }
};

QTEST_MAIN(TestAvatarView)
#include "tst_avatarview.moc"
