/*
 * Works out where a lecture note row's pieces go and how tall the row is. layout() places the
 * body, the pictures, the comment lines and the all-comments link, using each comment's stored
 * commentHeight. measure() first computes those heights from the comment text, then lays the row
 * out and stores its height. Comment lines only get a size once measure() has run, which
 * measureAll() does over a whole reply.
 */
#include "views/classroom/NoteRowLayout.h"

#include "core/DataUtils.h"

#include <algorithm>

namespace NoteRowLayout {

namespace {

QString pointsText(double points)
{
    return QString::asprintf("%f", points);
}

} // namespace

double textHeight(const QString &content)
{
    return NoteRowParts::textHeight(content, kTextFontSize, kTextWidth);
}

QStringList commentSegments(const CommentRecord &comment)
{
    QStringList segments{comment.commentUserName() + u':'};
    DataUtils::sharedInstance()->getMessageRange(comment.content(), segments);
    return segments;
}

int drawnComments(const CourseNoteRecord &note)
{
    // commentNum is capped at five, then at the number of comments actually sent: commentNum 8
    // with 3 comments gives min(8, 5) = 5, clamped to 3, and a negative commentNum gives 0.
    return std::clamp(std::min(note.integer(QStringLiteral("commentNum")), kMaxComments), 0,
                      note.comments().size());
}

Layout layout(const CourseNoteRecord &note)
{
    Layout out;
    out.voice = !note.voiceRecordUrl().isEmpty();
    out.body = out.voice ? QRectF(kLeft, 40, 300, 32)
                         : QRectF(kLeft, kTextTop, kTextWidth, textHeight(note.content()));
    const double bodyBottom = out.voice ? kVoiceBottom : out.body.bottom();

    out.pictures = NoteRowParts::pictureRects(note.pics().size(), kLeft, bodyBottom + 10);
    const double afterPictures = out.pictures.isEmpty() ? bodyBottom : out.pictures.last().bottom();
    const int rows = NoteRowParts::pictureRows(note.pics().size());
    // The height counts whole picture rows at the pitch, starting 10 below the body: a voice note
    // (bottom 72) with two picture rows starts at 82 + 2 × kPicturePitch, and each comment line
    // then adds its own height.
    double height = bodyBottom + 10 + kPicturePitch * rows;

    const RecordList comments = note.comments();
    double y = afterPictures + 6;
    for (int j = 0; j < drawnComments(note); ++j) {
        const double ch = CommentRecord(comments.at(j)).number(QStringLiteral("commentHeight"));
        out.comments.append(QRectF(kLeft, y, kTextWidth, ch));
        y += ch;
        height += ch;
    }
    // This tests commentNum, not the lines drawn, so a note with commentNum 6 and only two
    // comments sent still gets the link 5 below the second line, plus 40 of height.
    if (note.integer(QStringLiteral("commentNum")) >= kAllCommentsFrom) {
        // Under the last comment drawn, even when the server sent fewer than five.
        const double top = out.comments.isEmpty() ? afterPictures + 6 : out.comments.last().bottom();
        out.allComments = QRectF(kLeft, top + 5, 200, 30);
        height += 40;
    }
    out.height = height;
    return out;
}

double measure(const CourseNoteRecord &note)
{
    const RecordList comments = note.comments();
    CourseNoteRecord target = note;
    for (int j = 0; j < drawnComments(note); ++j) {
        CommentRecord comment = comments.at(j);
        const double ch = DataUtils::sharedInstance()->getContentSize(commentSegments(comment), kTextWidth);
        comment.set(QStringLiteral("commentHeight"), pointsText(ch));
    }
    const double height = layout(note).height;
    target.set(QStringLiteral("height"), pointsText(height));
    return height;
}

void measureAll(const RecordList &notes)
{
    for (const Record &note : notes)
        measure(note);
}

} // namespace NoteRowLayout
