#pragma once

#include "app/AppScenes.h"
#include "core/ReplyHandling.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/HttpRequest.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestSession.h"
#include "support/UserPause.h"
#include "widgets/WindowFeedback.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

#include <memory>

// The contact screens' bench: a fake school service that the stored session points at, every scene
// registered as at launch, and a shown phone window whose root stack holds a plain first screen.
// Make it after the program's TestHome.
class ContactsBench
{
public:
    static inline const QString kSchool = QStringLiteral("school/");

    ContactsBench()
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

    ~ContactsBench() { FeedbackPresenter::setCurrent(nullptr); }

    bool isReady() const { return m_started && window->isActive(); }

    static QString path(const QString &servicePath) { return kSchool + servicePath; }

    // Back to a bare stack, no alert or tip, no request remembered.
    void reset()
    {
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        root->popToFirst(false);
        TipsCenter::instance().dismissTips();
        server.clearRequests();
        UserDefaults::instance().setFlag(SessionKeys::teacher, false);
        // The next test's presses come after a pause, not into what this one's last press held.
        pauseForInput(window.get());
    }

    // A request deletes itself after its last state: the sender has heard every reply once it has none.
    static void waitForReplies(QObject *sender)
    {
        const QPointer<QObject> guard(sender);
        QTRY_VERIFY(!guard || guard->findChildren<HttpRequest *>().isEmpty());
    }

    static QJsonObject person(const QString &id, const QString &indexChar = QStringLiteral("A"), int friendStatus = 1)
    {
        return QJsonObject{{"id", id},
                           {"nickName", QStringLiteral("同学") + id},
                           {"picUrl", ""},
                           {"friendStatus", friendStatus},
                           {"indexChar", indexChar}};
    }

    // People whose indexChar are the letters, ids "u0", "u1", ... in that order.
    static QJsonArray people(const QStringList &letters)
    {
        QJsonArray list;
        for (int i = 0; i < letters.size(); ++i)
            list.append(person(QStringLiteral("u%1").arg(i), letters.at(i)));
        return list;
    }

    FakeHttpServer server;
    std::unique_ptr<PhoneWindow> window;
    ScreenStack *root = nullptr;

private:
    WindowFeedback m_feedback;
    bool m_started = false;
};
