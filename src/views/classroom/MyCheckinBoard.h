#pragma once

#include "widgets/StandInBoard.h"

class MyCheckinBoard : public StandInBoard
{
    Q_OBJECT
public:
    explicit MyCheckinBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("我的签到"), Pushed, parent) {}
};
