/*
 * Puts a friend mark at the right end of the row and picks its picture from the contact's friend
 * status each time the row is loaded. The base load runs first and fills in the name and avatar.
 */
#include "views/messages/ContactUserCell.h"

#include "platform/ImageStore.h"

#include <QLabel>

ContactUserCell::ContactUserCell(QWidget *parent) : FriendContactCell(parent)
{
    m_imgStatus = new QLabel(this);
    // The base constructor has already given the row the screen width, so this square sits flush
    // right at the top.
    m_imgStatus->setGeometry(width() - kMarkSize, 0, kMarkSize, kMarkSize);
    m_imgStatus->setAlignment(Qt::AlignCenter);
    m_imgStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ContactUserCell::load()
{
    FriendContactCell::load();
    switch (m_dictContact.friendMark()) {
    case ContactRecord::NotFriend:
        m_markImage = QStringLiteral("add1");
        break;
    case ContactRecord::IsFriend:
        m_markImage = QStringLiteral("added");
        break;
    default:
        // Status 2 has no mark; an unknown one gets none either rather than the mark of whoever the
        // reused row showed before.
        m_markImage.clear();
        break;
    }
    m_imgStatus->setVisible(!m_markImage.isEmpty());
    m_imgStatus->setPixmap(m_markImage.isEmpty() ? QPixmap() : ImageStore::pixmap(m_markImage, m_imgStatus->size()));
    m_imgStatus->setAccessibleName(m_markImage == QStringLiteral("added") ? QStringLiteral("已是好友")
                                                                          : QStringLiteral("未加好友"));
}
