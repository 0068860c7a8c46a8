#pragma once

#include "core/SessionRecords.h"
#include "widgets/StandInBoard.h"

class StudentHomePageBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictUser READ dictUser WRITE setDictUser)
public:
    explicit StudentHomePageBoard(QWidget *parent = nullptr)
        : StandInBoard(QStringLiteral("我的笔记"), Pushed, parent)
    {
    }
    void setDictUser(const Record &user) { m_dictUser = user; }
    Record dictUser() const { return m_dictUser; }

private:
    Record m_dictUser;
};
