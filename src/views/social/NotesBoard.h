#pragma once

#include "widgets/StandInBoard.h"

class NotesBoard : public StandInBoard
{
    Q_OBJECT
public:
    explicit NotesBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("通知"), TabRoot, parent) {}
};
