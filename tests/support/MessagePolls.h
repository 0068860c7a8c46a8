#pragma once

#include "data/messages/MessageRequest.h"
#include "support/FakeHttpServer.h"

#include <QTest>

// The message poll's address on the fake school of TestSession.
inline const QString kMessagePollPath = QStringLiteral("school/") + MessageRequest::kPath;

// Answers the next poll with reply and polls now, as the shell's restart of the poll does, and waits
// until the reply has been handled. Qt's network layer sends once more a request whose connection was
// dropped unanswered, hence "more", not "one more".
inline void pollNow(FakeHttpServer &server, const FakeReply &reply)
{
    server.setReply(kMessagePollPath, reply);
    const int asked = server.requestCount(kMessagePollPath);
    MessageRequest::sharedInstance()->setModel(false);
    QTRY_VERIFY(server.requestCount(kMessagePollPath) > asked);
    QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
}
