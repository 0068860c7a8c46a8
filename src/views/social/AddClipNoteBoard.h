#pragma once

#include "widgets/StandInBoard.h"

// The snapshot note over the live class, for now a stand-in that holds the teacher's page turns off
// while it is in front and asks the live-class screen to reopen its page when it closes.
class AddClipNoteBoard : public StandInBoard
{
    Q_OBJECT
public:
    explicit AddClipNoteBoard(QWidget *parent = nullptr);
};
