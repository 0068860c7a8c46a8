/*
 * Builds a screen-wide row of fixed height with the avatar on the left and the name beside it. On
 * load, both are filled from the stored contact.
 */
#include "views/messages/FriendContactCell.h"

#include "core/FaceText.h"
#include "platform/RemoteImageView.h"
#include "platform/Screen.h"
#include "platform/TextLabel.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseLabel.h"

namespace {
constexpr int kAvatarLeft = 10;
constexpr int kAvatarTop = 5;
constexpr int kNameWidth = 200;
}

FriendContactCell::FriendContactCell(QWidget *parent) : QWidget(parent)
{
    resize(Screen::screenSize().width(), kHeight);
    m_avatar = AvatarView::initFrame(QRect(kAvatarLeft, kAvatarTop, kAvatarSize, kAvatarSize), QString(),
                                     Qt::gray, this);
    m_avatar->setAccessibleName(QStringLiteral("头像"));
    m_name = BaseLabel::initLabel(QString(), FaceText::systemFont(18), Qt::black, Qt::AlignLeft | Qt::AlignVCenter,
                                  this);
    // The name takes the full row height and starts 10 pixels right of the avatar, at x = 10 + 40
    // + 10 = 60.
    m_name->setGeometry(kAvatarLeft + kAvatarSize + 10, 0, kNameWidth, kHeight);
    // The row as a whole takes the presses: the list reads them to select or scroll.
    for (QWidget *child : {static_cast<QWidget *>(m_avatar), static_cast<QWidget *>(m_name)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FriendContactCell::load()
{
    m_name->setText(m_dictContact.nickName());
    // Both values are read again from the stored contact, so a reused row shows only the person
    // last given by setDictContact.
    m_avatar->setImageUrl(m_dictContact.thumbnailUrl(), kPlaceholder);
}
