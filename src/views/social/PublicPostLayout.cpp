/*
 * Turns one JSON post from the server into the timeline's own record and works out where the row's
 * text, pictures, comments and all-comments link go. copyOf copies the known keys as text, caps
 * the pictures, measures the content and comment heights and stores them as text. It then stores
 * the row height taken from layout, so the stored height and the drawn height come from one rule.
 * layout reads only those stored heights and the current comment count.
 */
#include "views/social/PublicPostLayout.h"

#include "core/DataUtils.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace PublicPostLayout {

namespace {

QString pointsText(double points)
{
    // "%f" gives six decimals, so 37.5 is stored as 37.500000, and layout reads it back through
    // number().
    return QString::asprintf("%f", points);
}

// Every key of the list, as text; a key the server left out (or sent as an object) reads as empty.
Record textCopy(const QJsonObject &source, const QStringList &keys)
{
    Record copy;
    for (const QString &key : keys)
        copy.set(key, RecordText::scalarText(source.value(key)));
    return copy;
}

} // namespace

QStringList commentSegments(const CommentRecord &comment)
{
    QStringList segments{comment.userNickName() + u':'};
    DataUtils::sharedInstance()->getMessageRange(comment.content(), segments);
    return segments;
}

int drawnComments(const PublicPostRecord &post)
{
    // Example: commentNum 8 with three comments carried gives min(8, 5) = 5, clamped to 3; a
    // negative count gives 0.
    return std::clamp(std::min(post.integer(QStringLiteral("commentNum")), kMaxComments), 0,
                      post.comments().size());
}

PublicPostRecord copyOf(const QJsonValue &entry)
{
    const QJsonObject source = entry.toObject();
    PublicPostRecord post = textCopy(source, PublicPostRecord::textKeys());

    RecordList pics;
    const QJsonArray sourcePics = source.value(QStringLiteral("pics")).toArray();
    // Pictures beyond the ninth are dropped while copying, so the stored list never exceeds
    // kMaxPictures; all comments are kept.
    for (qsizetype i = 0; i < sourcePics.size() && pics.size() < kMaxPictures; ++i)
        pics.append(textCopy(sourcePics.at(i).toObject(), {QStringLiteral("url")}));
    post.set(QStringLiteral("pics"), pics);

    RecordList comments;
    for (const QJsonValue &comment : source.value(QStringLiteral("comments")).toArray())
        comments.append(textCopy(comment.toObject(), PublicPostRecord::commentKeys()));
    post.set(QStringLiteral("comments"), comments);

    const double contentHeight =
            DataUtils::sharedInstance()->getContentSize(DataUtils::sharedInstance()->getMessageArray(post.content()),
                                                        kTextWidth);
    post.set(QStringLiteral("contentHeight"), pointsText(contentHeight));
    // Every comment the row may come to draw: the comment screen can raise the count later.
    const RecordList kept = post.comments();
    for (int j = 0; j < std::min(kept.size(), kMaxComments); ++j) {
        CommentRecord comment = kept.at(j);
        comment.set(QStringLiteral("commentHeight"),
                    pointsText(DataUtils::sharedInstance()->getContentSize(commentSegments(comment), kTextWidth)));
    }
    // The stored height is layout's own total, so it agrees with the drawn row for the same
    // record.
    post.set(QStringLiteral("height"), pointsText(layout(post).height));
    return post;
}

Layout layout(const PublicPostRecord &post)
{
    Layout out;
    out.content = QRectF(kLeft, kContentTop, kTextWidth, post.number(QStringLiteral("contentHeight")));
    const double contentBottom = out.content.bottom();

    // Pictures sit three to a row at a 55-point pitch: the fourth (i = 3) goes to column 0, row 1,
    // which is 6 points below the text plus 55.
    const int pictures = std::min(post.pics().size(), kMaxPictures);
    for (int i = 0; i < pictures; ++i)
        out.pictures.append(QRectF(kLeft + kPicturePitch * (i % 3), contentBottom + 6 + kPicturePitch * (i / 3),
                                   kPictureSize, kPictureSize));
    // The division rounds up, so four pictures take (4 + 2) / 3 = 2 rows; with contentHeight 40
    // the height is 40 + 50 + 110 = 200 before comments.
    const int rows = (pictures + 2) / 3;
    double height = out.content.height() + 50 + kPicturePitch * rows;

    const RecordList comments = post.comments();
    // QRectF::bottom() is y + height, so the first comment starts 6 below the last picture, or 6
    // below the text when there are no pictures.
    double y = (out.pictures.isEmpty() ? contentBottom : out.pictures.last().bottom()) + 6;
    for (int j = 0; j < drawnComments(post); ++j) {
        const double ch = CommentRecord(comments.at(j)).number(QStringLiteral("commentHeight"));
        out.comments.append(QRectF(kLeft, y, kTextWidth, ch));
        y += ch;
        height += ch;
    }
    // The link depends on the reported count, not on how many comments are carried: a count of 6
    // or more adds the link and 40 to the height.
    if (post.integer(QStringLiteral("commentNum")) >= kAllCommentsFrom) {
        // Under the last comment drawn, even when the server sent fewer than five.
        out.allComments = QRectF(kLeft, y + 5, 200, 30);
        height += 40;
    }
    out.height = height;
    return out;
}

} // namespace PublicPostLayout
