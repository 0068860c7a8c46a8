#include "media/voice/VoiceConversion.h"

// Stand-ins until the codec work lands: nothing converts yet.
namespace VoiceConversion {

std::optional<QByteArray> decodeAmrToWav(const QByteArray &)
{
    return std::nullopt;
}

std::optional<QByteArray> encodeCafToAmr(const QByteArray &, int, int)
{
    return std::nullopt;
}

} // namespace VoiceConversion
