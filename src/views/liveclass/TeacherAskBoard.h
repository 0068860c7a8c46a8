#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

// The in-class question screen, for now a stand-in that keeps the question mode while it is in front.
class TeacherAskBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictQuestion READ dictQuestion WRITE setDictQuestion)
public:
    explicit TeacherAskBoard(QWidget *parent = nullptr);
    ~TeacherAskBoard() override;

    Record dictQuestion() const { return m_dictQuestion; }
    void setDictQuestion(const Record &question);

private:
    Record m_dictQuestion;
};
