#pragma once

#include "platform/VoiceSound.h"

#include <QObject>

#include <memory>

// Plays a voice recording (WAV or CAF linear PCM) once through the audio output, beside whatever else
// plays there. The recording is converted to the output's rate and channels as it is pulled.
class VoicePlayer : public QObject
{
    Q_OBJECT
public:
    explicit VoicePlayer(QObject *parent = nullptr);
    ~VoicePlayer() override;

    // Reads the file and starts it from its beginning; anything but Ok plays nothing.
    VoiceSound::Status play(const QByteArray &file);
    void stop();
    bool isPlaying() const { return m_playing; }

    // The recording's PCM bytes that the output has taken so far, and all there are.
    qint64 bytesConsumed() const;
    qint64 bytesTotal() const;

signals:
    // The recording has played to its end (not sent by stop()).
    void finished();

private:
    struct Track;
    void ended(quint64 run);

    std::shared_ptr<Track> m_track;
    quint64 m_run = 0;
    bool m_playing = false;
};
