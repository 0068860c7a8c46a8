#pragma once

#include "app/StandInBoard.h"

class ChooseRulerBoard : public StandInBoard
{
    Q_OBJECT
public:
    explicit ChooseRulerBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("身份验证"), Pushed, parent) {}
};
