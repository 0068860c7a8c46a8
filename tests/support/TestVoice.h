#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <numbers>

// Small voice files made in code: PCM, CAF recordings, AMR and 3GP files as phones send them.
namespace TestVoice {

inline QByteArray amrMagic()
{
    return QByteArrayLiteral("#!AMR\n");
}

// Little-endian 16-bit mono samples at 8000 Hz of a sine.
inline QByteArray sine(double hertz, int samples, double amplitude = 12000.0)
{
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto value = qint16(std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * i / 8000.0)));
        qToLittleEndian(value, pcm.data() + 2 * i);
    }
    return pcm;
}

inline QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray bigEndian64(quint64 value)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray cafChunk(const QByteArray &type, const QByteArray &contents, quint64 declaredSize)
{
    return type + bigEndian64(declaredSize) + contents;
}

inline QByteArray cafChunk(const QByteArray &type, const QByteArray &contents)
{
    return cafChunk(type, contents, quint64(contents.size()));
}

// The description of 16-bit mono little-endian linear PCM at 8000 Hz.
inline QByteArray cafDescription()
{
    QByteArray desc = bigEndian64(std::bit_cast<quint64>(8000.0));
    desc += "lpcm" + bigEndian32(2) + bigEndian32(2) + bigEndian32(1) + bigEndian32(1) + bigEndian32(16);
    return desc;
}

// A recording as the recorder writes it: desc, free and data chunks, the data after a zero edit count.
inline QByteArray caf(const QByteArray &pcm)
{
    return QByteArrayLiteral("caff") + QByteArray::fromHex("00010000") + cafChunk("desc", cafDescription())
            + cafChunk("free", QByteArray(16, '\0')) + cafChunk("data", QByteArray(4, '\0') + pcm);
}

// A 3GP file as Android clients send it: a 24-byte ftyp box, then a box of bare storage-format frames.
inline QByteArray threeGp(const QByteArray &frames)
{
    const QByteArray ftyp = bigEndian32(24) + "ftyp3gp4" + bigEndian32(0) + "isom3gp4";
    return ftyp + bigEndian32(quint32(8 + frames.size())) + "mdat" + frames;
}

} // namespace TestVoice
