#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

class ClassDetailBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
public:
    explicit ClassDetailBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("课程详情"), Pushed, parent) {}
    void setDictCourse(const Record &record) { m_dictCourse = record; }
    Record dictCourse() const { return m_dictCourse; }

private:
    Record m_dictCourse;
};
