#include "widgets/BaseLabel.h"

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
