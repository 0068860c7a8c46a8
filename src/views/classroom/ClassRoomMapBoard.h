#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

class ClassRoomMapBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record classRoomDict READ classRoomDict WRITE setClassRoomDict)
public:
    explicit ClassRoomMapBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("地图"), Pushed, parent) {}
    void setClassRoomDict(const Record &record) { m_classRoomDict = record; }
    Record classRoomDict() const { return m_classRoomDict; }

private:
    Record m_classRoomDict;
};
