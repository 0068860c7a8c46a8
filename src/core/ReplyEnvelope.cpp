/*
 * Reads STATUS by its leading integer when it is text, or as a number. Only when that gives a
 * value is the envelope marked well formed and STATUS and ERRCODE kept.
 */
#include "core/ReplyEnvelope.h"

#include <QJsonValue>

ReplyEnvelope ReplyEnvelope::parse(const QByteArray &body)
{
    const std::optional<Record> reply = Record::fromJsonText(body);
    // A body that is not a JSON object gives a default envelope: not well formed, with status -1.
    return reply ? fromReply(*reply) : ReplyEnvelope();
}

ReplyEnvelope ReplyEnvelope::fromReply(const Record &reply)
{
    ReplyEnvelope envelope;
    envelope.m_reply = reply;

    const QJsonValue status = reply.value(QStringLiteral("STATUS"));
    std::optional<int> statusValue;
    if (status.isString())
        statusValue = RecordText::leadingInteger(status.toString());
    else if (status.isDouble())
        statusValue = RecordText::scalarInteger(status);
    if (!statusValue)
        return envelope;

    envelope.m_wellFormed = true;
    envelope.m_status = *statusValue;
    envelope.m_errorCode = reply.integer(QStringLiteral("ERRCODE"));
    return envelope;
}

QString ReplyEnvelope::errorMessage() const
{
    return m_reply.text(QStringLiteral("ERRMSG"));
}
