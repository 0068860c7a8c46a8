#pragma once

#include "core/CourseRecords.h"
#include "widgets/NoteRowParts.h"

#include <QList>
#include <QRectF>
#include <QStringList>

#include <optional>

// Where the pieces of a lecture note row go. The height rule that the lecture screen runs over a
// notes reply and the row that draws a note both come through here, so a row is always as tall as
// what it draws: the rule counts only the pictures and comments the row shows.
namespace NoteRowLayout {

inline constexpr int kTextFontSize = 14;
inline constexpr double kTextWidth = 240;
inline constexpr double kLeft = 60;
inline constexpr double kTextTop = 35;
inline constexpr double kVoiceBottom = 72;
inline constexpr double kPictureSize = NoteRowParts::kPictureSize;
inline constexpr double kPicturePitch = NoteRowParts::kPicturePitch;
inline constexpr int kMaxPictures = NoteRowParts::kMaxPictures;
inline constexpr int kMaxComments = 5;
inline constexpr int kAllCommentsFrom = 6;

struct Layout
{
    bool voice = false;
    QRectF body;                      // the voice view or the text label
    QList<QRectF> pictures;           // the pictures drawn, at most nine
    QList<QRectF> comments;           // the comment lines drawn, at most five
    std::optional<QRectF> allComments;
    double height = 0;                // the row's height
};

// The note's text height in the 14-point system font, word-wrapped at 240.
double textHeight(const QString &content);
// A comment as the row draws it: "name:" first, then the text's segments.
QStringList commentSegments(const CommentRecord &comment);
// The number of comment lines the row draws for the note.
int drawnComments(const CourseNoteRecord &note);

// Places the row's pieces. The comment heights are read from their commentHeight; measure() writes them.
Layout layout(const CourseNoteRecord &note);
// Measures the drawn comments, stores their commentHeight and the note's height ("%f" text), and
// returns the height.
double measure(const CourseNoteRecord &note);
// The height rule over a notes reply, run once before the list becomes the screen's notes.
void measureAll(const RecordList &notes);

} // namespace NoteRowLayout
