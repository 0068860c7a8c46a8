#pragma once

#include "core/CourseRecords.h"

#include <QList>
#include <QRectF>

// Where the pieces of a course note row go, in points from the row's top left. The list's height rule
// and the row that draws the note both come through layout(), so the row is always as tall as what it
// draws: 45, plus 81 for a voice note or 49 and the text's height, plus 55 a picture row and 3 when
// there are pictures.
namespace ClassNoteLayout {

inline constexpr int kTextFontSize = 13;
inline constexpr double kTextWidth = 263;
inline constexpr double kTextLeft = 37;
inline constexpr double kPicturesLeft = 50;
inline constexpr double kRuleLeft = 32;
inline constexpr double kRuleWidth = 270;
inline constexpr double kBottomRowHeight = 25;

struct Layout
{
    bool voice = false;
    QRectF line;          // the timeline on the left, the row's full height
    QRectF background;    // the note's card
    QRectF courseName;
    QRectF topRule;
    QRectF body;          // the voice view or the text
    QList<QRectF> pictures;
    QRectF bottomRule;
    QRectF bottomRow;     // time, author, delete, comments and praise
    double height = 0;
};

// The note's text height in the 13-point system font at 263 points.
double textHeight(const QString &content);
Layout layout(const CourseNoteRecord &note);
// Stores the note's row height in it ("%f" text) and returns it.
double measure(const CourseNoteRecord &note);
// The height rule over the notes of a reply, run once when the reply arrives.
void measureAll(const RecordList &notes);

} // namespace ClassNoteLayout
