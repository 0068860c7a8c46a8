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
// The body stays in the reply until take(), or goes into a sink as it arrives. The reader is a child
// of the reply and goes with it.
class ReplyBody : public QObject
{
    Q_OBJECT
public:
    // A reply of the services: JSON text of a few kilobytes, a long list a few hundred. Twenty
    // mebibytes is far beyond any of them, and as much as a picture may weigh.
    static constexpr qint64 kJsonMaxBytes = 20 * 1024 * 1024;

    // Reads reply's body, into sink when one is given (not owned; open for writing while the reply
    // runs). Attach it before the reply's own readyRead handlers, so that the cap is checked first.
    static ReplyBody *attach(QNetworkReply *reply, qint64 maxBytes, QIODevice *sink = nullptr);
    static ReplyBody *of(const QNetworkReply *reply);

    // Takes in what the reply still holds; call it once the reply has finished.
    void readRest();
    // The body held in memory (empty with a sink).
    QByteArray take();

    bool isTooLarge() const { return m_tooLarge; }
    bool sinkFailed() const { return m_sinkFailed; }
    qint64 received() const { return m_received; }
    qint64 maxBytes() const { return m_maxBytes; }

private:
    ReplyBody(QNetworkReply *reply, qint64 maxBytes, QIODevice *sink);
    void checkAnnouncedLength();
    void readAvailable();
    void stop(bool tooLarge);

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    QPointer<QIODevice> m_sink;
    bool m_hasSink;
    qint64 m_received = 0;
    bool m_tooLarge = false;
    bool m_sinkFailed = false;
};
