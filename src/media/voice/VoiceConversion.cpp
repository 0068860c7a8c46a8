#include "media/voice/VoiceConversion.h"

#include "platform/Logging.h"

#include <QStandardPaths>

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <cstring>
#include <memory>

namespace VoiceConversion {

namespace {

constexpr char kAmrMagic[] = "#!AMR\n";
constexpr int kAmrMagicBytes = 6;

// Storage-format frame sizes with the ToC byte, by mode: the mode's bits per 20 ms in bytes, rounded
// half up, plus one. Modes 8 to 15 (comfort noise, no data) carry no speech and count as size 1.
constexpr int kFrameSizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 1, 1, 1, 1, 1, 1, 1, 1};

int frameSizeOf(uchar toc)
{
    return kFrameSizes[(toc >> 3) & 0x0F];
}

bool isAmr(const QByteArray &data)
{
    return data.startsWith(QByteArrayView(kAmrMagic, kAmrMagicBytes));
}

const uchar *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const uchar *>(data.constData());
}

std::uint32_t readUInt32BigEndian(const uchar *bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8
            | std::uint32_t(bytes[3]);
}

void appendUInt32LittleEndian(QByteArray &out, std::uint32_t value)
{
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.append(bytes, 4);
}

void appendUInt16LittleEndian(QByteArray &out, std::uint16_t value)
{
    const char bytes[2] = {char(value), char(value >> 8)};
    out.append(bytes, 2);
}

// Samples are little-endian in the data and may sit at any address, so they are read a byte at a time.
short sampleAt(const uchar *bytes)
{
    return short(std::uint16_t(bytes[0] | bytes[1] << 8));
}

// The codec's states, released on every way out of a call.
struct DecoderRelease {
    void operator()(void *state) const { Decoder_Interface_exit(state); }
};
struct EncoderRelease {
    void operator()(void *state) const { Encoder_Interface_exit(state); }
};
using Decoder = std::unique_ptr<void, DecoderRelease>;
using Encoder = std::unique_ptr<void, EncoderRelease>;

} // namespace

std::uint64_t readUInt64BigEndian(const uchar *bytes)
{
    return std::uint64_t(readUInt32BigEndian(bytes)) << 32 | readUInt32BigEndian(bytes + 4);
}

QByteArray convert3gpToAmr(const QByteArray &voice)
{
    const qint64 length = voice.size();
    const uchar *bytes = bytesOf(voice);
    if (length < 50 || std::memcmp(bytes + 4, "ftyp", 4) != 0) {
        qCDebug(lcMedia) << "not android 3gp";
        return voice;
    }
    // The ftyp box's size, read as signed as the files' writers do: a small or negative one means the
    // usual 16-byte box.
    const qint32 ftypSize = qint32(readUInt32BigEndian(bytes));
    const qint64 second = ftypSize < 20 ? 16 : qint64(ftypSize) & ~qint64(3);
    if (second + 8 > length) {
        qCDebug(lcMedia) << "3gp second box starts past the end";
        return voice;
    }
    const qint64 boxSize = readUInt32BigEndian(bytes + second);
    if (boxSize < 8) {
        qCDebug(lcMedia) << "3gp second box shorter than its header";
        return voice;
    }
    // A box that claims more than the file holds (a download cut short) keeps what there is.
    const qint64 payload = qMin(boxSize - 8, length - second - 8);
    QByteArray amr;
    amr.reserve(kAmrMagicBytes + payload);
    amr.append(kAmrMagic, kAmrMagicBytes);
    amr.append(voice.constData() + second + 8, payload);
    return amr;
}

int readFirstAmrFrame(const uchar *bytes, qint64 position, qint64 length, uchar *frame, int *frameSize, uchar *toc)
{
    if (position < 0 || length - position < 2)
        return 0;
    *toc = bytes[position];
    const int size = frameSizeOf(*toc);
    *frameSize = size;
    frame[0] = *toc;
    if (size == 1 || position + size > length)
        return 0;
    std::memcpy(frame + 1, bytes + position + 1, size - 1);
    return size;
}

