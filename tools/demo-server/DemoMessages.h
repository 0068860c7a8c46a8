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
// the public-accounts and notices badge counts. After that messages come as in a term, not at every
// poll: a classmate answers each line the student writes to them a minute and a half later, and
// otherwise a classmate writes at most once a quarter of an hour, whatever the time the app was away,
// so that the new-message banner seldom covers a class. Each student keeps their own clock for the run.
class DemoMessages
{
public:
    static constexpr int kLineIntervalSecs = 15 * 60;

    // Who a student is, for the lines they send: their name and the full address of their picture.
    struct Sender
    {
        QString name;
        QString picUrl;
    };

    // schoolUrl: the full address of a path below "school/" (the server's port is known only once it
    // listens). now: the demo's clock, the real one unless a test drives it. sender: the signed-in
    // student's name and picture as they are now (the avatar may have changed); none: unnamed.
    explicit DemoMessages(std::function<QString(const QString &)> schoolUrl,
                          std::function<QDateTime()> now = &QDateTime::currentDateTime,
                          std::function<Sender(const QString &studentId)> sender = {});

    // The students have had their first poll's messages in an earlier run, which their stored messages
    // keep: a first poll now hands out only what falls due from then on. Message ids then carry the
    // run's start, so that they stay unique across runs too.
    void setReturning(bool returning);

    FakeReply poll(const RecordedRequest &request);
    // app/talk/send_msg.action: keeps the line (a picture is served back from sentPicture), answers its
    // message, with the sender's name and picture, and has a classmate the student wrote to answer
    // through the poll kAnswerDelaySecs later.
    // The poll never hands the student's own lines back.
    FakeReply send(const RecordedRequest &request);
    // files/talk/picture?id=<n>, and its thumbnail address (the same followed by "_z100x100").
    FakeReply sentPicture(const RecordedRequest &request) const;

    static constexpr int kAnswerDelaySecs = 90;

private:
    // A classmate's answer, chosen when the student writes and made a message when it is handed out.
    struct Answer
    {
        QDateTime due;
        int classmate = 0;
        int contentType = 1;
        QString content;
    };

    struct Inbox
    {
        QDateTime nextLine;     // when a classmate writes again unasked; invalid before the first poll
        int linesDelivered = 0; // the unasked lines, not the first poll's
        QList<Answer> answers;  // in the order they were written
    };

    // sender: a classmate by number, or -1 for the school's own sender of badge counts.
    QJsonObject message(const QString &receiver, int sender, int msgType, int contentType, const QString &content);

    std::function<QString(const QString &)> m_schoolUrl;
    std::function<QDateTime()> m_now;
    std::function<Sender(const QString &)> m_sender;
    QHash<QString, Inbox> m_inboxes; // by student id
    int m_lastId = 0;                // message ids are unique over the run, as the school's are
    QString m_idPrefix = QStringLiteral("msg-");
    bool m_returning = false;
    int m_answersGiven = 0;
    QList<QByteArray> m_sentPictures; // by number
};
