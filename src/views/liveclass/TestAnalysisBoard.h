#pragma once

#include "widgets/StandInScene.h"

class TestAnalysisBoard : public StandInScene
{
    Q_OBJECT
public:
    explicit TestAnalysisBoard(QWidget *parent = nullptr) : StandInScene(QStringLiteral("测验统计"), parent) {}
};
