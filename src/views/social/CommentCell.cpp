/*
 * Fills one comment row from its record and works out, ahead of time, the heights that row will
 * need. When a list arrives, the screen calls measure on each comment, which stores commentHeight
 * and height as text. load later reads commentHeight back to size the text view, and the list
 * reads height to size the row. Both measure and load build the same segments from the same author
 * fields, chosen by type, so the measured text is the drawn text. The comment and the type must
 * both be set before load, which reads them.
 */
#include "views/social/CommentCell.h"

#include "core/DataUtils.h"
#include "core/FaceText.h"
#include "core/Session.h"
#include "platform/RemoteImageView.h"
#include "platform/TextLabel.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/MojiFaceView.h"

#include <cmath>

// Only the avatar gets a fixed frame here; the text, time and delete button are placed in load,
// once the comment's stored height is known.
CommentCell::CommentCell(QWidget *parent)
    : QWidget(parent)
    , m_avatar(AvatarView::initFrame(QRect(10, 10, 40, 40), QStringLiteral("demo_icon1"), Qt::transparent, this))
    , m_comment(new MojiFaceView(this))
    , m_time(BaseLabel::initLabel(QString(), FaceText::systemFont(13), kTimeColor, Qt::AlignLeft, this))
    , m_delete(new BaseButton(this))
{
    m_time->setNumberOfLines(1);
    m_delete->setTitle(QStringLiteral("删除"));
    m_delete->setTitleColor(kTimeColor);
    m_delete->setTitleFont(FaceText::systemFont(13));
    m_delete->hide();
}

QString CommentCell::authorId(const CommentRecord &comment, int type)
{
    return type == 2 ? comment.userId() : comment.commentUserId();
}

QString CommentCell::authorName(const CommentRecord &comment, int type)
{
    return type == 2 ? comment.userNickName() : comment.commentUserName();
}

QString CommentCell::authorPicUrl(const CommentRecord &comment, int type)
{
    return type == 2 ? comment.userPicUrl() : comment.commentUserPicUrl();
}

QStringList CommentCell::segments(const CommentRecord &comment, int type)
{
    QStringList list{authorName(comment, type) + u':'};
    DataUtils::sharedInstance()->getMessageRange(comment.content(), list);
    return list;
}

void CommentCell::measure(const CommentRecord &comment, int type)
{
    const double height = DataUtils::sharedInstance()->getContentSize(segments(comment, type), kTextWidth);
    Record target = comment;
    // Example: a text height of 57.3 stores "57.300000" here and a row height of "97.300000",
    // which the list rounds up to 98.
    target.set(QStringLiteral("commentHeight"), QString::asprintf("%f", height));
    target.set(QStringLiteral("height"), QString::asprintf("%f", height + kRowExtra));
}

bool CommentCell::isOwn(const CommentRecord &comment, int type)
{
    return Session::isSignedInUser(authorId(comment, type));
}

void CommentCell::load()
{
    const CommentRecord &comment = m_dictComment;
    const QString picUrl = authorPicUrl(comment, m_type);
    // Without a picture there is nothing to ask the server for: the placeholder stays.
    m_avatar->setImageUrl(picUrl.isEmpty() ? QString() : picUrl + QStringLiteral("_z100x100"),
                          QStringLiteral("default_avatar"));

    const QStringList text = segments(comment, m_type);
    const int textHeight = int(std::ceil(comment.commentHeight().toDouble()));
    // With the avatar at 10,10 and 40 wide, right() is 49, so the text starts at x 60, level with
    // the avatar's top, 240 wide and as tall as the stored height rounded up.
    m_comment->setGeometry(m_avatar->geometry().right() + 1 + 10, m_avatar->y(), int(kTextWidth), textHeight);
    m_comment->setCommentName(text.first());
    m_comment->showMessage(text, kTextWidth);

    m_time->setGeometry(m_comment->x(), m_comment->geometry().bottom() + 1, 200, 20);
    m_time->setText(DataUtils::getMessageTime(comment.createDate()));

    // The button spans x 260 to 320 on the time's line; only on one's own comment does it show and
    // carry the comment as ALERT.
    m_delete->setGeometry(260, m_time->y(), 60, m_time->height());
    const bool own = isOwn(comment, m_type);
    m_delete->setVisible(own);
    if (own)
        m_delete->setSignal(kBoardClass, ALERT, QVariant::fromValue<Record>(comment));
    else
        m_delete->clearSignal();
}
