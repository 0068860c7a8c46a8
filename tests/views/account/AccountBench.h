#pragma once

#include "app/AppScenes.h"
#include "app/CheckinEngine.h"
#include "core/ReplyHandling.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/HttpRequest.h"
#include "platform/ModalLayer.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/TipsCenter.h"
#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/UserPause.h"
#include "views/account/ZVRSchoolChooseViewController.h"
#include "views/classroom/ClassRoomBoard.h"
#include "widgets/WindowFeedback.h"

#include <QListView>

#include <QTest>

#include <memory>

// The account screens' bench: a fake school service and the stored school that points at it, a shown
// phone window whose root stack holds a plain first screen, and the window's alerts and tips showing
// the failures. Make it after the program's TestHome.
class AccountBench
{
public:
    static inline const QString kSchool = QStringLiteral("school/");

    AccountBench()
    {
        // The shell answers a session's start by putting the main screen on the stack.
        AppScenes::registerAll();
        m_started = server.start();
        // A session's start shows the classroom tab, which asks at once for the day and the socket.
        server.setReply(path(ClassRoomBoard::kTimetablePath), FakeReply::envelope(QJsonArray()));
        server.setReply(path(ClassRoomBoard::kSocketInfoPath), FakeReply::envelope(QJsonObject()));
        // A session started here also asks for the day's check-in windows: there are none.
        server.setReply(path(CheckinEngine::kWindowsPath), FakeReply::envelope(QJsonArray()));
        window = std::make_unique<PhoneWindow>();
        root = new ScreenStack(QStringLiteral("root"), new Screen, window.get());
        root->setGeometry(window->rect());
        root->show();
        FeedbackPresenter::setCurrent(&m_feedback);
        setSchool(QStringLiteral("0"));
    }

    ~AccountBench() { FeedbackPresenter::setCurrent(nullptr); }

    bool isReady() const { return m_started && window->isActive(); }

    // The stored school: the fake service, with the given verification type.
    SchoolRecord setSchool(const QString &verificationType)
    {
        SchoolRecord school;
        school.set(QStringLiteral("schoolName"), QStringLiteral("演示大学"));
        school.set(QStringLiteral("schoolId"), QStringLiteral("1001"));
        school.set(QStringLiteral("schoolServiceURL"), server.url(kSchool));
        school.set(QStringLiteral("verificationType"), verificationType);
        school.set(QStringLiteral("verificationUrl"), QStringLiteral("https://id.example.edu/check"));
        Session::setSchool(school);
        return school;
    }

    template <typename T>
    T *push(T *screen)
    {
        root->push(screen, false);
        return screen;
    }

    // The school service's path as the fake server records it.
    static QString path(const QString &servicePath) { return kSchool + servicePath; }

    // The button showing that title, wherever it sits in the screen.
    static SignalButton *button(QWidget *screen, const QString &title)
    {
        for (SignalButton *candidate : screen->findChildren<SignalButton *>()) {
            if (candidate->title() == title)
                return candidate;
        }
        return nullptr;
    }

    // A request deletes itself after its last state, so its sender has heard every reply once it has
    // no request left, or once it is gone itself.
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

    // The school or academy chooser presented over the window, or nullptr.
    ZVRSchoolChooseViewController *chooser() const
    {
        ModalLayer *layer = ModalLayer::topOf(window.get());
        auto *stack = layer ? qobject_cast<ScreenStack *>(layer->content()) : nullptr;
        return stack ? qobject_cast<ZVRSchoolChooseViewController *>(stack->top()) : nullptr;
    }

    // Touches the row of that name in the presented chooser, as the user would; false when the
    // chooser or the row is not there.
    bool pickInChooser(const QString &name) const
    {
        ZVRSchoolChooseViewController *shown = chooser();
        if (!shown)
            return false;
        QListView *view = shown->tableView();
        const QModelIndexList found =
            view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        view->scrollTo(found.first());
        // The user touches the row once the chooser has slid in.
        pauseForInput(window.get());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
        // And goes on once it has slid away.
        pauseForInput(window.get());
        return true;
    }

    // Closes alerts, tips and modal screens, forgets the requests and takes every screen above the first away,
    // unless a session has begun: the shared main screen must stay where it is.
    void clear()
    {
        while (AlertPopup *current = AlertPopup::current())
            current->answer(0);
        TipsCenter::instance().dismissTips();
        while (ModalLayer *layer = ModalLayer::topOf(window.get()))
            layer->dismiss(false);
        // The next test's presses come after a pause, not into what this one's last press held.
        pauseForInput(window.get());
        const QList<Screen *> screens = root->screens();
        bool mainShown = false;
        for (Screen *screen : screens)
            mainShown = mainShown || screen->metaObject()->className() == QByteArray("MainBoard");
        if (!mainShown)
            root->popToFirst(false);
        server.clearRequests();
    }

    FakeHttpServer server;
    std::unique_ptr<PhoneWindow> window;
    ScreenStack *root = nullptr;

private:
    WindowFeedback m_feedback;
    bool m_started = false;
};
