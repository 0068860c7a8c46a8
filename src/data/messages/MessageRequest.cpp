#include "data/messages/MessageRequest.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "platform/Clock.h"

MessageRequest *MessageRequest::sharedInstance()
{
    static MessageRequest *instance = new MessageRequest();
    return instance;
}

MessageRequest::MessageRequest()
{
    if (Session::hasLogin())
        startTimer(kNormalIntervalMs);
}

void MessageRequest::setModel(bool chatOpen)
{
    if (!Session::hasLogin())
        return;
    startTimer(chatOpen ? kChatIntervalMs : kNormalIntervalMs);
}

bool MessageRequest::isRunning() const
{
    return m_timer && m_timer->isActive();
}

int MessageRequest::interval() const
{
    return m_timer ? m_timer->interval() : 0;
}

void MessageRequest::startTimer(int intervalMs)
{
    if (!m_timer) {
        m_timer = new Timer(this);
        connect(m_timer, &Timer::timeout, this, &MessageRequest::tick);
    }
    m_timer->stop();
    m_timer->start(intervalMs);
    m_timer->fire();
}

void MessageRequest::tick()
{
    if (m_inFlight)
        return;
    HttpRequest &request = SchoolRequest::authPost(this, kPath, 9527);
    m_inFlight = &request;
    request.send();
}

void MessageRequest::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::Silent, ServerFailure::Silent, false});
    if (reply.kind == ReplyKind::InProgress)
        return;
    m_inFlight.clear();
    // The messages themselves are stored and announced by the message stores.
}
