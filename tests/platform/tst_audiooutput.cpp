#include "platform/AudioOutput.h"
#include "platform/Clock.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <vector>

// The null sink that tests and benchmarks play into: it pulls sound as a device would, on the clock.
class TestAudioOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nullSinkPullsOnTheClocksTime();
    void withoutACallbackItPlaysSilence();
    void sourcesPlayTogether();
};

void TestAudioOutput::initTestCase()
{
    AudioOutput::useNullSink();
    QVERIFY(AudioOutput::instance().usesNullSink());
}

void TestAudioOutput::init()
{
    Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
}

void TestAudioOutput::cleanup()
{
    AudioOutput::instance().pause(this);
    AudioOutput::instance().clearCallback(this);
    Clock::useRealClock();
}

void TestAudioOutput::nullSinkPullsOnTheClocksTime()
{
    AudioOutput &output = AudioOutput::instance();
    const qint64 rate = output.sampleRate();
    std::atomic<qint64> pulled{0};
    output.setCallback(this, [&pulled](float *, int frames, int) { pulled += frames; });
    output.play();
    // A device starts with a buffer's worth, then takes what the clock says is due, to the frame; the
    // sink says when it has.
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    QCOMPARE(pulled.load(), 1024);
    Clock::advance(1000);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    QCOMPARE(pulled.load(), 1024 + rate);
    Clock::advance(250);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    QCOMPARE(pulled.load(), 1024 + rate + rate / 4);

    // Paused time is not owed afterwards: playing again starts afresh, however short the pause.
    const qint64 before = pulled.load();
    output.pause(this);
    Clock::advance(5000);
    output.play();
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    QCOMPARE(pulled.load(), before + 1024);
    Clock::advance(500);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    QCOMPARE(pulled.load(), before + 1024 + rate / 2);
}

void TestAudioOutput::withoutACallbackItPlaysSilence()
{
    AudioOutput &output = AudioOutput::instance();
    output.setCallback(this, [](float *data, int frames, int channels) { std::fill(data, data + frames * channels, 0.5f); });
    // Only the owner clears it.
    output.clearCallback(&output);
    QCOMPARE(output.callbackOwner(), this);
    output.clearCallback(this);
    QCOMPARE(output.callbackOwner(), nullptr);
    output.play();
    std::vector<float> samples(64 * 2, 1.0f);
    output.render(samples.data(), 64, 2);
    QVERIFY(std::all_of(samples.begin(), samples.end(), [](float sample) { return sample == 0.0f; }));
}

void TestAudioOutput::sourcesPlayTogether()
{
    AudioOutput &output = AudioOutput::instance();
    const qint64 rate = output.sampleRate();
    int other = 0;   // a second owner
    std::atomic<qint64> first{0};
    std::atomic<qint64> second{0};
    output.setCallback(this, [&first](float *data, int frames, int channels) {
        std::fill(data, data + frames * channels, 0.25f);
        first += frames;
    });
    output.setCallback(&other, [&second](float *data, int frames, int channels) {
        std::fill(data, data + frames * channels, 0.5f);
        second += frames;
    });
    QCOMPARE(output.callbackCount(), 2);
    output.play();
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    Clock::advance(500);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    QCOMPARE(first.load(), 1024 + rate / 2);
    QCOMPARE(second.load(), 1024 + rate / 2);
    std::vector<float> samples(16 * 2, 0.0f);
    output.render(samples.data(), 16, 2);
    QVERIFY(std::all_of(samples.begin(), samples.end(), [](float sample) { return sample == 0.75f; }));

    // A pause by one owner does not silence the other; removing one leaves the other playing.
    output.pause(&other);
    QVERIFY(output.isPlaying());
    output.clearCallback(&other);
    QVERIFY(output.hasCallback(this));
    QVERIFY(!output.hasCallback(&other));
    const qint64 secondBefore = second.load();
    Clock::advance(250);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    QCOMPARE(first.load(), 1024 + rate / 2 + rate / 4 + 16);
    QCOMPARE(second.load(), secondBefore);
    output.render(samples.data(), 16, 2);
    QVERIFY(std::all_of(samples.begin(), samples.end(), [](float sample) { return sample == 0.25f; }));

    // Loud sources together are clipped at full scale.
    output.setCallback(&other, [](float *data, int frames, int channels) { std::fill(data, data + frames * channels, 0.9f); });
    output.setCallback(this, [](float *data, int frames, int channels) { std::fill(data, data + frames * channels, 0.9f); });
    output.render(samples.data(), 16, 2);
    QVERIFY(std::all_of(samples.begin(), samples.end(), [](float sample) { return sample == 1.0f; }));
    output.clearCallback(&other);
}

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audiooutput.moc"
