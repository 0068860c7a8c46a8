#pragma once

#include "app/StandInBoard.h"

class UserInfoBoard : public StandInBoard
{
    Q_OBJECT
public:
    explicit UserInfoBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("我的"), Pushed, parent) {}
};
