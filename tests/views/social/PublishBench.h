#pragma once

#include "core/PostImage.h"
#include "core/ReplyHandling.h"
#include "platform/AlertPopup.h"
#include "platform/HttpRequest.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/TipsCenter.h"
#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestSession.h"
#include "support/UserPause.h"
#include "widgets/WindowFeedback.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

#include <memory>

// The note screens' bench: a fake school service with the signed-in user of TestSession, a shown
// phone window (on the test clock) whose root stack holds a plain first screen, and the window's
// alerts and tips. Make it after the program's TestHome.
class PublishBench
{
public:
    static inline const QString kSchool = QStringLiteral("school/");

    PublishBench()
    {
        m_started = server.start();
        window = std::make_unique<PhoneWindow>();
        root = new ScreenStack(QStringLiteral("root"), new Screen, window.get());
        root->setGeometry(window->rect());
        root->show();
        FeedbackPresenter::setCurrent(&m_feedback);
        TestSession::signIn(server.url(kSchool));
    }

    ~PublishBench() { FeedbackPresenter::setCurrent(nullptr); }

    bool isReady() const { return m_started && window->isActive(); }

    static QString path(const QString &servicePath) { return kSchool + servicePath; }
    static QString uploadPath() { return path(PostImage::kPath); }

    template <typename T>
    T *push(T *screen)
    {
        root->push(screen, false);
        return screen;
    }

    static SignalButton *button(QWidget *screen, const QString &title)
    {
        for (SignalButton *candidate : screen->findChildren<SignalButton *>()) {
            if (candidate->title() == title)
                return candidate;
        }
        return nullptr;
    }

    // Its sender has heard every reply once it has no request left, or once it is gone.
    static void waitForReplies(QObject *sender)
    {
        const QPointer<QObject> guard(sender);
        QTRY_VERIFY(!guard || guard->findChildren<HttpRequest *>().isEmpty());
    }

    static QString alert()
    {
        AlertPopup *current = AlertPopup::current();
        return current ? current->message() : QString();
    }

    static QString tip() { return TipsCenter::instance().currentText(); }

    // The size and format of an uploaded picture.
    static QPair<QByteArray, QSize> picture(const QByteArray &bytes)
    {
        QBuffer buffer(const_cast<QByteArray *>(&bytes));
        QImageReader reader(&buffer);
        return {reader.format(), reader.size()};
    }

    void clear()
    {
        while (AlertPopup *current = AlertPopup::current())
            current->answer(0);
        TipsCenter::instance().dismissTips();
        root->popToFirst(false);
        server.clearRequests();
        // The next test's presses come after a pause, not into what this one's last press held.
        pauseForInput(window.get());
    }

    FakeHttpServer server;
    std::unique_ptr<PhoneWindow> window;
    ScreenStack *root = nullptr;

private:
    WindowFeedback m_feedback;
    bool m_started = false;
};
