#pragma once

#include "widgets/BaseBoard.h"

// A titled screen that holds the place of one still to be built: a tab root with the menu button, or
// a pushed screen with the back button.
class StandInBoard : public BaseBoard
{
    Q_OBJECT
public:
    enum Kind { TabRoot, Pushed };

    StandInBoard(const QString &title, Kind kind, QWidget *parent = nullptr);

private:
    QString m_title;
    Kind m_kind;
};
