/*
 * A QLabel that can cap its text at a number of lines: 0 leaves drawing and sizing to QLabel, 1
 * shows one elided line, and n above 1 wraps and elides the last line. limitedLines computes the
 * lines for a given width, and sizeHint, heightForWidth and paintEvent all derive from it, so the
 * measured and painted line counts agree.
 */
#include "platform/TextLabel.h"

#include <QPainter>
#include <QTextLayout>

TextLabel::TextLabel(QWidget *parent) : TextLabel(QString(), parent) {}

TextLabel::TextLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text colour is kept as WindowText; without a role of its own a label inside a button
    // would take the button's roles and draw in ButtonText, ignoring the colour it was given.
    setForegroundRole(QPalette::WindowText);
}

// Writes WindowText, the role the constructor made the foreground.
void TextLabel::setTextColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

QColor TextLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

// An alignment without a vertical part is centred vertically: AlignRight becomes
// AlignRight|AlignVCenter.
void TextLabel::setTextAlignment(Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    setAlignment(alignment);
}

void TextLabel::setNumberOfLines(int lines)
{
    // A negative count is clamped to 0; word wrap is on for every value except 1, so 0 uses
    // QLabel's own wrapping.
    m_lines = std::max(0, lines);
    setWordWrap(m_lines != 1);
    updateGeometry();
    update();
}

QStringList TextLabel::limitedLines(int width) const
{
    // A line feed in the text is a forced line break for the layout.
    const QChar breakChar = QChar::LineSeparator;
    const QString content = text().replace(QLatin1Char('\n'), breakChar);
    QStringList lines;
    if (content.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(font());
    // The last allowed line takes the rest of the text and ends in "…" when something is left out.
    const auto lastLine = [&](const QString &rest) {
        // Only the text up to the first forced break is kept; if more follows, an ellipsis is
        // added before eliding, so "ab", a break, then "cd" gives "ab…".
        const QString first = rest.section(breakChar, 0, 0);
        return metrics.elidedText(first == rest ? first : first + QStringLiteral("…"), Qt::ElideRight, width);
    };
    if (m_lines == 1)
        return {lastLine(content)};
    QTextLayout layout(content, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Once m_lines - 1 lines are collected, the line just created starts the rest: with 3
        // lines, two come as laid out and the third takes everything after them.
        if (lines.size() == m_lines - 1) {
            lines.append(lastLine(content.mid(line.textStart())));
            break;
        }
        // The break character is removed from the line's text, so it is never drawn.
        lines.append(content.mid(line.textStart(), line.textLength()).remove(breakChar));
    }
    layout.endLayout();
    return lines;
}

QSize TextLabel::sizeHint() const
{
    if (m_lines == 0)
        return QLabel::sizeHint();
    const QFontMetrics metrics(font());
    // The width is the natural width of the first line; for more than one line, the height counts
    // the lines the text needs at that width, the width held at 1 or more so an empty text still
    // lays out.
    const int oneLine = metrics.horizontalAdvance(text().section(QLatin1Char('\n'), 0, 0));
    return {oneLine, metrics.height() * (m_lines == 1 ? 1 : int(limitedLines(std::max(oneLine, 1)).size()))};
}

QSize TextLabel::minimumSizeHint() const
{
    // Any width is allowed, but one line of height is kept.
    return m_lines == 0 ? QLabel::minimumSizeHint() : QSize(0, fontMetrics().height());
}

int TextLabel::heightForWidth(int width) const
{
    if (m_lines == 0)
        return QLabel::heightForWidth(width);
    // At least one line high, even for an empty text.
    return fontMetrics().height() * std::max<int>(1, int(limitedLines(width).size()));
}

void TextLabel::paintEvent(QPaintEvent *event)
{
    if (m_lines == 0) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    const QStringList lines = limitedLines(area.width());
    const int lineHeight = fontMetrics().height();
    const int blockHeight = lineHeight * int(lines.size());
    // The block is centred by default, e.g. two 15-pixel lines in a 40-pixel area start 5 pixels
    // down; AlignTop or AlignBottom overrides this.
    int top = area.top() + (area.height() - blockHeight) / 2;
    if (alignment() & Qt::AlignTop)
        top = area.top();
    else if (alignment() & Qt::AlignBottom)
        top = area.bottom() + 1 - blockHeight;
    QPainter painter(this);
    painter.setPen(textColor());
    painter.setFont(font());
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    for (const QString &line : lines) {
        painter.drawText(QRect(area.left(), top, area.width(), lineHeight), horizontal | Qt::AlignVCenter, line);
        top += lineHeight;
    }
}
