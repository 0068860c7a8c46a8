#pragma once

#include "views/social/PublicPostRecord.h"

#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QStringList>

#include <optional>

// The timeline's copy of a post and where its row's pieces go. The height rule and the cell both come
// through layout(), so a row is as tall as what it draws: the pictures and comments it shows, whatever
// the reply claimed.
namespace PublicPostLayout {

inline constexpr double kLeft = 60;
inline constexpr double kTextWidth = 240;
inline constexpr double kContentTop = 43;
inline constexpr double kPictureSize = 50;
inline constexpr double kPicturePitch = 55;
inline constexpr int kMaxPictures = 9;
inline constexpr int kMaxComments = 5;
inline constexpr int kAllCommentsFrom = 6;

struct Layout
{
    QRectF content;
    QList<QRectF> pictures;           // at most nine
    QList<QRectF> comments;           // at most five, never more than the post carries
    std::optional<QRectF> allComments;
    double height = 0;
};

// A comment as the row draws it: "name:" first, then the text's segments.
QStringList commentSegments(const CommentRecord &comment);
// The number of comment lines the row draws.
int drawnComments(const PublicPostRecord &post);

// The timeline's copy of one entry of a reply's result, measured: every key present (a missing or
// malformed one reads as empty), at most nine pictures, the comments rebuilt with their heights.
PublicPostRecord copyOf(const QJsonValue &entry);
// The row's pieces from the copy's stored heights and its current comment count.
Layout layout(const PublicPostRecord &post);

} // namespace PublicPostLayout