qint64 readNextAmrFrame(const uchar *bytes, qint64 position, qint64 length, uchar *frame, int frameSize, uchar toc)
{
    if (position < 0 || position >= length)
        return 0;
    // Frames of other modes, and stray bytes, are scanned over up to the next byte like the first ToC.
    const void *match = std::memchr(bytes + position, toc, size_t(length - position));
    if (!match)
        return 0;
    const qint64 at = static_cast<const uchar *>(match) - bytes;
    frame[0] = toc;
    if (frameSize <= 1 || frameSize > kFrameBufferBytes || at + frameSize > length)
        return 0;
    std::memcpy(frame + 1, bytes + at + 1, frameSize - 1);
    return at - position + frameSize;
}

bool writeWavHeader(QByteArray &wav, qint64 frames)
{
    if (frames < 0 || frames > kMaxWavFrames)
        return false;
    const auto dataBytes = std::uint32_t(frames * kBlockBytes);
    wav.append("RIFF", 4);
    appendUInt32LittleEndian(wav, 40 + dataBytes);
    wav.append("WAVEfmt ", 8);
    // A 20-byte fmt chunk: the players these files are made for expect the four closing zero bytes.
    appendUInt32LittleEndian(wav, 20);
    appendUInt16LittleEndian(wav, 1);
    appendUInt16LittleEndian(wav, 1);
    appendUInt32LittleEndian(wav, 8000);
    appendUInt32LittleEndian(wav, 16000);
    appendUInt16LittleEndian(wav, 2);
    appendUInt16LittleEndian(wav, 16);
    appendUInt32LittleEndian(wav, 0);
    wav.append("data", 4);
    appendUInt32LittleEndian(wav, dataBytes);
    return true;
}

std::optional<QByteArray> decodeAmrToWav(const QByteArray &voice)
{
    if (voice.isEmpty())
        return std::nullopt;
    const QByteArray amr = isAmr(voice) ? voice : convert3gpToAmr(voice);
    if (!isAmr(amr))
        return std::nullopt;

    const uchar *bytes = bytesOf(amr);
    const qint64 length = amr.size();
    uchar frame[kFrameBufferBytes] = {};
    int frameSize = 0;
    uchar toc = 0;
    if (readFirstAmrFrame(bytes, kAmrMagicBytes, length, frame, &frameSize, &toc) == 0)
        return amr;
    const Decoder decoder(Decoder_Interface_init());
    if (!decoder)
        return std::nullopt;

    // Every frame takes at least frameSize bytes, which bounds the samples: they are decoded straight
    // into the file behind room for its header, and the file is cut to size at the end.
    const qint64 mostFrames = (length - kAmrMagicBytes) / frameSize;
    QByteArray wav(kWavHeaderBytes + qMin(mostFrames, kMaxWavFrames) * kBlockBytes, Qt::Uninitialized);
    char *out = wav.data() + kWavHeaderBytes;
    short block[kBlockSamples];
    qint64 frames = 0;
    qint64 position = kAmrMagicBytes + frameSize;
    for (;;) {
        if (frames == kMaxWavFrames) {
            qCDebug(lcMedia) << "voice too long for a WAV file";
            return std::nullopt;
        }
        std::memset(block, 0, sizeof block);
        Decoder_Interface_Decode(decoder.get(), frame, block, 0);
        std::memcpy(out + frames * kBlockBytes, block, kBlockBytes);
        ++frames;
        std::memset(frame, 0, sizeof frame);
        const qint64 consumed = readNextAmrFrame(bytes, position, length, frame, frameSize, toc);
        if (consumed == 0)
            break;
        position += consumed;
    }
    qCDebug(lcMedia, "frame = %lld", static_cast<long long>(frames));

    wav.truncate(kWavHeaderBytes + frames * kBlockBytes);
    QByteArray header;
    header.reserve(kWavHeaderBytes);
    writeWavHeader(header, frames);
    std::memcpy(wav.data(), header.constData(), kWavHeaderBytes);
    return wav;
}

