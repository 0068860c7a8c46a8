#pragma once

#include "app/StandInBoard.h"

class SettingBoard : public StandInBoard
{
    Q_OBJECT
public:
    explicit SettingBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("设置"), Pushed, parent) {}
};
