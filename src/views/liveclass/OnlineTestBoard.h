#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

// The online-test screen, for now a stand-in that keeps the test mode while it is in front.
class OnlineTestBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictExam READ dictExam WRITE setDictExam)
public:
    explicit OnlineTestBoard(QWidget *parent = nullptr);
    ~OnlineTestBoard() override;

    Record dictExam() const { return m_dictExam; }
    void setDictExam(const Record &test);

private:
    Record m_dictExam;
};
