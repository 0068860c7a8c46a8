#pragma once

#include "support/FakeHttpServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

// The demo school's message poll (app/common/get_all_msg.action, form field id). As the school's
// does, it hands each message out once, to the student it is for: a student's first poll brings two
// classmates' lines (one of them a picture of the blackboard), a third classmate's friend request and
// the public-accounts and notices badge counts; every poll after it brings one more classmate line for
// each minute gone by since that first poll. Each student keeps their own count for the run.
class DemoMessages
{
public:
    static constexpr int kLineIntervalSecs = 60;

    // schoolUrl: the full address of a path below "school/" (the server's port is known only once it
    // listens). now: the demo's clock, the real one unless a test drives it.
    explicit DemoMessages(std::function<QString(const QString &)> schoolUrl,
                          std::function<QDateTime()> now = &QDateTime::currentDateTime);

    FakeReply poll(const RecordedRequest &request);

private:
    struct Inbox
    {
        QDateTime firstPoll;
        int linesDelivered = 0; // the minute lines, not the first poll's
    };

    // sender: a classmate by number, or -1 for the school's own sender of badge counts.
    QJsonObject message(const QString &receiver, int sender, int msgType, int contentType, const QString &content);

    std::function<QString(const QString &)> m_schoolUrl;
    std::function<QDateTime()> m_now;
    QHash<QString, Inbox> m_inboxes; // by student id
    int m_lastId = 0;                // message ids are unique over the run, as the school's are
};
