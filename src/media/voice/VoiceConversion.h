#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// The conversions around the AMR-NB storage format that voice notes travel in: plain functions over
// byte buffers, without state. A result of nullopt is "nothing".
//
// Sizes and offsets are 64-bit throughout, and every read is bounded by the length given: malformed
// input (downloads, recordings cut short) is refused or cut, never read past its end.
namespace VoiceConversion {

// One block: 160 mono 16-bit samples at 8000 Hz, 20 ms, one AMR-NB frame.
inline constexpr int kBlockSamples = 160;
inline constexpr int kBlockBytes = 320;
// The largest storage-format frame, ToC byte included (12.2 kbit/s).
inline constexpr int kFrameBufferBytes = 32;
inline constexpr int kWavHeaderBytes = 48;
// The most frames whose WAV still has its sizes within 32 bits.
inline constexpr qint64 kMaxWavFrames = (qint64(UINT32_MAX) - 40) / kBlockBytes;

std::uint64_t readUInt64BigEndian(const uchar *bytes);

// An AMR file of a 3GP file whose second box holds bare AMR frames; the input itself when it is not
// such a file, or when its second box cannot be read.
QByteArray convert3gpToAmr(const QByteArray &voice);

// The first frame at position (just past the magic): its size in bytes, ToC included, or 0 when there
// is none. Fills frame (kFrameBufferBytes long) and reports the frame's size and ToC byte.
int readFirstAmrFrame(const uchar *bytes, qint64 position, qint64 length, uchar *frame, int *frameSize,
                      uchar *toc);

// The next frame with the first frame's ToC byte, at or after position: the bytes consumed (skipped
// bytes and the frame), or 0 when there is none.
qint64 readNextAmrFrame(const uchar *bytes, qint64 position, qint64 length, uchar *frame, int frameSize, uchar toc);

// Appends the 48-byte header of a WAV holding the given number of frames; false, appending nothing,
// when its sizes would not fit in 32 bits.
bool writeWavHeader(QByteArray &wav, qint64 frames);

// A WAV file of the decoded speech (AMR, or a 3GP file holding bare AMR frames); the AMR data
// unchanged when it holds no readable first frame; nothing when the data is empty or neither, or when
// its WAV would be too large for its 32-bit sizes.
std::optional<QByteArray> decodeAmrToWav(const QByteArray &voice);

// The source bytes one block takes in the given layout, 0 for a layout readPcmFrame does not convert.
qint64 pcmBlockBytes(int channels, int bitsPerSample);

// Converts one block of source (pcmBlockBytes long) to 160 mono 16-bit samples; returns the source
// bytes it took, 0 (output untouched) for a layout it does not convert.
qint64 readPcmFrame(short *samples, const uchar *source, int channels, int bitsPerSample);

// An AMR-NB file at 12.2 kbit/s of linear PCM; a remainder shorter than a block is dropped, and a
// layout readPcmFrame does not convert gives the magic alone.
QByteArray encodePcmToAmr(const uchar *pcm, qint64 length, int channels, int bitsPerSample);

// The offset of a CAF file's audio bytes (past the data chunk's edit count), or 0 when its chunks are
// not desc, free and data in that order, each within the file.
qint64 findCafAudioData(const uchar *caf, qint64 length);

// An AMR-NB file at 12.2 kbit/s of a recorded CAF file of linear PCM; nothing for no data or no
// audio bytes. A file whose chunks cannot be walked is encoded whole.
std::optional<QByteArray> encodeCafToAmr(const QByteArray &caf, int channels, int bitsPerSample);

} // namespace VoiceConversion
