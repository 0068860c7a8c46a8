#pragma once

#include "widgets/BaseBoard.h"

// "申请公众号": the confirmation that an application for a public account went in.
class PublicCreateSuccessBoard : public BaseBoard
{
    Q_OBJECT
public:
    explicit PublicCreateSuccessBoard(QWidget *parent = nullptr);
};
