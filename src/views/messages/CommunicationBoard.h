#pragma once

#include "widgets/StandInBoard.h"

class CommunicationBoard : public StandInBoard
{
    Q_OBJECT
public:
    explicit CommunicationBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("交流"), TabRoot, parent) {}
};
