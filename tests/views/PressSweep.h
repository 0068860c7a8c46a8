#pragma once

#include "DemoServer.h"
#include "app/AppScenes.h"
#include "core/Session.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "data/messages/MessageRecords.h"
#include "platform/AlertPopup.h"
#include "platform/ChoiceSheet.h"
#include "platform/HttpRequest.h"
#include "platform/InputHold.h"
#include "platform/ListView.h"
#include "platform/ModalLayer.h"
#include "platform/NetworkLane.h"
#include "platform/PhotoPicker.h"
#include "platform/PictureWork.h"
#include "platform/PressTarget.h"
#include "platform/SceneFactory.h"
#include "platform/SegmentBar.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/TipsCenter.h"
#include "support/PhoneWindow.h"
#include "support/TestSession.h"
#include "support/UserPause.h"
#include "data/notes/NoteActions.h"
#include "views/account/AppealBoard.h"
#include "views/account/FeedbackBoard.h"
#include "views/account/PrivacySettingBoard.h"
#include "views/account/SmsCode.h"
#include "views/account/UserInfoBoard.h"
#include "views/classroom/ClassRoomBoard.h"
#include "views/messages/CommunicationBoard.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

// Every screen the scene factory makes, in a signed-in demo world: each control, each list row and each
// row's delete control pressed twice 1 ms apart, by mouse, by Return and by Space. A pair may push or pop
// one screen, send each request once and act on one target: the second press lands where the first was
// aimed or nowhere. A control that a screen adds later is pressed as it is found: none has a row here.
namespace PressSweep {

struct Scene
{
    QString storyboard;
    QString name;
};

enum class How { Mouse, Return, Space };

// What is pressed, found again by its place in the window's walk on each fresh opening of the screen.
struct Target
{
    enum Kind { Control, Row, DeleteRow } kind = Control;
    int index = 0;         // among the controls, or the rows of all lists, in walk order
    QString name;          // for the failure message
    bool byKey = true;     // whether the keyboard can reach it
};

// The presses that act again even 1 ms apart, by the request they send and why.
inline const QHash<QString, QString> &repeatedOnPurpose()
{
    const auto path = [](const QString &servicePath) {
        return servicePath.startsWith(QLatin1Char('/')) ? servicePath.mid(1) : servicePath;
    };
    static const QHash<QString, QString> table{
        {path(ClassRoomBoard::kTimetablePath), QStringLiteral("a day tapped again asks for its timetable again")},
        {path(NoteActions::kPraisePath), QStringLiteral("a note may be praised again, and each praise counts")},
        // Sent again on every press, as they always were.
        {path(SmsCode::kPath), QStringLiteral("the text message code")},
        {path(AppealBoard::kPath), QStringLiteral("the appeal")},
        {path(PrivacySettingBoard::kPath), QStringLiteral("the privacy settings")},
        {path(FeedbackBoard::kPath), QStringLiteral("the feedback")},
    };
    return table;
}

// What the program asks for by itself as its clock runs: the message poll.
inline const QStringList &askedOnTheClock()
{
    static const QStringList paths{QStringLiteral("app/common/get_all_msg.action")};
    return paths;
}

// How many rows of each list are pressed: rows of one list are made alike.
inline constexpr int kRowsPerList = 3;
// A reply comes that much after its request: what the first press sent is still on its way at the second.
inline constexpr int kAnswerDelayMs = 40;

class Bench
{
public:
    Bench()
        : m_server(QStringLiteral(KELVARO_DEMO_DATA_DIR))
    {
        AppScenes::registerAll();
        QString error;
        m_started = m_server.start(0, 0, &error);
        window = std::make_unique<PhoneWindow>();
        root = new ScreenStack(QStringLiteral("root"), new Screen, window.get());
        root->setGeometry(window->rect());
        root->show();
        TestSession::signInAs(m_server.base() + QStringLiteral("/school/"), QStringLiteral("10001"),
                              QStringLiteral("张明"));
    }

    bool isReady() const { return m_started && window->isActive(); }

    static QList<Scene> scenes(int shard, int shards)
    {
        AppScenes::registerAll();
        QList<Scene> all;
        int i = 0;
        for (const QString &storyboard : {SceneFactory::kMain, SceneFactory::kCode}) {
            for (const QString &name : SceneFactory::identifiers(storyboard)) {
                if (i++ % shards == shard)
                    all.append({storyboard, name});
            }
        }
        return all;
    }

