#pragma once

#include "platform/Record.h"
#include "platform/Screen.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ScreenStack;

// What the teacher's pushes do: each message text from the classroom socket, in arrival order, sets
// the group id, opens or hands a push to the live-class, test or question screen on the root stack,
// or ends the class. The screens it makes for tests and questions are kept for the process's life.
//
// The screens are made by scene name and handed their data by property: the live-class scene takes
// "dictMessage" and "onListen" (whether it is the running class's screen; only that one may end the
// class mode as it goes), the test scene "dictExam", the question scene "dictQuestion", each a Record,
// empty when the push carried none. A live-class screen already on the stack under a test or question
// is handed the new resource there, so it must show a dictMessage set while it lives.
class PushDispatch : public QObject
{
    Q_OBJECT
public:
    // Posted to the screen in front; the push's record, when it carried one, is under kPayloadKey.
    static inline const QString kResourceNotification = QStringLiteral("resource");
    static inline const QString kExamNotification = QStringLiteral("exam");
    static inline const QString kQuestionNotification = QStringLiteral("question");
    static inline const QString kPayloadKey = QStringLiteral("payload");

    explicit PushDispatch(QObject *parent = nullptr);
    ~PushDispatch() override;

    // The group id lives with the socket client; a group-id message writes it through this.
    void setGroupIdSink(std::function<void(const QString &gid)> sink) { m_groupIdSink = std::move(sink); }

    void handleReceiveMessage(const QString &text);

    // Kept in ClassMode, where the test screen clears it too.
    bool isTestResultShow() const;
    void setIsTestResultShow(bool show);

    Screen *onListen() const { return m_onListen; }
    Screen *onlineTest() const { return m_onlineTest; }
    Screen *teacherAsk() const { return m_teacherAsk; }

    // The record a notification carries, if any.
    static std::optional<Record> payloadOf(const QVariantMap &userInfo);

private:
    void groupId(const Record &message);
    void resource(const Record &message);
    void exam(const std::optional<Record> &subject);
    void question(const std::optional<Record> &subject);
    void endOfClass();

    static std::optional<Record> subjectOf(const Record &message);
    static ScreenStack *rootStack();
    // The class's screen that the dispatch keeps for reuse: made once, then the same object.
    Screen *kept(QPointer<Screen> &slot, const QString &sceneName);
    void bringForward(ScreenStack *stack, Screen *screen);
    void makeOnListen(Screen *screen);

    std::function<void(const QString &)> m_groupIdSink;
    QPointer<Screen> m_onListen;
    QPointer<Screen> m_onlineTest;
    QPointer<Screen> m_teacherAsk;
};
