#pragma once

#include "app/AppScenes.h"
#include "core/CourseRecords.h"
#include "core/ReplyHandling.h"
#include "core/Session.h"
#include "platform/Clock.h"
#include "platform/HttpRequest.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestSession.h"
#include "widgets/WindowFeedback.h"

#include <QTest>

#include <memory>

// The classroom screens' bench: a fake school service that the stored session points at, every scene
// registered as at launch, and a shown phone window whose root stack holds a plain first screen.
// Make it after the program's TestHome.
class ClassroomBench
{
public:
    static inline const QString kSchool = QStringLiteral("school/");

    ClassroomBench()
    {
        AppScenes::registerAll();
        m_started = server.start();
        window = std::make_unique<PhoneWindow>();
        root = new ScreenStack(QStringLiteral("root"), new Screen, window.get());
        root->setGeometry(window->rect());
        root->show();
        FeedbackPresenter::setCurrent(&m_feedback);
        TestSession::signIn(server.url(kSchool));
    }

    ~ClassroomBench() { FeedbackPresenter::setCurrent(nullptr); }

    bool isReady() const { return m_started && window->isActive(); }

    static QString path(const QString &servicePath) { return kSchool + servicePath; }

    // A request deletes itself after its last state: the sender has heard every reply once it has none.
    static void waitForReplies(QObject *sender)
    {
        const QPointer<QObject> guard(sender);
        QTRY_VERIFY(!guard || guard->findChildren<HttpRequest *>().isEmpty());
    }

    // One lecture over periods first..last on the given day ("yyyyMMdd").
    static ScheduleEntry lecture(int first, int last, const QString &day = QStringLiteral("20261214"),
                                 const QString &begin = QStringLiteral("08:00"),
                                 const QString &end = QStringLiteral("09:40"))
    {
        ScheduleEntry entry;
        entry.set("id", QStringLiteral("L%1-%2").arg(first).arg(last));
        entry.set("courseId", "C1");
        entry.set("courseName", QStringLiteral("高等数学%1").arg(first));
        entry.set("teacherName", QStringLiteral("王"));
        entry.set("classroomName", QStringLiteral("教一101"));
        entry.set("classNumBegin", first);
        entry.set("classNumEnd", last);
        entry.set("teachTime", day);
        entry.set("classBeginTime", begin);
        entry.set("classEndTime", end);
        entry.set("signStatus", "0");
        return entry;
    }

    FakeHttpServer server;
    std::unique_ptr<PhoneWindow> window;
    ScreenStack *root = nullptr;

private:
    WindowFeedback m_feedback;
    bool m_started = false;
};