    // Every pair on the scene, on each page its first segmented control shows; the faults found, one
    // line each.
    QStringList sweep(const Scene &scene)
    {
        QStringList faults;
        Screen *screen = open(scene, -1);
        if (!screen)
            return {QStringLiteral("%1 does not open").arg(scene.name)};
        const SegmentBar *pages = pageBar();
        const int pageCount = pages ? pages->count() : 0;
        const int shown = pageCount > 0 ? pages->selectedIndex() : -1;
        close();
        // The page it opens on, then each other page.
        for (int page = -1; page < pageCount; ++page) {
            if (page >= 0 && page == shown)
                continue;
            if (!open(scene, page))
                continue;
            const QList<Target> targets = discover();
            close();
            for (const Target &target : targets) {
                const Outcome once = run(scene, page, target, How::Mouse, 1);
                for (How how : {How::Mouse, How::Return, How::Space}) {
                    if (how != How::Mouse && !target.byKey)
                        continue;
                    const QString fault = pair(scene, page, target, how, once);
                    if (!fault.isEmpty())
                        faults.append(fault);
                }
            }
        }
        return faults;
    }

    std::unique_ptr<PhoneWindow> window;
    ScreenStack *root = nullptr;

private:
    // The screen, fresh, with its first replies read and its slide over, on the page of its first
    // segmented control (-1: the page it opens on).
    Screen *open(const Scene &scene, int page)
    {
        prepareWorld(scene);
        auto *screen = qobject_cast<Screen *>(SceneFactory::make(scene.storyboard, scene.name));
        if (!screen)
            return nullptr;
        root->push(screen, false);
        settle();
        prepareScreen(scene, screen);
        settle();
        if (page >= 0) {
            SegmentBar *pages = pageBar();
            if (!pages || page >= pages->count())
                return nullptr;
            pages->segmentButton(page)->click();
            settle();
        }
        return screen;
    }

    // The first segmented control shown, which turns the screen's pages.
    SegmentBar *pageBar() const
    {
        for (SegmentBar *bar : window->findChildren<SegmentBar *>()) {
            if (bar->isVisible())
                return bar;
        }
        return nullptr;
    }

    // What the student has before opening it: conversations the poll filed.
    static void prepareWorld(const Scene &scene)
    {
        if (scene.name != QLatin1String("CommunicationBoard"))
            return;
        MessageDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM message"));
        ChatDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM chat"));
        const QStringList partners{QStringLiteral("10002"), QStringLiteral("10003"), QStringLiteral("10004")};
        for (int i = 0; i < partners.size(); ++i) {
            ConversationRow row;
            row.set("id", "m-" + partners.at(i));
            row.set("sendId", partners.at(i));
            row.set("sendName", QStringLiteral("同学") + partners.at(i));
            row.set("unReadCount", "2");
            row.set("newMessage", QStringLiteral("你好") + partners.at(i));
            row.set("sendDate", QStringLiteral("2026121%1 09:00:00").arg(3 - i));
            row.set("msgType", 1);
            row.set("contentType", "1");
            row.set("friendId", partners.at(i));
            row.set("friendName", QStringLiteral("同学") + partners.at(i));
            MessageDB::sharedInstance()->insert(row);
        }
    }

    // What the student did on the screen before the presses: the avatar screen's 确 定 uploads a
    // picture only once one is picked.
    void prepareScreen(const Scene &, Screen *screen)
    {
        auto *profile = qobject_cast<UserInfoBoard *>(screen);
        if (!profile)
            return;
        QImage picture(200, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        PhotoPicker::scriptNextPick(picture);
        profile->avatar()->findChild<SignalButton *>()->click();
        if (ChoiceSheet *sheet = ChoiceSheet::current())
            sheet->choose(1);
        QTest::qWaitFor([profile] { return !profile->imgTemp().isNull(); });
    }

    void close()
    {
        for (int i = 0; i < 10 && AlertPopup::current(); ++i)
            AlertPopup::current()->answer(0);
        if (ChoiceSheet *sheet = ChoiceSheet::current())
            sheet->cancel();
        TipsCenter::instance().dismissTips();
        PhotoPicker::clearScript();
        while (ModalLayer *layer = ModalLayer::topOf(window.get()))
            layer->dismiss(false);
        root->popToFirst(false);
        settle();
        // What was closed goes now, so that the next opening finds only its own controls.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Nothing on its way to the demo, on any lane.
    bool idle() const
    {
        const QUrl host(m_server.base());
        for (NetworkLane::Kind lane : {NetworkLane::Kind::Service, NetworkLane::Kind::Pictures, NetworkLane::Kind::Downloads}) {
            if (NetworkLane::of(lane).runningFor(host) + NetworkLane::of(lane).waitingFor(host) > 0)
                return false;
        }
        // A picture being encoded for its upload is on its way too.
        return PictureWork::busyCount() == 0;
    }

    // Every request answered and read, every slide and fade over, and once more for what that started.
    void settle()
    {
        for (int round = 0; round < 2; ++round) {
            QTest::qWaitFor([this] { return idle(); }, 3000);
            Clock::advance(InputHold::kFadeMs + PlatformShared::kSlideMs);
            QTest::qWaitFor([this] { return !InputHold::isHolding(window.get()); }, 1000);
        }
        QTest::qWaitFor([this] { return idle(); }, 3000);
    }

    // A control a tap reaches: shown, enabled, inside the window and not covered.
    bool reachable(QWidget *widget) const
    {
        if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window.get())
            return false;
        const QPoint centre = widget->mapTo(window.get(), widget->rect().center());
        if (!window->rect().contains(centre))
            return false;
        QWidget *hit = window->childAt(centre);
        return hit && (hit == widget || widget->isAncestorOf(hit));
    }

    QList<QAbstractButton *> controls() const
    {
        QList<QAbstractButton *> found;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            // Rows of a list are pressed as rows.
            if (reachable(button) && !qobject_cast<ListView *>(button->parentWidget()))
                found.append(button);
        }
        return found;
    }

