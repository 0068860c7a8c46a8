#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>

// Small WAV and CAF files for the voice player's tests, built field by field.
namespace VoiceFiles {

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}
inline QByteArray be64(quint64 v)
{
    QByteArray b(8, 0);
    qToBigEndian(v, b.data());
    return b;
}

// count 16-bit samples of one value, little-endian.
inline QByteArray samples(int count, qint16 value = 0x1234)
{
    QByteArray pcm;
    for (int i = 0; i < count; ++i)
        pcm += le16(quint16(value));
    return pcm;
}

inline QByteArray fmtChunk(int fmtSize, int channels = 1, int rate = 8000, int bits = 16, int tag = 1)
{
    QByteArray body = le16(quint16(tag)) + le16(quint16(channels)) + le32(quint32(rate))
                      + le32(quint32(rate * channels * bits / 8)) + le16(quint16(channels * bits / 8))
                      + le16(quint16(bits));
    body += QByteArray(std::max(0, fmtSize - 16), 0);
    body.truncate(fmtSize);
    return "fmt " + le32(quint32(fmtSize)) + body;
}

// A WAV of the given chunks; the RIFF size counts them all unless told otherwise.
inline QByteArray wav(const QByteArray &chunks, qint64 riffSize = -1)
{
    return "RIFF" + le32(quint32(riffSize < 0 ? 4 + chunks.size() : riffSize)) + "WAVE" + chunks;
}

inline QByteArray dataChunk(const QByteArray &pcm, qint64 declared = -1)
{
    return "data" + le32(quint32(declared < 0 ? pcm.size() : declared)) + pcm;
}

// An 8 kHz mono 16-bit WAV of frames blocks of 160 samples, as the voice decoder writes it (20-byte fmt).
inline QByteArray voiceWav(int frames, qint16 value = 0x1234)
{
    return wav(fmtChunk(20) + dataChunk(samples(160 * frames, value)));
}

inline QByteArray cafChunk(const char *type, const QByteArray &body, qint64 declared = -2)
{
    return QByteArray(type, 4) + be64(quint64(declared == -2 ? body.size() : declared)) + body;
}

inline QByteArray descBody(double rate = 8000, quint32 flags = 0, int channels = 1, int bits = 16,
                           const char *format = "lpcm")
{
    QByteArray rateBytes(8, 0);
    qToBigEndian(rate, rateBytes.data());
    return rateBytes + QByteArray(format, 4) + be32(flags) + be32(quint32(channels * bits / 8)) + be32(1)
           + be32(quint32(channels)) + be32(quint32(bits));
}

inline QByteArray caf(const QByteArray &chunks)
{
    return QByteArray("caff") + QByteArray("\x00\x01\x00\x00", 4) + chunks;
}

} // namespace VoiceFiles
