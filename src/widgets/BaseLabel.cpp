/*
 * Label factories for the screens: a filled label with text, font, colour, alignment and unlimited
 * lines, or a bare one with the system font at a point size.
 */
#include "widgets/BaseLabel.h"

#include "core/FaceText.h"

TextLabel *BaseLabel::initLabel(const QString &text, const QFont &font, const QColor &color,
                                Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new TextLabel(text, parent);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(0);
    return label;
}

TextLabel *BaseLabel::plainLabel(int points, const QColor &color, QWidget *parent)
{
    auto *label = new TextLabel(parent);
    label->setFont(FaceText::systemFont(points));
    label->setTextColor(color);
    return label;
}