    struct Row
    {
        ListView *list = nullptr;
        int row = -1;
    };

    QList<Row> rows() const
    {
        QList<Row> found;
        for (ListView *list : window->findChildren<ListView *>()) {
            if (!list->isVisible() || !list->dataSource())
                continue;
            int taken = 0;
            for (int row = 0; row < list->rowCount() && taken < kRowsPerList; ++row) {
                QWidget *widget = list->rowWidget(row);
                if (!widget || !reachable(widget) || !list->dataSource()->isRowStop(list, row))
                    continue;
                found.append({list, row});
                ++taken;
            }
        }
        return found;
    }

    QList<Target> discover() const
    {
        QList<Target> targets;
        const QList<QAbstractButton *> buttons = controls();
        for (int i = 0; i < buttons.size(); ++i) {
            QAbstractButton *button = buttons.at(i);
            const QString name = button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
            targets.append({Target::Control, i, QStringLiteral("control %1 \"%2\"").arg(i).arg(name),
                            (button->focusPolicy() & Qt::TabFocus) != 0});
        }
        const QList<Row> found = rows();
        for (int i = 0; i < found.size(); ++i) {
            const Row &row = found.at(i);
            targets.append({Target::Row, i, QStringLiteral("row %1 of a %2").arg(row.row).arg(row.list->parentWidget()->metaObject()->className())});
            if (!row.list->dataSource()->deleteTitleOfRow(row.list, row.row).isEmpty())
                targets.append({Target::DeleteRow, i, QStringLiteral("删除 on row %1").arg(row.row)});
        }
        return targets;
    }

    // Brings the target forward on a fresh screen: the control to press, with the keyboard on it for
    // the keys; nullptr when the fresh screen has no such target.
    QWidget *bringForward(const Target &target, How how)
    {
        if (target.kind == Target::Control) {
            const QList<QAbstractButton *> buttons = controls();
            if (target.index >= buttons.size())
                return nullptr;
            QAbstractButton *button = buttons.at(target.index);
            if (how != How::Mouse)
                button->setFocus(Qt::TabFocusReason);
            return button;
        }
        const QList<Row> found = rows();
        if (target.index >= found.size())
            return nullptr;
        const Row row = found.at(target.index);
        if (target.kind == Target::DeleteRow) {
            row.list->setFocus(Qt::TabFocusReason);
            row.list->setCurrentRow(row.row);
            QTest::keyClick(window->windowHandle(), Qt::Key_Delete);
            QAbstractButton *control = row.list->deleteControl();
            return control && control->isVisible() ? control : nullptr;
        }
        if (how != How::Mouse) {
            row.list->setFocus(Qt::TabFocusReason);
            row.list->setCurrentRow(row.row);
        }
        return row.list->rowWidget(row.row);
    }

    // What each press set off: the buttons clicked and the rows chosen, by name.
    void watch(QObject *watcher, QSet<QObject *> &watched, int &press, QList<QPair<int, QString>> &acted)
    {
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (watched.contains(button))
                continue;
            watched.insert(button);
            const QString name = QStringLiteral("%1 \"%2\"").arg(button->metaObject()->className(), button->accessibleName().isEmpty() ? button->text() : button->accessibleName());
            QObject::connect(button, &QAbstractButton::clicked, watcher, [&press, &acted, name, button] {
                acted.append({press, name + QStringLiteral("@%1").arg(quintptr(button), 0, 16)});
            });
        }
        for (ListView *list : window->findChildren<ListView *>()) {
            if (watched.contains(list))
                continue;
            watched.insert(list);
            QObject::connect(list, &ListView::rowSelected, watcher, [&press, &acted, list](int row) {
                acted.append({press, QStringLiteral("row %1@%2").arg(row).arg(quintptr(list), 0, 16)});
            });
        }
    }

