#pragma once

#include "app/AppScenes.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "support/PhoneWindow.h"
#include "support/TestSession.h"

#include <memory>

// The messages screens' bench: a signed-in user, every scene registered as at launch, a shown phone
// window whose root stack holds a plain first screen, and the shared stores emptied by clear().
// Make it after the program's TestHome.
class MessagesBench
{
public:
    static inline const QString kMe = QStringLiteral("1024");

    MessagesBench()
    {
        AppScenes::registerAll();
        window = std::make_unique<PhoneWindow>();
        root = new ScreenStack(QStringLiteral("root"), new Screen, window.get());
        root->setGeometry(window->rect());
        root->show();
        // Nothing listens there: these screens send no requests.
        TestSession::signIn(QStringLiteral("http://127.0.0.1:9/school/"));
    }

    bool isReady() const { return window->isActive(); }

    static void clear()
    {
        MessageDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM message"));
        ChatDB::sharedInstance()->execSql(QStringLiteral("DELETE FROM chat"));
    }

    // A conversation with the partner as the poll files it.
    static ConversationRow conversation(const QString &partner, int kind, const QString &content,
                                        const QString &unread = QStringLiteral("0"),
                                        const QString &date = QStringLiteral("20261213 09:00:00"), int contentType = 1)
    {
        ConversationRow row;
        row.set("id", QStringLiteral("m-%1-%2").arg(partner).arg(kind));
        row.set("sendId", partner);
        row.set("sendName", QStringLiteral("同学") + partner);
        row.set("sendPic", "http://pics/" + partner + ".png");
        row.set("unReadCount", unread);
        row.set("newMessage", content);
        row.set("sendDate", date);
        row.set("msgType", kind);
        row.set("contentType", QString::number(contentType));
        row.set("friendId", partner);
        row.set("friendName", QStringLiteral("同学") + partner);
        return row;
    }

    static void file(const ConversationRow &row) { MessageDB::sharedInstance()->insert(row); }

    // A chat line between the signed-in user and the partner, in the given direction.
    static void fileLine(const QString &partner, const QString &content, bool fromPartner = true)
    {
        InboxMessage line;
        line.set("id", "l-" + content);
        line.set("sendDate", "20261213 09:00:00");
        line.set("msgType", 1);
        line.set("contentType", 1);
        line.set("content", content);
        line.set("sendUserId", fromPartner ? partner : kMe);
        line.set("receiveId", fromPartner ? kMe : partner);
        ChatDB::sharedInstance()->insert(line);
    }

    std::unique_ptr<PhoneWindow> window;
    ScreenStack *root = nullptr;
};
