#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

class CheckinBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
public:
    explicit CheckinBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("点名"), Pushed, parent) {}
    void setDictCourse(const Record &record) { m_dictCourse = record; }
    Record dictCourse() const { return m_dictCourse; }

private:
    Record m_dictCourse;
};
