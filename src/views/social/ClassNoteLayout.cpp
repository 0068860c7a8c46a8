/*
 * Computes a note row's height and the rectangle of every part from the note alone, with no
 * widgets involved. The cell places its views from this result, and measure returns the same
 * height for list sizing.
 */
#include "views/social/ClassNoteLayout.h"

#include "widgets/NoteRowParts.h"

namespace ClassNoteLayout {

namespace {

constexpr double kTop = 45;
constexpr double kVoiceHeight = 81;
constexpr double kTextExtra = 49;
constexpr double kPicturesExtra = 3;
constexpr double kHairline = 0.5;

} // namespace

double textHeight(const QString &content)
{
    // A note without text shows no text line: 94 high, not a line more.
    if (content.isEmpty())
        return 0;
    return NoteRowParts::textHeight(content, kTextFontSize, kTextWidth);
}

Layout layout(const CourseNoteRecord &note)
{
    Layout out;
    // Any voice URL makes a voice note, and then the text is not measured at all.
    out.voice = !note.voiceRecordUrl().isEmpty();
    const double text = out.voice ? 0 : textHeight(note.content());
    const int pictures = note.pics().size();
    const int rows = NoteRowParts::pictureRows(pictures);

    // A voice note without pictures is 45 + 81 = 126 high. A text note is 45 + 49 plus its text
    // height. Pictures add one pitch per row plus 3.
    out.height = kTop + (out.voice ? kVoiceHeight : kTextExtra + text)
                 + (rows > 0 ? NoteRowParts::kPicturePitch * rows + kPicturesExtra : 0);

    out.line = QRectF(4, 0, 13, out.height);
    out.background = QRectF(19, 10, 293, out.height - 20);
    out.courseName = QRectF(kTextLeft, 18, kTextWidth, 20);
    // The course name ends at 38, so the top rule sits at 43 and the body starts at 48.5.
    out.topRule = QRectF(kRuleLeft, out.courseName.bottom() + 5, kRuleWidth, kHairline);
    const double bodyTop = out.topRule.bottom() + 5;
    out.body = out.voice ? QRectF(kTextLeft, bodyTop, 300, 32) : QRectF(kTextLeft, bodyTop, kTextWidth, text);
    out.pictures = NoteRowParts::pictureRects(pictures, kPicturesLeft, out.body.bottom() + 10);
    // The bottom rule follows the last picture, or the body when there are no pictures.
    const double above = out.pictures.isEmpty() ? out.body.bottom() : out.pictures.last().bottom();
    out.bottomRule = QRectF(kRuleLeft, above + 5, kRuleWidth, kHairline);
    out.bottomRow = QRectF(kTextLeft, out.bottomRule.bottom(), 275, kBottomRowHeight);
    return out;
}

double measure(const CourseNoteRecord &note)
{
    // The returned height is exactly the one layout() computes for the same note.
    const double height = layout(note).height;
    CourseNoteRecord target = note;
    target.set(QStringLiteral("height"), QString::asprintf("%f", height));
    return height;
}

void measureAll(const RecordList &notes)
{
    for (const Record &note : notes)
        measure(note);
}

} // namespace ClassNoteLayout