    // At a place in the window: what stood there may be gone by the second press.
    void press(QPoint place, How how) const
    {
        switch (how) {
        case How::Mouse:
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, place, 1);
            break;
        case How::Return:
            QTest::keyClick(window->windowHandle(), Qt::Key_Return, {}, 1);
            break;
        case How::Space:
            QTest::keyClick(window->windowHandle(), Qt::Key_Space, {}, 1);
            break;
        }
    }

    static QString howName(How how)
    {
        switch (how) {
        case How::Mouse:
            return QStringLiteral("a double click");
        case How::Return:
            return QStringLiteral("Return Return");
        case How::Space:
            return QStringLiteral("Space Space");
        }
        return {};
    }

    // What one or two presses did.
    struct Outcome
    {
        bool pressed = false;                 // the target was there to press
        int moves = 0;                        // screens pushed and popped
        QHash<QString, int> sent;             // service requests by path
        QStringList first;                    // what the first press acted on
        QStringList second;                   // what the second did
    };

    // One press, or two 1 ms apart, on a fresh screen.
    Outcome run(const Scene &scene, int page, const Target &target, How how, int presses)
    {
        Outcome outcome;
        if (!open(scene, page))
            return outcome;
        QWidget *control = bringForward(target, how);
        if (!control) {
            close();
            return outcome;
        }
        outcome.pressed = true;
        pauseForInput(window.get());
        m_server.http().clearRequests();
        m_server.setAnswerDelay(kAnswerDelayMs);

        QObject watcher;
        QSet<QObject *> watched;
        QList<QPair<int, QString>> acted;
        int pressNumber = 1;
        watch(&watcher, watched, pressNumber, acted);
        const QPoint place = control->mapTo(window.get(), control->rect().center());
        int depth = root->depth();
        for (; pressNumber <= presses; ++pressNumber) {
            if (pressNumber > 1) {
                // The slowest the 1 ms can be: what the first press handed to a worker (a picture to
                // encode for its upload) has come back and gone out.
                QTest::qWaitFor([] { return PictureWork::busyCount() == 0; }, 2000);
                QCoreApplication::processEvents();
                watch(&watcher, watched, pressNumber, acted);
            }
            press(place, how);
            outcome.moves += std::abs(root->depth() - depth);
            depth = root->depth();
        }
        settle();
        m_server.setAnswerDelay(0);

        // The program's own requests to the service; a web page's come when its engine is ready.
        for (const RecordedRequest &request : m_server.http().requests()) {
            const QString path = request.path.section(QLatin1Char('/'), 1);
            if (request.header("User-Agent") == HttpRequest::userAgent() && path.endsWith(QLatin1String(".action"))
                && !askedOnTheClock().contains(path))
                ++outcome.sent[path];
        }
        for (const auto &[number, name] : std::as_const(acted))
            (number == 1 ? outcome.first : outcome.second).append(name);
        close();
        return outcome;
    }

    // One pair on a fresh screen, beside one press on another; what went wrong, or nothing.
    QString pair(const Scene &scene, int page, const Target &target, How how, const Outcome &once)
    {
        const QString where = QStringLiteral("%1%2, %3, %4: ")
                                  .arg(scene.name, page >= 0 ? QStringLiteral(" page %1").arg(page) : QString(),
                                       target.name, howName(how));
        const Outcome twice = run(scene, page, target, how, 2);
        if (!twice.pressed)
            return {};
        QStringList wrong;
        // A screen may push another by itself once it has come (the identity check after the role).
        if (twice.moves > std::max(1, once.moves))
            wrong.append(QStringLiteral("%1 screens pushed or popped, %2 by one press").arg(twice.moves).arg(once.moves));
        for (auto it = twice.sent.cbegin(); it != twice.sent.cend(); ++it) {
            // At most once, or as often as one press sends it (a screen that loads in two steps).
            if (it.value() > std::max(1, once.sent.value(it.key())) && !repeatedOnPurpose().contains(it.key()))
                wrong.append(QStringLiteral("%1 sent %2 times, %3 by one press").arg(it.key()).arg(it.value()).arg(once.sent.value(it.key())));
        }
        for (const QString &name : twice.second) {
            if (!twice.first.contains(name))
                wrong.append(QStringLiteral("the second press acted on %1, the first on %2").arg(name, twice.first.join(u',')));
        }
        return wrong.isEmpty() ? QString() : where + wrong.join(QStringLiteral("; "));
    }

    DemoServer m_server;
    bool m_started = false;
};

} // namespace PressSweep
