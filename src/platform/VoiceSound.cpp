/*
 * Turns a whole WAV or CAF file in memory into 16-bit little-endian interleaved PCM with its rate
 * and channel count. read picks the parser by the first four bytes. Each parser walks the chunk
 * list, checks every declared chunk length against the bytes left before touching them, takes the
 * format from the fmt or desc chunk, and returns at the first data chunk, which must come after
 * the format. Every refusal is a VoiceSound carrying only a status, made by failed.
 */
#include "platform/VoiceSound.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

VoiceSound failed(VoiceSound::Status status)
{
    VoiceSound sound;
    sound.status = status;
    return sound;
}

bool hasTag(const QByteArray &bytes, qint64 at, const char *tag)
{
    // The bounds test comes before memcmp, so a negative or past-the-end offset just answers
    // false.
    return at >= 0 && at + 4 <= bytes.size() && std::memcmp(bytes.constData() + at, tag, 4) == 0;
}

const uchar *at(const QByteArray &bytes, qint64 offset)
{
    // No bounds check here: each caller reads only where a size test just before has shown the
    // bytes exist.
    return reinterpret_cast<const uchar *>(bytes.constData()) + offset;
}

// The frames' worth of bytes from offset, as little-endian samples.
QByteArray samples(const QByteArray &file, qint64 offset, qint64 length, int channels, bool bigEndian)
{
    const qint64 frameBytes = 2 * qint64(channels);
    // Keeps whole frames only; for stereo (4-byte frames) a length of 10 keeps 8 bytes. mid also
    // stops at the file's end.
    QByteArray pcm = file.mid(offset, length - length % frameBytes);
    if (bigEndian) {
        char *data = pcm.data();
        // Swaps each byte pair to turn big-endian samples little-endian; the size is even because
        // whole 16-bit frames were kept.
        for (qint64 i = 0; i + 1 < pcm.size(); i += 2)
            std::swap(data[i], data[i + 1]);
    }
    return pcm;
}

bool playable(qint64 rate, qint64 channels, qint64 bits)
{
    // Only 16-bit mono or stereo, at a rate within the closed range above.
    return rate >= kMinRate && rate <= kMaxRate && (channels == 1 || channels == 2) && bits == 16;
}

} // namespace

VoiceSound VoiceSound::read(const QByteArray &file)
{
    if (hasTag(file, 0, "RIFF"))
        return readWav(file);
    if (hasTag(file, 0, "caff"))
        return readCaf(file);
    return failed(Status::Unrecognized);
}

VoiceSound VoiceSound::readWav(const QByteArray &file)
{
    if (!hasTag(file, 0, "RIFF"))
        return failed(Status::Unrecognized);
    if (file.size() < 12 || !hasTag(file, 8, "WAVE"))
        return failed(file.size() < 12 ? Status::Malformed : Status::Unrecognized);
    // The RIFF size counts from byte 8, so a size of 36 ends the file at byte 44. A RIFF claiming
    // more than the file holds is refused whole.
    const qint64 riffEnd = 8 + qint64(qFromLittleEndian<quint32>(at(file, 4)));
    if (riffEnd > file.size())
        return failed(Status::Malformed);

    VoiceSound sound;
    bool haveFormat = false;
    qint64 pos = 12;
    while (pos + 8 <= riffEnd) {
        const qint64 size = qFromLittleEndian<quint32>(at(file, pos + 4));
        const qint64 body = pos + 8;
        // Written as a subtraction so no sum can grow; a chunk running past the RIFF end refuses
        // the file.
        if (size > riffEnd - body)
            return failed(Status::Malformed);
        if (hasTag(file, pos, "fmt ")) {
            // 16 bytes or more: our own decoder writes 20, others 18 or 40; only the first 16 matter.
            if (size < 16)
                return failed(Status::Malformed);
            const quint16 tag = qFromLittleEndian<quint16>(at(file, body));
            const quint16 channels = qFromLittleEndian<quint16>(at(file, body + 2));
            const quint32 rate = qFromLittleEndian<quint32>(at(file, body + 4));
            const quint16 blockAlign = qFromLittleEndian<quint16>(at(file, body + 12));
            const quint16 bits = qFromLittleEndian<quint16>(at(file, body + 14));
            // blockAlign must match 16-bit frames: 2 for mono, 4 for stereo.
            if (tag != 1 || !playable(rate, channels, bits) || blockAlign != 2 * channels)
                return failed(Status::Unsupported);
            sound.sampleRate = int(rate);
            sound.channels = channels;
            haveFormat = true;
        } else if (hasTag(file, pos, "data")) {
            if (!haveFormat)
                return failed(Status::Malformed);
            sound.pcm = samples(file, body, size, sound.channels, false);
            // A data chunk shorter than one frame leaves no audio and counts as malformed.
            if (sound.pcm.isEmpty())
                return failed(Status::Malformed);
            sound.status = Status::Ok;
            return sound;
        }
        // Chunks are padded to an even length.
        pos = body + size + (size & 1);
    }
    // The chunks ran out with no data chunk.
    return failed(Status::Malformed);
}

