/*
 * Factory functions for BaseButton. The titled form sets its two images as backgrounds under the
 * title, which takes the given colour and font; the untitled form sets them as the button's own
 * images for the normal and highlighted states. pictureButton is the untitled form with no
 * highlighted image, plus an accessible name.
 */
#include "widgets/BaseButton.h"

BaseButton *BaseButton::initBaseBtn(const QString &normalImage, const QString &highlightImage,
                                    const QString &text, const QColor &textColor, const QFont &font,
                                    QWidget *parent)
{
    auto *button = new BaseButton(parent);
    button->setBackgroundImage(normalImage, State::Normal);
    button->setBackgroundImage(highlightImage, State::Highlighted);
    button->setTitle(text);
    button->setTitleColor(textColor);
    button->setTitleFont(font);
    return button;
}

BaseButton *BaseButton::initBaseBtn(const QString &normalImage, const QString &highlightImage, QWidget *parent)
{
    auto *button = new BaseButton(parent);
    button->setImage(normalImage, State::Normal);
    button->setImage(highlightImage, State::Highlighted);
    return button;
}

BaseButton *BaseButton::pictureButton(const QString &image, const QString &accessibleName, QWidget *parent)
{
    BaseButton *button = initBaseBtn(image, QString(), parent);
    button->setAccessibleName(accessibleName);
    return button;
}
