#include "data/messages/MessageRequest.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "core/Session.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

MessageRequest *MessageRequest::sharedInstance()
{
    static MessageRequest *instance = new MessageRequest();
    return instance;
}


MessageRequest::MessageRequest()
{
    // The last chance for writes the stores could not take.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &MessageRequest::keepWritesAtQuit);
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

void MessageRequest::setChatBoard(QObject *board, std::function<void()> reload)
{
    m_chatBoard = board;
    m_reloadChat = board ? std::move(reload) : std::function<void()>();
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
    retryKeptWrites();
    if (m_inFlight)
        return;
    HttpRequest &request = SchoolRequest::authPost(this, kPath, kTag);
    m_inFlight = &request;
    request.setPrecedence(NetworkLane::Precedence::Periodic).send();
}

void MessageRequest::handleRequest(HttpRequest &request)
{
    if (request.state() != HttpRequest::State::Succeeded) {
        // A failure, whatever its kind, is silent: the next tick polls again.
        const Reply reply = readReply(request, {TransportFailure::Silent, ServerFailure::Silent, false});
        if (reply.kind != ReplyKind::InProgress)
            m_inFlight.clear();
        return;
    }
    m_inFlight.clear();
    fileReply(request.body());
}

void MessageRequest::fileReply(const QByteArray &body)
{
    Logging::logReply(kPath, body);
    const QJsonDocument document = Record::parseJsonText(body);
    if (!document.isObject()) {
        qCWarning(lcNet) << "message poll: the reply is not a JSON object; skipped";
        return;
    }
    const ReplyEnvelope envelope = ReplyEnvelope::fromReply(Record(document.object()));
    if (!envelope.isSuccess())
        return;

    const QJsonValue result = envelope.result();
    if (!result.isArray())
        qCWarning(lcNet) << "message poll: the reply's result is not a list; taken as no messages";
    QList<InboxMessage> messages;
    const QJsonArray elements = result.toArray();
    messages.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        if (element.isObject())
            messages.append(InboxMessage(Record(element.toObject())));
        else
            qCWarning(lcNet) << "message poll: an element of the reply is not a message; skipped";
    }
    saveMessages(messages);
    emit arrived(messages);
    tellFiled();
}

void MessageRequest::tellFiled()
{
    NotificationCenter::instance().post(kBadgeNotification);
    if (m_chatBoard && m_reloadChat) {
        // The reload may unregister the chat (or register another): call a copy.
        const std::function<void()> reload = m_reloadChat;
        reload();
    }
}

QList<LocalStore *> MessageRequest::storesWithWork()
{
    QList<LocalStore *> stores;
    // The line store is opened when it is needed: for a message, a chat, or what the last run kept.
    if (ChatDB::isShared() || LocalStore::hasJournal(ChatDB::sharedPath()))
        stores.append(ChatDB::sharedInstance());
    stores.append(MessageDB::sharedInstance());
    return stores;
}

void MessageRequest::keepWritesAtQuit()
{
    QElapsedTimer waited;
    waited.start();
    for (LocalStore *store : storesWithWork())
        store->keepAtQuit(kQuitWaitMs - int(waited.elapsed()));
}

void MessageRequest::retryKeptWrites()
{
    bool landed = false;
    for (LocalStore *store : storesWithWork()) {
        const int kept = store->keptCount();
        if (kept > 0) {
            store->retryKept();
            landed |= store->keptCount() < kept;
        }
    }
    // What lands now was announced when it came: the lists and the open chat read it in now.
    if (landed)
        tellFiled();
}

void MessageRequest::saveMessages(const QList<InboxMessage> &messages)
{
    // A poll that brought nothing asks nothing of a store that may be busy, nor of the disk.
    if (messages.isEmpty())
        return;
    QList<LocalStore::Part> parts{{ChatDB::sharedInstance(), ChatDB::lines(messages)}};
    // The public-accounts and notices kinds carry only a tab's badge number.
    QList<InboxMessage> conversational;
    for (const InboxMessage &message : messages) {
        if (message.msgType() != 5 && message.msgType() != 6)
            conversational.append(message);
    }
    // Read as the chat stood when the messages came, however late the write lands.
    if (!conversational.isEmpty())
        parts.append({MessageDB::sharedInstance(), MessageDB::arrived(conversational, !m_chatBoard.isNull())});
    // The school hands each message out once: whatever ends the program from here, they are filed in
    // both stores or played into both at the next start.
    LocalStore::writeTogether(std::move(parts));
}