VoiceSound VoiceSound::readCaf(const QByteArray &file)
{
    if (!hasTag(file, 0, "caff"))
        return failed(Status::Unrecognized);
    if (file.size() < 8)
        return failed(Status::Malformed);
    // The 16-bit big-endian file version at offset 4 must be 1.
    if (qFromBigEndian<quint16>(at(file, 4)) != 1)
        return failed(Status::Unsupported);

    VoiceSound sound;
    bool bigEndian = true;
    bool haveFormat = false;
    qint64 pos = 8;
    // A CAF chunk header is 12 bytes: a 4-byte tag and a signed 64-bit big-endian size.
    while (pos + 12 <= file.size()) {
        const qint64 size = qFromBigEndian<qint64>(at(file, pos + 4));
        const qint64 body = pos + 12;
        const qint64 left = file.size() - body;
        const bool isData = hasTag(file, pos, "data");
        // -1 marks a data chunk still being written: it runs to the end of the file.
        const qint64 length = (isData && size == -1) ? left : size;
        // Any other negative size, or one past the file's end, refuses the file.
        if (length < 0 || length > left)
            return failed(Status::Malformed);
        if (hasTag(file, pos, "desc")) {
            if (length < 32)
                return failed(Status::Malformed);
            const double rate = qFromBigEndian<double>(at(file, body));
            const quint32 flags = qFromBigEndian<quint32>(at(file, body + 12));
            const quint32 bytesPerPacket = qFromBigEndian<quint32>(at(file, body + 16));
            const quint32 framesPerPacket = qFromBigEndian<quint32>(at(file, body + 20));
            const quint32 channels = qFromBigEndian<quint32>(at(file, body + 24));
            const quint32 bits = qFromBigEndian<quint32>(at(file, body + 28));
            const bool isFloat = flags & 1;
            // The rate is stored as a double; it must be finite and whole, and the clamp keeps its
            // conversion to qint64 defined for huge values.
            if (!hasTag(file, body + 8, "lpcm") || isFloat || !std::isfinite(rate) || rate != std::floor(rate)
                || !playable(qint64(std::clamp(rate, 0.0, 1e9)), channels, bits) || framesPerPacket != 1
                || bytesPerPacket != 2 * channels)
                return failed(Status::Unsupported);
            sound.sampleRate = int(rate);
            sound.channels = int(channels);
            // Flag bit 1 marks little-endian samples; without it they are big-endian.
            bigEndian = !(flags & 2);
            haveFormat = true;
        } else if (isData) {
            // The audio follows a 4-byte edit count.
            if (!haveFormat || length < 4)
                return failed(Status::Malformed);
            sound.pcm = samples(file, body + 4, length - 4, sound.channels, bigEndian);
            if (sound.pcm.isEmpty())
                return failed(Status::Malformed);
            sound.status = Status::Ok;
            return sound;
        }
        // Unlike WAV, CAF chunks carry no padding byte.
        pos = body + length;
    }
    return failed(Status::Malformed);
}
