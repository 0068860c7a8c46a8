#pragma once

#include <QByteArray>

#include <optional>

// The conversions around the AMR-NB storage format that voice notes travel in: plain functions over
// byte buffers, without state. A result of nullopt is "nothing".
namespace VoiceConversion {

// A WAV file of the decoded speech (AMR, or a 3GP file holding bare AMR frames); the AMR data
// unchanged when it holds no readable first frame; nothing when the data is empty or neither.
std::optional<QByteArray> decodeAmrToWav(const QByteArray &voice);

// An AMR-NB file at 12.2 kbit/s of a recorded CAF file of linear PCM; nothing for no data or no
// audio bytes.
std::optional<QByteArray> encodeCafToAmr(const QByteArray &caf, int channels, int bitsPerSample);

} // namespace VoiceConversion
