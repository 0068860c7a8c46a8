#pragma once

#include "widgets/StandInScene.h"

class MyClassBoard : public StandInScene
{
    Q_OBJECT
public:
    explicit MyClassBoard(QWidget *parent = nullptr) : StandInScene(QStringLiteral("我的课程"), parent) {}
};
