#pragma once

#include <QByteArray>

// Linear PCM read out of a WAV or CAF file for the voice player. Voice files come from other users
// through the service, so every size in them is checked against the bytes there are before it is
// used, in 64-bit arithmetic; a chunk that claims more than the file holds refuses the whole file.
struct VoiceSound
{
    enum class Status {
        Ok,
        Unrecognized,   // neither WAV nor CAF
        Malformed,      // a header or chunk cut short or running past the end, or no audio
        Unsupported,    // a well-formed file of a kind the player does not play (not 16-bit PCM, ...)
    };

    Status status = Status::Unrecognized;
    int sampleRate = 0;
    int channels = 0;
    QByteArray pcm;   // 16-bit little-endian samples, interleaved, whole frames only

    bool isOk() const { return status == Status::Ok; }
    qint64 frames() const { return channels > 0 ? pcm.size() / (2 * channels) : 0; }

    static VoiceSound read(const QByteArray &file);
    static VoiceSound readWav(const QByteArray &file);
    static VoiceSound readCaf(const QByteArray &file);
};
