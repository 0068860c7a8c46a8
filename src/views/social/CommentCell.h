#pragma once

#include "core/CourseRecords.h"

#include <QStringList>
#include <QWidget>

class BaseButton;
class MojiFaceView;
class RemoteImageView;
class TextLabel;

// One comment of the comment screen: avatar, "name:" and the text with its faces, the relative time
// and, on one's own comments, the delete button. Note comments (type 1) and post comments (type 2)
// name their author in different fields; everything that reads the author goes through here so the
// row height and the row agree on the text drawn.
class CommentCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kTextWidth = 240;
    static constexpr double kRowExtra = 40;
    static inline const QColor kTimeColor = QColor::fromRgbF(0.4, 0.4, 0.4);
    // What the delete button sends, declared by the comment screen.
    static inline const QString kBoardClass = QStringLiteral("CommentListBoard");
    static inline const QString ALERT = QStringLiteral("ALERT");

    explicit CommentCell(QWidget *parent = nullptr);

    void setDictComment(const CommentRecord &comment) { m_dictComment = comment; }
    CommentRecord dictComment() const { return m_dictComment; }
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void load();

    static QString authorId(const CommentRecord &comment, int type);
    static QString authorName(const CommentRecord &comment, int type);
    static QString authorPicUrl(const CommentRecord &comment, int type);
    // "name:" first, then the content's plain runs and face tokens.
    static QStringList segments(const CommentRecord &comment, int type);
    // Stores commentHeight (the text at 240 points) and height (that + 40) as "%f" text.
    static void measure(const CommentRecord &comment, int type);
    // Own only when both ids are positive integers and equal: a comment without a readable author
    // never offers its deletion.
    static bool isOwn(const CommentRecord &comment, int type);

    RemoteImageView *avatar() const { return m_avatar; }
    MojiFaceView *comment() const { return m_comment; }
    TextLabel *time() const { return m_time; }
    BaseButton *deleteButton() const { return m_delete; }

private:
    CommentRecord m_dictComment;
    int m_type = 1;
    RemoteImageView *m_avatar;
    MojiFaceView *m_comment;
    TextLabel *m_time;
    BaseButton *m_delete;
};
