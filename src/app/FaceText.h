#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>

class QWidget;

// What the face-text helpers and views share: the system font at a point size, the unit they measure
// and draw one at a time, and the width of such a unit.
namespace FaceText {

// The system font at a size in points (one point is one logical pixel).
QFont systemFont(int points);

// Whether a segment is a face candidate: "[" first and "]" last.
inline bool isBracketed(QStringView segment)
{
    return segment.size() >= 2 && segment.front() == u'[' && segment.back() == u']';
}

// The length of the character at `pos`, in UTF-16 units. A character is one unit, except that a
// surrogate pair, a letter with its combining marks and an emoji sequence (modifiers, variation
// selectors, joiners, flags) stay together: measured or drawn half by half they come out as boxes.
qsizetype characterLength(QStringView text, qsizetype pos);

// Character widths in one font, remembered: the same few thousand characters are measured over and
// over while lists lay out their rows.
class Widths
{
public:
    explicit Widths(const QFont &font) : m_metrics(font) {}
    qreal width(QStringView character);
    qreal height() const { return m_metrics.height(); }

private:
    QFontMetricsF m_metrics;
    QHash<char16_t, qreal> m_single;
};

// A view that paints its text itself is announced as static text with that text.
void setAccessibleText(QWidget *view, const QString &text);

} // namespace FaceText
