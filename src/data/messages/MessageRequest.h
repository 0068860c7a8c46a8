#pragma once

#include "platform/HttpRequest.h"

#include <QObject>
#include <QPointer>

class Timer;

// The message poll: one per process, made on first use and never released. While a user is signed
// in it asks the school for new messages every 20 seconds, every 5 while a chat is open, with at most
// one poll in flight.
class MessageRequest : public QObject, public RequestResponder
{
    Q_OBJECT
public:
    static constexpr int kNormalIntervalMs = 20000;
    static constexpr int kChatIntervalMs = 5000;
    static inline const QString kPath = QStringLiteral("app/common/get_all_msg.action");

    static MessageRequest *sharedInstance();

    // YES while a chat screen is open. Restarts the poll at its interval and polls at once; does
    // nothing unless a user is signed in.
    void setModel(bool chatOpen);

    bool isRunning() const;
    int interval() const;
    bool isPollInFlight() const { return !m_inFlight.isNull(); }

    void handleRequest(HttpRequest &request) override;

private:
    MessageRequest();
    void startTimer(int intervalMs);
    void tick();

    Timer *m_timer = nullptr;
    QPointer<HttpRequest> m_inFlight;
};
