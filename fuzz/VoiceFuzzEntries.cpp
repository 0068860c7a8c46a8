#include "VoiceFuzzEntries.h"

#include "media/voice/VoiceConversion.h"

#include <QtEndian>

namespace VoiceFuzz {

namespace {

// The input is not copied, so a read past its end lands outside the fuzzer's buffer.
QByteArray view(const std::uint8_t *data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

bool isWholeWav(const QByteArray &wav)
{
    const qsizetype samples = wav.size() - 48;
    return samples >= 320 && samples % 320 == 0 && wav.startsWith("RIFF")
            && qFromLittleEndian<quint32>(wav.constData() + 4) == quint32(wav.size() - 8)
            && qFromLittleEndian<quint32>(wav.constData() + 44) == quint32(samples);
}

} // namespace

bool decodeAmrToWav(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = view(data, size);
    const std::optional<QByteArray> result = VoiceConversion::decodeAmrToWav(input);
    if (!result)
        return true;
    // A WAV, or the AMR data (the input's own, or its 3GP payload's) when it holds no first frame.
    return isWholeWav(*result) || result->startsWith("#!AMR\n");
}

bool encodeCafToAmr(const std::uint8_t *data, std::size_t size)
{
    static constexpr int kLayouts[8][2] = {{1, 16}, {1, 8}, {2, 8}, {2, 16}, {1, 24}, {3, 16}, {0, 8}, {-1, 16}};
    if (size == 0)
        return true;
    const auto &layout = kLayouts[data[0] % 8];
    const std::optional<QByteArray> result
            = VoiceConversion::encodeCafToAmr(view(data + 1, size - 1), layout[0], layout[1]);
    if (!result)
        return true;
    if (!result->startsWith("#!AMR\n") || (result->size() - 6) % 32 != 0)
        return false;
    for (qsizetype at = 6; at < result->size(); at += 32) {
        if (quint8(result->at(at)) != 0x3C)
            return false;
    }
    return true;
}

} // namespace VoiceFuzz
