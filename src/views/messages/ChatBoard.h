#pragma once

#include "core/ContactRecord.h"
#include "widgets/StandInBoard.h"

// The one-to-one chat with a person, titled with the person's nickname.
class ChatBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictFriend READ dictFriend WRITE setDictFriend)
public:
    explicit ChatBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("聊天"), Pushed, parent)
    {
        onEvent(WILL_APPEAR, [this](const UiSignal &) {
            if (!m_dictFriend.nickName().isEmpty())
                setTitle(m_dictFriend.nickName());
        });
    }
    void setDictFriend(const Record &person) { m_dictFriend = person; }
    Record dictFriend() const { return m_dictFriend; }

private:
    ContactRecord m_dictFriend;
};
