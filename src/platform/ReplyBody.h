#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QIODevice;
class QNetworkReply;

// A reply's body taken in under a cap. Addresses come from servers and other users, so a body could
// be of any size: held whole in memory it could exhaust it, written to disk it could fill it. The
// reply is aborted as soon as its Content-Length announces more than the cap, or as soon as the bytes
// received pass it (a body without a length, or one that grows when it is unpacked).
//
// A body could also take for ever: a byte now and then never trips the network's inactivity time-out,
// and such a reply holds one of the few connections allowed to its host for as long as it lasts. So
// every reply also has a deadline, on the clock that tests drive; at it the reply is aborted and
// counts as timed out.
//
// The body stays in the reply until take(), or goes into a sink as it arrives. The reader is a child
// of the reply and goes with it.
class ReplyBody : public QObject
{
    Q_OBJECT
public:
    // A reply of the services: JSON text of a few kilobytes, a long list a few hundred. Twenty
    // mebibytes is far beyond any of them, and as much as a picture may weigh.
    static constexpr qint64 kJsonMaxBytes = 20 * 1024 * 1024;
    // The request time-out of the services, taken as the whole reply's deadline.
    static constexpr int kDeadlineMs = 120000;

    // Reads reply's body, into sink when one is given (not owned; open for writing while the reply
    // runs). Attach it before the reply's own readyRead handlers, so that the cap is checked first.
    // The deadline runs from now, so attach it as the reply is made: the lanes (NetworkLane) make a
    // reply only when a connection is free for it, so waiting for one is not counted.
    static ReplyBody *attach(QNetworkReply *reply, qint64 maxBytes, QIODevice *sink = nullptr,
                             int deadlineMs = kDeadlineMs);
    static ReplyBody *of(const QNetworkReply *reply);

    // Takes in what the reply still holds; call it once the reply has finished.
    void readRest();
    // The body held in memory (empty with a sink).
    QByteArray take();

    bool isTooLarge() const { return m_tooLarge; }
    bool sinkFailed() const { return m_sinkFailed; }
    bool isPastDeadline() const { return m_pastDeadline; }
    qint64 received() const { return m_received; }
    qint64 maxBytes() const { return m_maxBytes; }

private:
    enum class Stop { TooLarge, SinkFailed, PastDeadline };

    ReplyBody(QNetworkReply *reply, qint64 maxBytes, QIODevice *sink, int deadlineMs);
    void checkAnnouncedLength();
    void readAvailable();
    void stop(Stop why);

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    QPointer<QIODevice> m_sink;
    bool m_hasSink;
    qint64 m_received = 0;
    bool m_tooLarge = false;
    bool m_sinkFailed = false;
    bool m_pastDeadline = false;
};
