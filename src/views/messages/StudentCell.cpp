/*
 * Lays out kSlots person slots side by side in one row. Each slot has a background button, an
 * avatar, a name below the avatar and a friend mark; the three signal names given to the
 * constructor are what the slot sends. setDictUser stores one person per slot, and load refreshes
 * every slot, hiding any slot whose record is empty.
 */
#include "views/messages/StudentCell.h"

#include "core/FaceText.h"
#include "platform/RemoteImageView.h"
#include "platform/TextLabel.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"

#include <QFontMetrics>

namespace {
constexpr int kSlotAvatarLeft = 20;
constexpr int kSlotAvatarTop = 10;
const QColor kNameGrey = QColor::fromRgbF(0.176, 0.176, 0.176);
}

StudentCell::StudentCell(const QString &declaringClass, const QString &detailSignal, const QString &addSignal,
                         QWidget *parent)
    : QWidget(parent), m_class(declaringClass), m_detail(detailSignal), m_add(addSignal)
{
    // Each slot is a kSlotSize square, so the row is kSlots squares wide and one square tall.
    resize(kSlots * kSlotSize, kSlotSize);
    for (int i = 0; i < kSlots; ++i) {
        const int x = kSlotSize * i;
        BaseButton *button = BaseButton::initBaseBtn(QString(), QString(), this);
        button->setBackgroundImage(QStringLiteral("add_friend"));
        button->setBackgroundImage(QStringLiteral("add_friend_pre"), SignalButton::State::Highlighted);
        button->setBackgroundCaps(2, 2);
        button->setGeometry(x, 0, kSlotSize, kSlotSize);
        m_btn[i] = button;

        RemoteImageView *avatar = AvatarView::initFrame(
            QRect(x + kSlotAvatarLeft, kSlotAvatarTop, kAvatarSize, kAvatarSize), QStringLiteral("demo_icon1"),
            Qt::transparent, this);
        // The avatar and name pass presses through to the button beneath them, so touching either
        // one opens the person.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_avatar[i] = avatar;

        TextLabel *name = BaseLabel::initLabel(QString(), FaceText::systemFont(14), kNameGrey, Qt::AlignHCenter, this);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_name[i] = name;

        // Because it is made after the button, the mark sits above it and can take its own
        // presses.
        auto *mark = new SignalButton(this);
        mark->setImage(QStringLiteral("add1"));
        // The mark's top-left corner is 5 pixels inside the avatar's right edge and 5 pixels above
        // the avatar, over its upper right corner.
        mark->setGeometry(x + kSlotAvatarLeft + kAvatarSize - 5, kSlotAvatarTop - 5, kMarkSize, kMarkSize);
        m_imgStatus[i] = mark;
    }
}

void StudentCell::setDictUser(int slot, const ContactRecord &user)
{
    m_users.at(slot) = user;
}

void StudentCell::load()
{
    for (int i = 0; i < kSlots; ++i)
        loadSlot(i);
}

void StudentCell::loadSlot(int slot)
{
    const ContactRecord &user = m_users.at(slot);
    const bool filled = !user.isEmpty();
    for (QWidget *part : {static_cast<QWidget *>(m_btn[slot]), static_cast<QWidget *>(m_avatar[slot]),
                          static_cast<QWidget *>(m_name[slot]), static_cast<QWidget *>(m_imgStatus[slot])})
        part->setVisible(filled);
    if (!filled) {
        // An empty slot keeps no mark name while its parts are hidden.
        m_markImage[slot].clear();
        return;
    }
    const QVariant record = QVariant::fromValue<Record>(user);
    m_avatar[slot]->setImageUrl(user.thumbnailUrl(), QStringLiteral("default_avatar"));

    TextLabel *name = m_name[slot];
    name->setText(user.nickName());
    // The name wraps within the slot width. The 1000 is only a bound tall enough for measuring, so
    // the label gets just the height its wrapped text needs.
    const int textHeight = QFontMetrics(name->font())
                               .boundingRect(QRect(0, 0, kSlotSize, 1000), Qt::AlignHCenter | Qt::TextWordWrap,
                                             user.nickName())
                               .height();
    name->setGeometry(slot * kSlotSize, kSlotAvatarTop + kAvatarSize, kSlotSize, textHeight);

    m_btn[slot]->setSignal(m_class, m_detail, record);
    m_btn[slot]->setAccessibleName(user.nickName());

    // Any non-zero status is a friend here, the status 2 that lists show without a mark included.
    SignalButton *mark = m_imgStatus[slot];
    const bool isFriend = user.friendStatus();
    m_markImage[slot] = isFriend ? QStringLiteral("added") : QStringLiteral("add1");
    mark->setImage(m_markImage[slot]);
    // A friend's mark lets presses fall through to the slot's button and is left out of the tab
    // order. A stranger's mark takes the press itself and sends the add signal with the person's
    // record.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents, isFriend);
    mark->setFocusPolicy(isFriend ? Qt::NoFocus : Qt::TabFocus);
    mark->setAccessibleName(isFriend ? QStringLiteral("已是好友") : QStringLiteral("加好友"));
    if (isFriend)
        mark->clearSignal();
    else
        mark->setSignal(m_class, m_add, record);
}
