#include "views/liveclass/FrameAssembler.h"

#include "platform/Logging.h"

QStringList FrameAssembler::append(QByteArrayView bytes)
{
    QStringList frames;
    // Grow by doubling: appending a read at a time otherwise reallocates a big frame over and over.
    const qsizetype needed = m_buffer.size() + bytes.size();
    if (m_buffer.capacity() < needed)
        m_buffer.reserve(std::max(needed, 2 * m_buffer.capacity()));
    m_buffer.append(bytes);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_buffer.indexOf(kTerminator, std::max(m_searchFrom, start));
        if (end < 0)
            break;
        if (m_discarding)
            m_discarding = false;
        else
            frames.append(QString::fromUtf8(m_buffer.constData() + start, end - start));
        start = end + kTerminator.size();
        m_searchFrom = start;
    }
    if (start > 0) {
        m_buffer.remove(0, start);
        m_searchFrom = 0;
    }
    // The next search starts where a terminator could still begin: within its length of the end.
    m_searchFrom = std::max<qsizetype>(0, m_buffer.size() - (kTerminator.size() - 1));
    if (m_discarding && m_buffer.size() >= kTerminator.size()) {
        // Only a terminator's start is worth keeping of a frame being dropped.
        m_buffer = m_buffer.right(kTerminator.size() - 1);
        m_searchFrom = 0;
    } else if (m_buffer.size() > kMaxFrameBytes) {
        qCWarning(lcSocket) << "dropping a classroom frame of over" << kMaxFrameBytes << "bytes without its end";
        // Keep the tail that may be the start of the terminator, so the frame's end is still found.
        m_buffer = m_buffer.right(kTerminator.size() - 1);
        m_searchFrom = 0;
        m_discarding = true;
    }
    return frames;
}

void FrameAssembler::reset()
{
    m_buffer.clear();
    m_searchFrom = 0;
    m_discarding = false;
}
