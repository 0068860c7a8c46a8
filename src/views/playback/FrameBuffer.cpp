/*
 * Stores decoded frames for playback. configure sets which lists are used, add appends a decode
 * batch unless its generation is stale, takeVideo and takeArtwork hand pictures out, and fillAudio
 * turns queued chunks into the floats an audio callback asks for. The buffered duration rises in
 * add and falls in takeVideo, or in pickAudioFrame when there is no video.
 */
#include "views/playback/FrameBuffer.h"

#include "views/playback/PlaybackRules.h"

#include <cstring>

void FrameBuffer::configure(bool validVideo, bool validAudio, bool queueAudio)
{
    m_validVideo = validVideo;
    m_validAudio = validAudio;
    // Audio is queued only if the stream really has sound.
    m_queueAudio = queueAudio && validAudio;
}

double FrameBuffer::add(DecodedFrames &&frames, quint64 generation)
{
    // Unlocked early return; the check is repeated under each lock.
    if (generation != m_generation.load())
        return m_bufferedDuration.load();
    if (m_validVideo && !frames.video.isEmpty()) {
        std::lock_guard lock(m_videoMutex);
        // Checked again under the lock: a seek may have cleared the list since.
        if (generation == m_generation.load()) {
            for (VideoFrame &frame : frames.video) {
                m_bufferedDuration = m_bufferedDuration.load() + frame.duration;
                m_video.push_back(std::move(frame));
            }
        }
    }
    if (m_queueAudio && !frames.audio.isEmpty()) {
        std::lock_guard lock(m_audioMutex);
        if (generation == m_generation.load()) {
            for (AudioChunk &chunk : frames.audio) {
                // Audio counts toward the buffered duration only without video, matching
                // pickAudioFrame, which takes it off only in that case.
                if (!m_validVideo)
                    m_bufferedDuration = m_bufferedDuration.load() + chunk.duration;
                m_audio.push_back(std::move(chunk));
            }
        }
    }
    if (!m_validVideo && !frames.artwork.isNull()) {
        std::lock_guard lock(m_audioMutex);
        m_artwork = frames.artwork;
    }
    return m_bufferedDuration.load();
}

std::optional<VideoFrame> FrameBuffer::takeVideo()
{
    std::lock_guard lock(m_videoMutex);
    if (m_video.empty())
        return std::nullopt;
    VideoFrame frame = std::move(m_video.front());
    m_video.pop_front();
    // Clamped so the total never goes below 0.
    m_bufferedDuration = std::max(0.0, m_bufferedDuration.load() - frame.duration);
    return frame;
}

std::optional<QImage> FrameBuffer::takeArtwork()
{
    std::lock_guard lock(m_audioMutex);
    // Hands the cover out once; later calls return nothing until add stores another.
    std::optional<QImage> artwork = std::move(m_artwork);
    m_artwork.reset();
    return artwork;
}

int FrameBuffer::videoCount() const
{
    std::lock_guard lock(m_videoMutex);
    return int(m_video.size());
}

int FrameBuffer::audioCount() const
{
    std::lock_guard lock(m_audioMutex);
    return int(m_audio.size());
}

// The two locks are taken one after the other, never together, so no lock order between them is
// needed.
void FrameBuffer::clear()
{
    {
        std::lock_guard lock(m_videoMutex);
        m_video.clear();
    }
    {
        std::lock_guard lock(m_audioMutex);
        m_audio.clear();
        m_current = {};
        m_currentPos = 0;
        m_hasCurrent = false;
    }
    m_bufferedDuration = 0;
}

bool FrameBuffer::pickAudioFrame(std::atomic<double> &moviePosition)
{
    std::lock_guard lock(m_audioMutex);
    while (!m_audio.empty()) {
        AudioChunk &oldest = m_audio.front();
        if (m_validVideo) {
            // PlaybackRules decides, from the picture position, the chunk position and the queue
            // length, whether the oldest chunk plays, waits or is dropped.
            const auto pick = PlaybackRules::pickAudio(moviePosition.load(), oldest.position, int(m_audio.size()));
            if (pick == PlaybackRules::AudioPick::Hold)
                return false;
            if (pick == PlaybackRules::AudioPick::Drop) {
                m_audio.pop_front();
                continue;
            }
        } else {
            // Without video the sound clock drives the movie position, and the chunk leaves the
            // buffered duration here.
            moviePosition = oldest.position;
            m_bufferedDuration = std::max(0.0, m_bufferedDuration.load() - oldest.duration);
        }
        m_audioPosition = oldest.position;
        m_current = std::move(oldest);
        m_audio.pop_front();
        m_currentPos = 0;
        m_hasCurrent = true;
        return true;
    }
    return false;
}

void FrameBuffer::fillAudio(float *data, int frames, int channels, std::atomic<double> &moviePosition,
                            bool buffered)
{
    size_t wanted = size_t(frames) * size_t(channels);
    // While buffering, the callback gets silence and no chunk is used up.
    if (buffered) {
        std::memset(data, 0, wanted * sizeof(float));
        return;
    }
    while (wanted > 0) {
        if (!m_hasCurrent && !pickAudioFrame(moviePosition)) {
            // No chunk ready: the rest of the request is silence.
            std::memset(data, 0, wanted * sizeof(float));
            return;
        }
        // Example: 512 frames of stereo want 1024 floats; with 300 left in the chunk, 300 are
        // copied and the next chunk supplies the rest.
        const size_t left = m_current.samples.size() - m_currentPos;
        // Whole sample frames only.
        size_t count = std::min(wanted, left);
        // A leftover shorter than one sample frame (1 float with 2 channels) makes count 0, and
        // the chunk's tail is abandoned.
        count -= count % size_t(channels);
        if (count == 0) {
            m_hasCurrent = false;
            continue;
        }
        std::memcpy(data, m_current.samples.data() + m_currentPos, count * sizeof(float));
        data += count;
        wanted -= count;
        m_currentPos += count;
        if (m_currentPos >= m_current.samples.size())
            m_hasCurrent = false;
    }
}
