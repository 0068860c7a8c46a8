#pragma once

#include "platform/Record.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class OnListenBoard;
class OnlineTestBoard;
class Screen;
class ScreenStack;
class TeacherAskBoard;

// What the teacher's pushes do: each message text from the classroom socket, in arrival order, sets
// the group id, opens or hands a push to the live-class, test or question screen on the root stack,
// or ends the class. The screens it makes for tests and questions are kept for the process's life.
//
// The screens are made by scene name. A push that opens one sets its record first (setDictMessage,
// setDictExam, setDictQuestion; an empty record when the push carried none) and then shows the
// screen; a push while the class mode says the screen is open goes to it (showResource, showExam,
// showQuestion). The live-class screen is also told whether it is the running class's (setOnListen).
// A live-class screen already on the stack under a test or question is handed the new resource
// there, so it shows a record set while it lives. A page for the class while a test or question
// lies over the snapshot note over it goes to the class and brings the note back to the front.
class PushDispatch : public QObject
{
    Q_OBJECT
public:
    explicit PushDispatch(QObject *parent = nullptr);
    ~PushDispatch() override;

    // The group id lives with the socket client; a group-id message writes it through this.
    void setGroupIdSink(std::function<void(const QString &gid)> sink) { m_groupIdSink = std::move(sink); }

    void handleReceiveMessage(const QString &text);

    // Kept in ClassMode, where the test screen clears it too.
    bool isTestResultShow() const;
    void setIsTestResultShow(bool show);

    OnListenBoard *onListen() const;
    OnlineTestBoard *onlineTest() const;
    TeacherAskBoard *teacherAsk() const;

private:
    void groupId(const Record &message);
    void resource(const Record &message);
    void exam(const Record &subject);
    void question(const Record &subject);
    void endOfClass();

    static std::optional<Record> subjectOf(const Record &message);
    static ScreenStack *rootStack();
    // The class's screen that the dispatch keeps for reuse: made once, then the same object.
    template <typename Board>
    Board *kept(QPointer<Board> &slot, const QString &sceneName);
    void bringForward(ScreenStack *stack, Screen *screen);
    // Pops a test or question, and whatever lies over it, off what it covers above the class.
    void uncoverClassSide(ScreenStack *stack);
    void makeOnListen(OnListenBoard *screen);

    std::function<void(const QString &)> m_groupIdSink;
    QPointer<OnListenBoard> m_onListen;
    QPointer<OnlineTestBoard> m_onlineTest;
    QPointer<TeacherAskBoard> m_teacherAsk;
};
