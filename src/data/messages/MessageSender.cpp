#include "data/messages/MessageSender.h"

#include "core/DataUtils.h"
#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "data/messages/ChatDB.h"
#include "data/messages/MessageDB.h"
#include "platform/Logging.h"

#include <QBuffer>

MessageSender *MessageSender::sharedInstance()
{
    static MessageSender *instance = new MessageSender();
    return instance;
}

HttpRequest &MessageSender::start(const Record &partner, int tag, const QString &talkType)
{
    return SchoolRequest::authPost(this, kPath, tag)
        .param(QStringLiteral("bisId"), partner.text(QStringLiteral("id")))
        .param(QStringLiteral("bisType"), "1")
        .param(QStringLiteral("talkType"), talkType);
}

void MessageSender::track(HttpRequest &request, const Record &partner, const QString &text, QObject *screen,
                          Done done)
{
    m_pending.insert(&request, {partner.text(QStringLiteral("id")), partner.text(QStringLiteral("nickName")), text,
                                screen, std::move(done)});
    // A request that ends without a last state (its sender is never destroyed, so only a bug would do
    // that) must not leave its entry behind.
    connect(&request, &QObject::destroyed, this, [this, key = &request] { m_pending.remove(key); });
    request.send();
}

void MessageSender::sendText(const Record &partner, const QString &text, QObject *screen, Done done)
{
    HttpRequest &request = start(partner, kTextTag, QStringLiteral("1")).param(QStringLiteral("talkContent"), text);
    track(request, partner, text, screen, std::move(done));
}

void MessageSender::sendPicture(const Record &partner, const QImage &image, QObject *screen, Done done)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    fitForSending(image).save(&buffer, "PNG");
    HttpRequest &request = start(partner, kPictureTag, QStringLiteral("2"))
                               .file(QStringLiteral("file"), png, QStringLiteral("image.png"), QStringLiteral("image/png"));
    track(request, partner, QString(), screen, std::move(done));
}

QImage MessageSender::fitForSending(const QImage &image)
{
    return DataUtils::fitForUpload(image);
}

void MessageSender::file(InboxMessage &message, const QString &partnerId, const QString &partnerName)
{
    // Ids compare as text, as the stores compare them.
    if (message.sendUserId() == SchoolRequest::userId())
        message.set(QStringLiteral("receiveId"), partnerId);
    // The open chat's partner names the conversation whoever the reply says sent it.
    message.set(QStringLiteral("friendName"), partnerName);
    // The poll never hands the student's own line back: a store that cannot take it now keeps it, as
    // data of its own (the screen goes on to change the message it is given).
    LocalStore::writeTogether({{ChatDB::sharedInstance(), ChatDB::lines({message})},
                               {MessageDB::sharedInstance(),
                                MessageDB::sent(ConversationRow::fromMessage(message, partnerId, partnerName))}});
}

void MessageSender::handleRequest(HttpRequest &request)
{
    const auto found = m_pending.constFind(&request);
    if (found == m_pending.constEnd())
        return;
    const bool screenThere = !found->screen.isNull();
    // Without its screen the reply is only filed: the tips then belong to whatever shows now.
    const Reply reply = readReply(request, {screenThere ? TransportFailure::NetworkAlert : TransportFailure::Silent,
                                            ServerFailure::Silent, screenThere});
    if (reply.kind == ReplyKind::InProgress)
        return;
    const Pending pending = m_pending.take(&request);

    Result result;
    result.tag = request.tag();
    result.sentText = pending.text;
    if (reply.kind == ReplyKind::TransportFailed) {
        result.outcome = Outcome::TransportFailed;
    } else if (reply.isSuccess() && !reply.envelope.result().isObject()) {
        qCWarning(lcNet) << "send message: the reply names no message; nothing filed";
    } else if (reply.isSuccess()) {
        result.message = InboxMessage(reply.envelope.resultRecord());
        file(result.message, pending.partnerId, pending.partnerName);
        result.outcome = Outcome::Filed;
    }
    if (pending.screen && pending.done)
        pending.done(result);
}
