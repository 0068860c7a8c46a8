#pragma once

#include "platform/Record.h"
#include "platform/SignalButton.h"

#include <QWidget>

class BaseButton;
class QLabel;
class TextLabel;

// The grid's pieces are kept from one rebuild to the next and filled again: a timetable reply comes
// after every tap and every check-in, and a piece whose texts have not changed costs nothing to show
// again (a screen reader's names in particular are only announced when they change).

// One lecture: its block, with the check-in picture, the note button, the course, the teacher, the
// classroom with its pin and, for the lecture's check-in assistant, the roll-call button.
class ScheduleBlock : public SignalButton
{
    Q_OBJECT
public:
    ScheduleBlock(const QPalette &palette, const QFont &font, QWidget *parent);

    // Shows the lecture over `frame`; `myId` is the signed-in user's, who may be its assistant.
    void fill(const Record &lecture, const QRect &frame, const QString &myId);

private:
    QLabel *m_checked;
    BaseButton *m_write;
    TextLabel *m_name;
    TextLabel *m_teacher;
    SignalButton *m_room;
    BaseButton *m_pin;
    BaseButton *m_rollCall = nullptr;
};

// A run of free periods: the house, the invitation and the search for a self-study room.
class ScheduleBand : public QWidget
{
    Q_OBJECT
public:
    ScheduleBand(const QPalette &palette, const QFont &font, QWidget *parent);

    void place(const QRect &frame);

private:
    QLabel *m_house;
    TextLabel *m_text;
    BaseButton *m_search;
};
