#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>

#include <utility>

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

// The comment line rule, shared by the height rule and the comment view so that the two agree: an
// item goes on the current line unless that line has already passed the limit. So the break comes
// before an item, and the item that passes the limit still stays on its line.
class CommentLine
{
public:
    explicit CommentLine(double limit) : m_limit(limit) {}
    // Places an item `width` wide; returns its left edge and its line (from 0).
    std::pair<double, int> place(double width)
    {
        if (m_x > m_limit) {
            ++m_line;
            m_x = 0;
        }
        const std::pair<double, int> at{m_x, m_line};
        m_x += width;
        return at;
    }
    int lines() const { return m_line + 1; }

private:
    double m_limit;
    double m_x = 0;
    int m_line = 0;
};

// A view that paints its text itself is announced as static text with that text.
void setAccessibleText(QWidget *view, const QString &text);

} // namespace FaceText
