#pragma once

#include "platform/Record.h"

#include <QByteArray>
#include <QString>

// The JSON object that every school-service reply carries: STATUS, result, ERRCODE and ERRMSG.
// STATUS and ERRCODE come as text holding an integer (sometimes as numbers) and are read by their
// leading digits. A body that is not a JSON object, or whose STATUS is absent or has no digits, is not
// a success of any kind: it is malformed, and callers treat it as a failure of the server.
class ReplyEnvelope
{
public:
    static ReplyEnvelope parse(const QByteArray &body);
    static ReplyEnvelope fromReply(const Record &reply);

    bool isWellFormed() const { return m_wellFormed; }
    bool isSuccess() const { return m_wellFormed && m_status == 0; }
    int status() const { return m_status; }
    int errorCode() const { return m_errorCode; }
    QString errorMessage() const;

    Record reply() const { return m_reply; }
    QJsonValue result() const { return m_reply.value(QStringLiteral("result")); }
    Record resultRecord() const { return m_reply.record(QStringLiteral("result")); }
    RecordList resultList() const { return m_reply.list(QStringLiteral("result")); }

private:
    Record m_reply;
    bool m_wellFormed = false;
    int m_status = -1;
    int m_errorCode = 0;
};
