#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

// The lecture's classmates, to add as friends; the lecture screen hands it the lecture.
class StudentListBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
public:
    explicit StudentListBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("加好友"), Pushed, parent) {}
    void setDictCourse(const Record &record) { m_dictCourse = record; }
    Record dictCourse() const { return m_dictCourse; }

private:
    Record m_dictCourse;
};
