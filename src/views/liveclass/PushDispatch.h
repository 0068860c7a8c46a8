#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "platform/Screen.h"

// What the teacher's pushes do: each message text from the classroom socket, in arrival order, sets
// the group id, opens or hands a push to the live-class, test or question screen on the root stack,
// or ends the class. The screens it makes for tests and questions are kept for the process's life.
class PushDispatch : public QObject
{
    Q_OBJECT
public:
    explicit PushDispatch(QObject *parent = nullptr);
    ~PushDispatch() override;

    // The group id lives with the socket client; a group-id message writes it through this.
    void setGroupIdSink(std::function<void(const QString &gid)> sink) { m_groupIdSink = std::move(sink); }

    void handleReceiveMessage(const QString &text);

    bool isTestResultShow() const { return m_isTestResultShow; }
    void setIsTestResultShow(bool show) { m_isTestResultShow = show; }

    Screen *onListen() const { return m_onListen; }
    Screen *onlineTest() const { return m_onlineTest; }
    Screen *teacherAsk() const { return m_teacherAsk; }

private:
    std::function<void(const QString &)> m_groupIdSink;
    bool m_isTestResultShow = false;
    QPointer<Screen> m_onListen;
    QPointer<Screen> m_onlineTest;
    QPointer<Screen> m_teacherAsk;
};
