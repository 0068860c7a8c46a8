#include "platform/VoicePlayer.h"

#include "platform/AudioOutput.h"
#include "platform/Logging.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>

// What the pull thread reads: the samples never change once playing, the counters are atomics.
struct VoicePlayer::Track
{
    VoiceSound sound;
    qint64 frames = 0;
    qint64 produced = 0;   // output frames made, pull thread only
    std::atomic<qint64> consumedFrames{0};
    bool ended = false;    // pull thread only

    float sample(qint64 frame, int channel) const
    {
        const auto *data = reinterpret_cast<const uchar *>(sound.pcm.constData());
        return qFromLittleEndian<qint16>(data + 2 * (frame * sound.channels + channel)) / 32768.0f;
    }

    // Linear interpolation from the recording's rate to the output's; past the end, silence.
    // Returns whether the end was reached in this pull.
    bool fill(float *data, int count, int channels, int outRate)
    {
        const qint64 rate = sound.sampleRate;
        const bool wasEnded = ended;
        for (int k = 0; k < count; ++k, data += channels) {
            const qint64 position = produced * rate;
            const qint64 index = position / outRate;
            if (index >= frames) {
                ended = true;
                std::fill(data, data + channels, 0.0f);
                continue;
            }
            const float fraction = float(position % outRate) / float(outRate);
            const qint64 next = std::min(index + 1, frames - 1);
            for (int c = 0; c < channels; ++c) {
                float value = 0;
                if (sound.channels == 2 && channels == 1) {
                    const float a = (sample(index, 0) + sample(index, 1)) / 2;
                    const float b = (sample(next, 0) + sample(next, 1)) / 2;
                    value = a + (b - a) * fraction;
                } else {
                    const int source = std::min(c, sound.channels - 1);
                    const float a = sample(index, source);
                    value = a + (sample(next, source) - a) * fraction;
                }
                data[c] = value;
            }
            ++produced;
        }
        consumedFrames = ended ? frames : std::min(frames, produced * rate / outRate);
        return ended && !wasEnded;
    }
};

VoicePlayer::VoicePlayer(QObject *parent) : QObject(parent) {}

VoicePlayer::~VoicePlayer()
{
    stop();
}

VoiceSound::Status VoicePlayer::play(const QByteArray &file)
{
    stop();
    VoiceSound sound = VoiceSound::read(file);
    if (!sound.isOk()) {
        qCInfo(lcMedia) << "voice not played: unreadable, status" << int(sound.status) << "of" << file.size() << "bytes";
        m_track.reset();
        return sound.status;
    }
    auto track = std::make_shared<Track>();
    track->frames = sound.frames();
    track->sound = std::move(sound);
    m_track = track;
    m_playing = true;
    const quint64 run = ++m_run;
    AudioOutput &output = AudioOutput::instance();
    const int outRate = output.sampleRate();
    output.setCallback(this, [this, track, outRate, run](float *data, int frames, int channels) {
        if (track->fill(data, frames, channels, outRate))
            QMetaObject::invokeMethod(this, [this, run] { ended(run); }, Qt::QueuedConnection);
    });
    output.play();
    return VoiceSound::Status::Ok;
}

void VoicePlayer::stop()
{
    AudioOutput &output = AudioOutput::instance();
    // After this the pull thread no longer touches the track nor posts to this object.
    output.clearCallback(this);
    if (m_playing)
        output.pause(this);
    m_playing = false;
}

void VoicePlayer::ended(quint64 run)
{
    // The end of an earlier play, heard after a new one began, is not this one's.
    if (!m_playing || run != m_run)
        return;
    stop();
    emit finished();
}

qint64 VoicePlayer::bytesConsumed() const
{
    return m_track ? m_track->consumedFrames.load() * 2 * m_track->sound.channels : 0;
}

qint64 VoicePlayer::bytesTotal() const
{
    return m_track ? m_track->sound.pcm.size() : 0;
}
