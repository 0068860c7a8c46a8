#pragma once

#include "app/StandInBoard.h"

class PersonalCenterViewController : public StandInBoard
{
    Q_OBJECT
public:
    explicit PersonalCenterViewController(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("个人中心"), Pushed, parent) {}
};
