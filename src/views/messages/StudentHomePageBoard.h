#pragma once

#include "core/SessionRecords.h"
#include "widgets/StandInBoard.h"

class StudentHomePageBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictUser READ dictUser WRITE setDictUser)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(Record dictMessage READ dictMessage WRITE setDictMessage)
public:
    explicit StudentHomePageBoard(QWidget *parent = nullptr)
        : StandInBoard(QStringLiteral("我的笔记"), Pushed, parent)
    {
        // Someone else's page (a friend request from the messages) is titled with their name.
        onEvent(WILL_APPEAR, [this](const UiSignal &) {
            const QString name = m_dictMessage.text(QStringLiteral("friendName"));
            if (!name.isEmpty())
                setTitle(name);
        });
    }
    void setDictUser(const Record &user) { m_dictUser = user; }
    Record dictUser() const { return m_dictUser; }
    // The relation to the person (2: the person asks to become a friend) and, from the messages, the
    // conversation row the page was opened on.
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void setDictMessage(const Record &row) { m_dictMessage = row; }
    Record dictMessage() const { return m_dictMessage; }

private:
    Record m_dictUser;
    Record m_dictMessage;
    int m_type = 0;
};
