#pragma once

#include "platform/TextLabel.h"

// The screens' label factory.
class BaseLabel : public TextLabel
{
    Q_OBJECT
public:
    using TextLabel::TextLabel;

    // A plain TextLabel with no limit on its lines; the caller places it.
    static TextLabel *initLabel(const QString &text, const QFont &font, const QColor &color,
                                Qt::Alignment alignment, QWidget *parent = nullptr);
    // An empty TextLabel at its defaults but for the system font at `points` and the colour.
    static TextLabel *plainLabel(int points, const QColor &color, QWidget *parent = nullptr);
};
