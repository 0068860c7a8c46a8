#include "views/playback/FrameBuffer.h"

#include "platform/FfmpegLibrary.h"

#include <QTest>

// The frame lists the decode, main and audio threads share: generations, the buffered duration and
// what the audio callback plays.
class TestFrameBuffer : public QObject
{
    Q_OBJECT

private slots:
    void staleGenerationIsRefused();
    void audioFollowsThePicture();
    void soundWithoutVideoSetsThePosition();

private:
    static VideoFrame picture(double position);
    static AudioChunk tone(double position, float value, int frames = 4);
};

VideoFrame TestFrameBuffer::picture(double position)
{
    const FfmpegApi *ff = FfmpegLibrary::load();
    Q_ASSERT(ff);
    AVFrame *raw = ff->av_frame_alloc();
    VideoFrame frame;
    frame.frame = std::shared_ptr<AVFrame>(raw, [ff](AVFrame *f) { ff->av_frame_free(&f); });
    frame.position = position;
    frame.duration = 0.04;
    return frame;
}

AudioChunk TestFrameBuffer::tone(double position, float value, int frames)
{
    AudioChunk chunk;
    chunk.samples.assign(size_t(frames) * 2, value);
    chunk.position = position;
    chunk.duration = 0.02;
    return chunk;
}

void TestFrameBuffer::staleGenerationIsRefused()
{
    FrameBuffer buffer;
    buffer.configure(true, true, true);
    const quint64 before = buffer.generation();
    DecodedFrames frames;
    frames.video = {picture(1.0), picture(1.04)};
    frames.audio = {tone(1.0, 0.5f)};
    QCOMPARE(buffer.add(std::move(frames), before), 0.08);
    QCOMPARE(buffer.videoCount(), 2);

    // A seek: what was queued goes, and a decode still running for the old place is refused.
    const quint64 after = buffer.nextGeneration();
    buffer.clear();
    DecodedFrames late;
    late.video = {picture(1.08)};
    QCOMPARE(buffer.add(std::move(late), before), 0.0);
    QCOMPARE(buffer.videoCount(), 0);
    QCOMPARE(buffer.audioCount(), 0);

    DecodedFrames fresh;
    fresh.video = {picture(17.28)};
    buffer.add(std::move(fresh), after);
    const auto shown = buffer.takeVideo();
    QVERIFY(shown);
    QCOMPARE(shown->position, 17.28);
    QCOMPARE(buffer.bufferedDuration(), 0.0);
}

void TestFrameBuffer::audioFollowsThePicture()
{
    FrameBuffer buffer;
    buffer.configure(true, true, true);
    std::atomic<double> position{5.0};
    float out[8];

    // Too early: silence, and the frame stays.
    DecodedFrames early;
    early.audio = {tone(5.2, 0.5f)};
    buffer.add(std::move(early), buffer.generation());
    buffer.fillAudio(out, 4, 2, position, false);
    QCOMPARE(out[0], 0.0f);
    QCOMPARE(buffer.audioCount(), 1);

    // Late frames are dropped while a later one waits; the last one is played however late.
    buffer.nextGeneration();
    buffer.clear();
    DecodedFrames late;
    late.audio = {tone(4.5, 0.1f), tone(4.98, 0.2f, 2), tone(5.0, 0.3f, 2)};
    buffer.add(std::move(late), buffer.generation());
    buffer.fillAudio(out, 4, 2, position, false);
    QCOMPARE(out[0], 0.2f);   // 4.5 dropped
    QCOMPARE(out[4], 0.3f);   // the next frame continues the same buffer
    QCOMPARE(buffer.audioCount(), 0);

    // Stalled: silence without taking anything.
    DecodedFrames more;
    more.audio = {tone(5.0, 0.7f)};
    buffer.add(std::move(more), buffer.generation());
    buffer.fillAudio(out, 4, 2, position, true);
    QCOMPARE(out[7], 0.0f);
    QCOMPARE(buffer.audioCount(), 1);
}

void TestFrameBuffer::soundWithoutVideoSetsThePosition()
{
    FrameBuffer buffer;
    buffer.configure(false, true, true);
    std::atomic<double> position{0};
    DecodedFrames frames;
    frames.audio = {tone(8.0, 0.5f), tone(8.02, 0.6f)};
    QCOMPARE(buffer.add(std::move(frames), buffer.generation()), 0.04);
    float out[8];
    buffer.fillAudio(out, 4, 2, position, false);
    QCOMPARE(position.load(), 8.0);
    QCOMPARE(buffer.bufferedDuration(), 0.02);
    // A half-used frame carries on where it stopped.
    float half[4];
    DecodedFrames big;
    big.audio = {tone(9.0, 0.9f, 4)};
    FrameBuffer second;
    second.configure(false, true, true);
    second.add(std::move(big), second.generation());
    second.fillAudio(half, 2, 2, position, false);
    second.fillAudio(half, 2, 2, position, false);
    QCOMPARE(half[3], 0.9f);
    second.fillAudio(half, 2, 2, position, false);
    QCOMPARE(half[0], 0.0f);
}

QTEST_APPLESS_MAIN(TestFrameBuffer)
#include "tst_framebuffer.moc"
