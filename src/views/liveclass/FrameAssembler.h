#pragma once

#include <QByteArray>
#include <QStringList>

// Cuts the classroom socket's byte stream into message texts. Every frame ends in the 27-byte
// terminator; TCP keeps no read boundaries, so a read may hold several frames, a part of one, or
// end inside a terminator or a multi-byte character. Bytes are kept until their frame is whole and
// only then decoded, so every frame comes out once and intact, in order.
class FrameAssembler
{
public:
    static constexpr QByteArrayView kTerminator{"abcdefghijklmnopqrstuvwxyz\n"};
    // A frame that grows past this without its terminator is no frame a peer sends (the largest
    // are pictures of a few megabytes): it is dropped, and so is the rest of it up to the next
    // terminator.
    static constexpr qsizetype kMaxFrameBytes = 16 * 1024 * 1024;

    // The whole frames that this read completes, as UTF-8 text without their terminators.
    QStringList append(QByteArrayView bytes);
    // Forgets a partial frame, as for a new connection.
    void reset();

    qsizetype bufferedBytes() const { return m_buffer.size(); }
    bool isDiscarding() const { return m_discarding; }

private:
    QByteArray m_buffer;
    qsizetype m_searchFrom = 0;   // no terminator starts before this in m_buffer
    bool m_discarding = false;    // dropping an oversized frame up to its terminator
};
