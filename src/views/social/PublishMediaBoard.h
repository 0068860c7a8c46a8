#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

class PublishMediaBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictCourse READ dictCourse WRITE setDictCourse)
public:
    explicit PublishMediaBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("写笔记"), Pushed, parent) {}
    void setDictCourse(const Record &record) { m_dictCourse = record; }
    Record dictCourse() const { return m_dictCourse; }

private:
    Record m_dictCourse;
};
