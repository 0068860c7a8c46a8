#pragma once

#include "widgets/StandInBoard.h"

class PublicBoard : public StandInBoard
{
    Q_OBJECT
public:
    explicit PublicBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("公众号"), TabRoot, parent) {}
};
