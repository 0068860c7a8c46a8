#pragma once

#include "widgets/BaseBoard.h"

// A titled screen that holds the place of one still to be built: a tab root with the menu button, a
// pushed screen with the back button, or a pushed screen without one, which the user does not leave
// by himself (the class screens: only the teacher's pushes take them away).
class StandInBoard : public BaseBoard
{
    Q_OBJECT
public:
    enum Kind { TabRoot, Pushed, Held };

    StandInBoard(const QString &title, Kind kind, QWidget *parent = nullptr);

protected:
    // The grey line under the title, for a stand-in that shows what it has been handed.
    void setDetail(const QString &detail);

private:
    QString m_title;
    QString m_detail;
    Kind m_kind;
};
