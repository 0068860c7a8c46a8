#pragma once

#include "platform/Screen.h"

// The base of the plain view controllers that send requests of their own (the live class's
// whiteboard overlay): when it goes, its requests go first, so no reply can reach it half-destroyed.
class BaseViewController : public Screen
{
    Q_OBJECT
public:
    explicit BaseViewController(QWidget *parent = nullptr);
    ~BaseViewController() override;
};
