#pragma once

#include "widgets/StandInScene.h"

class WrongListBoard : public StandInScene
{
    Q_OBJECT
public:
    explicit WrongListBoard(QWidget *parent = nullptr) : StandInScene(QStringLiteral("我的错题"), parent) {}
};
