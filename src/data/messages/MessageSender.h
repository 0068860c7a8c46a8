#pragma once

#include "data/messages/MessageRecords.h"
#include "platform/HttpRequest.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

// Sends the student's chat messages and files what the school answers. It outlives the chat screens:
// the poll never hands back the student's own lines, so a reply that arrives after its chat closed
// must still be filed, or the line would be missing from the history for good. The screen that sent
// hears the outcome only while it still exists.
class MessageSender : public QObject, public RequestResponder
{
    Q_OBJECT
public:
    static constexpr int kTextTag = 9529;
    static constexpr int kPictureTag = 9530;
    static constexpr int kMaxPictureWidth = 640;
    static inline const QString kPath = QStringLiteral("app/talk/send_msg.action");

    enum class Outcome { Filed, TransportFailed, Refused };
    struct Result
    {
        Outcome outcome = Outcome::Refused;
        int tag = 0;
        QString sentText;        // the text of a text send
        InboxMessage message;    // the filed message
    };
    using Done = std::function<void(const Result &result)>;

    static MessageSender *sharedInstance();

    // The partner is read now: only its id and nickName are kept. done runs only while screen lives.
    void sendText(const Record &partner, const QString &text, QObject *screen, Done done);
    void sendPicture(const Record &partner, const QImage &image, QObject *screen, Done done);
    int pendingCount() const { return int(m_pending.size()); }

    // A picture wider than 640 is redrawn 640 wide, its height in proportion; others go as they are.
    static QImage fitForSending(const QImage &image);
    // Files a sent message: the line as sent to the partner and the partner's conversation, read.
    static void file(InboxMessage &message, const QString &partnerId, const QString &partnerName);

    void handleRequest(HttpRequest &request) override;

private:
    MessageSender() = default;
    struct Pending
    {
        QString partnerId;
        QString partnerName;
        QString text;
        QPointer<QObject> screen;
        Done done;
    };
    HttpRequest &start(const Record &partner, int tag, const QString &talkType);
    void track(HttpRequest &request, const Record &partner, const QString &text, QObject *screen, Done done);

    QHash<const HttpRequest *, Pending> m_pending;
};
