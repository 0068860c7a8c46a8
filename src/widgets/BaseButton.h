#pragma once

#include "platform/SignalButton.h"

// The screens' button factories. An empty highlighted picture leaves the pressed look to the button.
class BaseButton : public SignalButton
{
    Q_OBJECT
public:
    using SignalButton::SignalButton;

    // Pictures as the background, with the title in its colour for the normal state.
    static BaseButton *initBaseBtn(const QString &normalImage, const QString &highlightImage,
                                   const QString &text, const QColor &textColor, const QFont &font,
                                   QWidget *parent = nullptr);
    // Pictures as the foreground; a picture-only button needs an accessible name from its caller.
    static BaseButton *initBaseBtn(const QString &normalImage, const QString &highlightImage,
                                   QWidget *parent = nullptr);
    // A picture-only button, named for a screen reader.
    static BaseButton *pictureButton(const QString &image, const QString &accessibleName,
                                     QWidget *parent = nullptr);
};
