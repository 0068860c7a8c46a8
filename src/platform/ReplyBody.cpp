#include "platform/ReplyBody.h"

#include "platform/Clock.h"
#include "platform/Logging.h"

#include <QIODevice>
#include <QNetworkReply>

namespace {
// What goes to a sink at a time: the reply's buffer is emptied in steps, not copied whole.
constexpr qint64 kChunkBytes = 64 * 1024;
}

ReplyBody *ReplyBody::attach(QNetworkReply *reply, qint64 maxBytes, QIODevice *sink, int deadlineMs)
{
    return new ReplyBody(reply, maxBytes, sink, deadlineMs);
}

ReplyBody *ReplyBody::of(const QNetworkReply *reply)
{
    return reply ? reply->findChild<ReplyBody *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ReplyBody::ReplyBody(QNetworkReply *reply, qint64 maxBytes, QIODevice *sink, int deadlineMs)
    : QObject(reply), m_reply(reply), m_maxBytes(maxBytes), m_sink(sink), m_hasSink(sink != nullptr)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyBody::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyBody::readAvailable);
    // A child of this reader: it goes with the reply, so it never fires for one that is gone.
    auto *deadline = new Timer(this);
    deadline->setSingleShot(true);
    connect(deadline, &Timer::timeout, this, [this] {
        if (m_reply->isRunning() && !m_tooLarge && !m_sinkFailed)
            stop(Stop::PastDeadline);
    });
    connect(reply, &QNetworkReply::finished, deadline, &Timer::stop);
    deadline->start(deadlineMs);
}

void ReplyBody::checkAnnouncedLength()
{
    if (m_tooLarge || m_sinkFailed)
        return;
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > m_maxBytes)
        stop(Stop::TooLarge);
}

void ReplyBody::readAvailable()
{
    if (m_tooLarge || m_sinkFailed)
        return;
    checkAnnouncedLength();
    if (m_tooLarge)
        return;
    if (!m_hasSink) {
        // Left in the reply's own buffer until taken: counting it is enough.
        m_received = m_reply->bytesAvailable();
        if (m_received > m_maxBytes)
            stop(Stop::TooLarge);
        return;
    }
    while (m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(kChunkBytes);
        if (chunk.isEmpty())
            return;
        m_received += chunk.size();
        // Checked before writing: the sink never holds more than the cap.
        if (m_received > m_maxBytes) {
            stop(Stop::TooLarge);
            return;
        }
        if (!m_sink || m_sink->write(chunk) != chunk.size()) {
            stop(Stop::SinkFailed);
            return;
        }
    }
}

void ReplyBody::readRest()
{
    readAvailable();
}

QByteArray ReplyBody::take()
{
    if (m_hasSink || m_tooLarge)
        return {};
    return m_reply->readAll();
}

void ReplyBody::stop(Stop why)
{
    switch (why) {
    case Stop::TooLarge:
        m_tooLarge = true;
        qCWarning(lcNet) << "reply larger than" << m_maxBytes << "bytes dropped:"
                         << Logging::addressForLog(m_reply->url());
        break;
    case Stop::SinkFailed:
        m_sinkFailed = true;
        qCWarning(lcNet) << "reply body could not be stored:"
                         << (m_sink ? m_sink->errorString() : QStringLiteral("the file is gone"));
        break;
    case Stop::PastDeadline:
        m_pastDeadline = true;
        qCWarning(lcNet) << "reply not complete by its deadline, dropped after" << m_received << "bytes:"
                         << Logging::addressForLog(m_reply->url());
        break;
    }
    // Finishes the reply at once; its owner hears a failure before this returns.
    m_reply->abort();
}
