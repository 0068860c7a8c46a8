#pragma once

#include "data/messages/MessageRecords.h"
#include "platform/HttpRequest.h"

#include <QObject>
#include <QPointer>

#include <functional>

class LocalStore;
class Timer;

// The message poll: one per process, made on first use and never released. While a user is signed
// in it asks the school for new messages every 20 seconds, every 5 while a chat is open, with at most
// one poll in flight. Each reply is filed in the two local stores and then reported: what the user
// sees of it (the tab badges, the banner) is the shell's to show.
class MessageRequest : public QObject, public RequestResponder
{
    Q_OBJECT
public:
    static constexpr int kNormalIntervalMs = 20000;
    static constexpr int kChatIntervalMs = 5000;
    static constexpr int kTag = 9527;
    static inline const QString kPath = QStringLiteral("app/common/get_all_msg.action");
    static inline const QString kBadgeNotification = QStringLiteral("badge");

    static MessageRequest *sharedInstance();

    // YES while a chat screen is open. Restarts the poll at its interval and polls at once; does
    // nothing unless a user is signed in.
    void setModel(bool chatOpen);

    bool isRunning() const;
    int interval() const;
    bool isPollInFlight() const { return !m_inFlight.isNull(); }

    // The open chat: whoever registers here is asked to reload its lines after each filed reply, and
    // while one is registered every conversation the poll touches stays read. Held weakly: a chat
    // that goes away is no longer registered. nullptr clears it.
    void setChatBoard(QObject *board, std::function<void()> reload = {});
    QObject *chatBoard() const { return m_chatBoard; }

    void handleRequest(HttpRequest &request) override;
    // What a successful poll does with its reply's bytes. Public so that the filing can be timed and
    // tested on bytes of the caller's own, with no network in between.
    void fileReply(const QByteArray &body);

    // Files the messages as lines, first to last, every kind, and the conversations they make, last to
    // first so each partner ends with the earliest line of the list (the badge-only kinds have none):
    // one write of each store, journaled together before either is tried.
    void saveMessages(const QList<InboxMessage> &messages);
    // A write a store could not take (busy, read-only, full, moved) is kept by the store; the poll
    // does it again at every tick, and tells the lists and the open chat once some of it has landed.
    void retryKeptWrites();
    // When the program ends the stores try their kept writes once more, waiting for another program's
    // lock this long in all, and save what is left for the next start.
    static constexpr int kQuitWaitMs = 2000;
    void keepWritesAtQuit();

signals:
    // A successful reply has been filed: what it brought, first to last, every kind; an empty list
    // when it brought nothing. Sent before the badge notification, so that whoever sets the badges
    // from it has set them when the tabs are told.
    void arrived(const QList<InboxMessage> &messages);

private:
    MessageRequest();
    void startTimer(int intervalMs);
    void tick();
    void tellFiled();
    static QList<LocalStore *> storesWithWork();

    Timer *m_timer = nullptr;
    QPointer<HttpRequest> m_inFlight;
    QPointer<QObject> m_chatBoard;
    std::function<void()> m_reloadChat;
};
