/*
 * Makes picture-only tool buttons for navigation bars: PictureButton draws its normal or pressed
 * image stretched over its whole rect and sizes itself to the current image, and itemWithTarget
 * gives it an accessible name, a matching tooltip and the click action.
 */
#include "widgets/BarButtonItem.h"

#include "platform/ImageStore.h"
#include "platform/KeyboardFocus.h"

#include <QPainter>
#include <QToolButton>

namespace {

class PictureButton : public QToolButton
{
public:
    PictureButton(const QString &image, const QString &highImage) : m_image(image), m_highImage(highImage)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        resize(sizeHint());
    }

    QSize sizeHint() const override
    {
        const QSize natural = ImageStore::naturalSize(currentImage());
        // An image with no valid natural size falls back to 44 by 44.
        return natural.isValid() ? natural : QSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), ImageStore::pixmap(currentImage(), size()));
        // White, as the bars' titles and their own buttons' frames: a green frame vanishes on the
        // green bar pictures these buttons sit on.
        if (KeyboardFocus::showsFrame(this)) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::white, 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 4, 4);
        }
    }

private:
    QString currentImage() const
    {
        // An empty pressed image keeps the normal one on screen while pressed.
        return isDown() && !m_highImage.isEmpty() ? m_highImage : m_image;
    }

    QString m_image;
    QString m_highImage;
};

} // namespace

namespace BarButtonItem {

QToolButton *itemWithTarget(QObject *target, std::function<void()> action, const QString &image,
                            const QString &highImage, const QString &accessibleName)
{
    auto *button = new PictureButton(image, highImage);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    // With no target the button itself is the connection's context, so the action stays connected
    // for as long as the button lives.
    QObject::connect(button, &QToolButton::clicked, target ? target : button, std::move(action));
    return button;
}

} // namespace BarButtonItem
