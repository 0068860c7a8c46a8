#include "views/messages/MessageCell.h"

#include "core/DataUtils.h"
#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/RemoteImageView.h"
#include "platform/Screen.h"
#include "platform/StretchablePixmap.h"
#include "platform/TextLabel.h"
#include "widgets/BaseLabel.h"
#include "widgets/UiConstants.h"

#include <QLabel>
#include <QPainter>

namespace {

const QColor kTimeGrey(143, 143, 143);
constexpr int kMargin = 10;
constexpr int kTextLeft = kMargin + MessageCell::kAvatarSize + 10;
constexpr int kTextWidth = 200;
constexpr int kLineHeight = 20;
constexpr int kContentBelow = 25;
constexpr int kTimeWidth = 90;
constexpr int kPictureContent = 2;
// More characters than the one line of the latest message can show: a longer message is cut before
// the label lays it out and elides it, which for a message of a megabyte took a second at every
// reload of the list.
constexpr qsizetype kPreviewCharacters = 200;

QString preview(const QString &message)
{
    if (message.size() <= kPreviewCharacters)
        return message;
    qsizetype length = kPreviewCharacters;
    // Never half a character.
    if (message.at(length - 1).isHighSurrogate())
        --length;
    return message.left(length);
}

// The unread count on its round picture.
class BadgeLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.drawPixmap(rect(), ImageStore::pixmap(QStringLiteral("friend_badge"), size()));
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

MessageCell::MessageCell(QWidget *parent) : QWidget(parent)
{
    initSelf();
}

void MessageCell::initSelf()
{
    const int width = Screen::screenSize().width();
    resize(width, kHeight);
    m_avatar = new RemoteImageView(this);
    m_avatar->setGeometry(kMargin, kMargin, kAvatarSize, kAvatarSize);
    m_avatar->setPlaceholder(kPlaceholder);
    m_avatar->setAccessibleName(QStringLiteral("头像"));

    m_name = BaseLabel::initLabel(QString(), FaceText::systemFont(18), Qt::black, Qt::AlignLeft, this);
    m_name->setGeometry(kTextLeft, kMargin, kTextWidth, kLineHeight);
    m_content = BaseLabel::initLabel(QString(), FaceText::systemFont(13), Qt::black, Qt::AlignLeft, this);
    m_content->setGeometry(kTextLeft, kMargin + kContentBelow, kTextWidth, kLineHeight);
    // One line of the latest message: a long one ends in "…" rather than wrapping out of its row.
    m_name->setNumberOfLines(1);
    m_content->setNumberOfLines(1);
    m_time = BaseLabel::initLabel(QString(), FaceText::systemFont(13), kTimeGrey, Qt::AlignRight, this);
    m_time->setGeometry(width - kMargin - kTimeWidth, kMargin, kTimeWidth, kLineHeight);

    // Over the avatar's upper right corner.
    m_badge = new BadgeLabel(this);
    m_badge->setGeometry(kMargin + kAvatarSize - kBadgeSize / 2, kMargin - kBadgeSize / 4, kBadgeSize, kBadgeSize);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFont(FaceText::systemFont(10));
    QPalette palette = m_badge->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_badge->setPalette(palette);
    m_badge->hide();

    // The row as a whole takes the presses: the list reads them to select or scroll.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MessageCell::load()
{
    const ConversationRow &row = m_dictMessage;
    const QString picture = row.sendPic();
    // Without an address the thumbnail form would name a path of the service itself.
    m_avatar->setImageUrl(picture.isEmpty() ? QString() : picture + QStringLiteral("_z100x100"), kPlaceholder);
    m_name->setText(row.friendName());
    m_content->setText(row.msgContentType().trimmed().toInt() == kPictureContent ? kPictureText
                                                                                  : preview(row.newMessage()));

    const QString unread = row.text(QStringLiteral("unReadCount"));
    m_badge->setText(unread);
    m_badge->setVisible(row.unReadCount() > 0);

    m_time->setText(DataUtils::getMessageTime(row.sendDate()));

    setAccessibleName(row.friendName());
    QString description = m_content->text();
    if (m_badge->isVisibleTo(this))
        description += QStringLiteral("，%1条未读").arg(unread);
    if (!m_time->text().isEmpty())
        description += QStringLiteral("，") + m_time->text();
    setAccessibleDescription(description);
}

void MessageCell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void MessageCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_selected)
        StretchablePixmap::draw(painter, rect(), ImageStore::pixmap(kSelectedImage), 6, 1);
    else
        painter.fillRect(rect(), UiConstants::kScreenGrey);
}