qint64 pcmBlockBytes(int channels, int bitsPerSample)
{
    if ((channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16))
        return qint64(channels) * (bitsPerSample / 8) * kBlockSamples;
    return 0;
}

qint64 readPcmFrame(short *samples, const uchar *source, int channels, int bitsPerSample)
{
    if (channels == 1 && bitsPerSample == 16) {
        for (int i = 0; i < kBlockSamples; ++i)
            samples[i] = sampleAt(source + 2 * i);
    } else if (channels == 1 && bitsPerSample == 8) {
        for (int i = 0; i < kBlockSamples; ++i)
            samples[i] = short(source[i] << 7);
    } else if (channels == 2 && bitsPerSample == 8) {
        for (int i = 0; i < kBlockSamples; ++i)
            samples[i] = short(source[2 * i] << 7);
    } else if (channels == 2 && bitsPerSample == 16) {
        // The mean of the two sides, which always fits: a sum cut to 16 bits first would turn loud
        // passages into clicks.
        for (int i = 0; i < kBlockSamples; ++i)
            samples[i] = short((int(sampleAt(source + 4 * i)) + int(sampleAt(source + 4 * i + 2))) >> 1);
    } else {
        return 0;
    }
    return pcmBlockBytes(channels, bitsPerSample);
}

QByteArray encodePcmToAmr(const uchar *pcm, qint64 length, int channels, int bitsPerSample)
{
    QByteArray amr(kAmrMagic, kAmrMagicBytes);
    // An unknown layout takes no bytes per block, so it is refused before the loop rather than in it.
    const qint64 blockBytes = pcmBlockBytes(channels, bitsPerSample);
    if (blockBytes == 0 || length < blockBytes)
        return amr;
    const Encoder encoder(Encoder_Interface_init(0));
    if (!encoder)
        return amr;

    const qint64 blocks = length / blockBytes;
    amr.resize(kAmrMagicBytes + blocks * kFrameBufferBytes);
    auto *out = reinterpret_cast<uchar *>(amr.data());
    qint64 written = kAmrMagicBytes;
    short block[kBlockSamples];
    for (qint64 position = 0; length - position >= blockBytes;) {
        position += readPcmFrame(block, pcm + position, channels, bitsPerSample);
        const int bytes = Encoder_Interface_Encode(encoder.get(), MR122, block, out + written, 0);
        if (bytes > 0)
            written += bytes;
    }
    amr.truncate(written);
    return amr;
}

qint64 findCafAudioData(const uchar *caf, qint64 length)
{
    if (length < 8 || std::memcmp(caf, "caff", 4) != 0)
        return 0;
    static constexpr const char *kChunks[] = {"desc", "free", "data"};
    qint64 position = 8;
    for (const char *type : kChunks) {
        if (length - position < 12 || std::memcmp(caf + position, type, 4) != 0)
            return 0;
        const std::uint64_t declared = readUInt64BigEndian(caf + position + 4);
        const qint64 contents = position + 12;
        // A data chunk of unknown size (all ones) is a recording that was not closed: it runs to the end.
        if (declared == UINT64_MAX && type == kChunks[2])
            return contents + 4;
        const qint64 size = qint64(declared & 0xFFFFFFFFu);
        if (size == 0 || size > length - contents)
            return 0;
        if (type == kChunks[2])
            return contents + 4;
        position = contents + size;
    }
    return 0;
}

std::optional<QByteArray> encodeCafToAmr(const QByteArray &caf, int channels, int bitsPerSample)
{
    qCDebug(lcMedia, "documentPath=%s",
            qPrintable(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    if (caf.isEmpty())
        return std::nullopt;
    const qint64 length = caf.size();
    const qint64 offset = findCafAudioData(bytesOf(caf), length);
    if (offset >= length)
        return std::nullopt;
    return encodePcmToAmr(bytesOf(caf) + offset, length - offset, channels, bitsPerSample);
}

} // namespace VoiceConversion
