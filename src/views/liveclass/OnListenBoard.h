#pragma once

#include "platform/Record.h"
#include "widgets/StandInBoard.h"

// The live-class screen, for now a stand-in that shows the page of the last resource it was handed,
// so that the teacher's pushes can be seen to arrive.
class OnListenBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(Record dictMessage READ dictMessage WRITE setDictMessage)
    // Whether the push dispatch holds this screen as the running class's; only that one may end the
    // class mode, so that an earlier class's screen freed late cannot end the next class's.
    Q_PROPERTY(bool onListen READ isOnListen WRITE setOnListen)
public:
    explicit OnListenBoard(QWidget *parent = nullptr);
    ~OnListenBoard() override;

    Record dictMessage() const { return m_dictMessage; }
    void setDictMessage(const Record &resource);
    bool isOnListen() const { return m_onListen; }
    void setOnListen(bool onListen) { m_onListen = onListen; }

private:
    void leaveClassMode();

    Record m_dictMessage;
    bool m_onListen = false;
};
