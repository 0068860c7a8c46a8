#pragma once

#include "widgets/StandInBoard.h"

class ClassRoomBoard : public StandInBoard
{
    Q_OBJECT
public:
    explicit ClassRoomBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("课堂"), TabRoot, parent) {}
};
