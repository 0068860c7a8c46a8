#pragma once

#include "views/playback/MovieDecoder.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

// A player's decoded frames between the decode thread that fills them, the main thread that shows the
// pictures and the audio thread that plays the sound. Each list has its own lock; the buffered
// duration counts the video frames, or the audio frames of a stream without video. Frames of an older
// seek generation are refused.
class FrameBuffer
{
public:
    void configure(bool validVideo, bool validAudio, bool queueAudio);

    // Decode thread. Returns the buffered duration afterwards.
    double add(DecodedFrames &&frames, quint64 generation);

    // Main thread: the oldest picture, its duration taken off the buffered duration.
    std::optional<VideoFrame> takeVideo();
    std::optional<QImage> takeArtwork();

    int videoCount() const;
    int audioCount() const;
    double bufferedDuration() const { return m_bufferedDuration.load(); }
    // The position of the sound last taken for playing (for measuring the gap to the picture).
    double audioPosition() const { return m_audioPosition.load(); }

    quint64 generation() const { return m_generation.load(); }
    // Starts a new generation: everything decoded before is stale from now on.
    quint64 nextGeneration() { return ++m_generation; }

    // Empties the lists and drops the audio frame being played; only once no audio callback of this
    // buffer can run.
    void clear();

    // Audio thread: fills frames x channels floats. With video, a frame more than 0.1 s ahead of the
    // picture is held (silence), one more than 0.1 s behind is dropped when another follows; without
    // video the sound sets the position.
    void fillAudio(float *data, int frames, int channels, std::atomic<double> &moviePosition, bool buffered);

private:
    bool pickAudioFrame(std::atomic<double> &moviePosition);

    mutable std::mutex m_videoMutex;
    mutable std::mutex m_audioMutex;
    std::deque<VideoFrame> m_video;
    std::deque<AudioChunk> m_audio;
    std::optional<QImage> m_artwork;
    std::atomic<double> m_bufferedDuration{0};
    std::atomic<quint64> m_generation{1};
    std::atomic<double> m_audioPosition{0};
    bool m_validVideo = false;
    bool m_validAudio = false;
    bool m_queueAudio = false;
    // Audio thread only.
    AudioChunk m_current;
    size_t m_currentPos = 0;   // in floats
    bool m_hasCurrent = false;
};
