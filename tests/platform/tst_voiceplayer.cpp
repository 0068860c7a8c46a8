#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/VoicePlayer.h"

#include "support/VoiceFiles.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace VoiceFiles;

// The voice player on the null sink, which pulls its sound on the test clock.
class TestVoicePlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsOnceAtTheOutputsRate();
    void stopTakesNoMore();
    void refusedDataPlaysNothing();
};

void TestVoicePlayer::initTestCase()
{
    AudioOutput::useNullSink();
    QVERIFY(AudioOutput::instance().usesNullSink());
}

void TestVoicePlayer::init()
{
    Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
}

void TestVoicePlayer::cleanup()
{
    QTRY_VERIFY(AudioOutput::instance().hasPulledWhatIsDue());
    QCOMPARE(AudioOutput::instance().callbackCount(), 0);
    Clock::useRealClock();
}

void TestVoicePlayer::playsOnceAtTheOutputsRate()
{
    AudioOutput &output = AudioOutput::instance();
    QCOMPARE(output.sampleRate(), 48000);
    VoicePlayer player;
    QSignalSpy finished(&player, &VoicePlayer::finished);
    // 8 kHz mono at half scale, one second of it.
    QCOMPARE(player.play(voiceWav(50, 16384)), VoiceSound::Status::Ok);
    QVERIFY(player.isPlaying());
    QCOMPARE(player.bytesTotal(), 16000);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    // The sink's first buffer: 1024 frames at 48 kHz are 170 and a bit of the recording's.
    QCOMPARE(player.bytesConsumed(), 170 * 2);

    // What the output hears is the recording on both channels at its level.
    std::vector<float> heard(32 * 2, 0.0f);
    output.render(heard.data(), 32, 2);
    QVERIFY(std::all_of(heard.begin(), heard.end(), [](float sample) { return sample == 0.5f; }));

    Clock::advance(1000);
    QTRY_COMPARE(player.bytesConsumed(), 16000);
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(!player.isPlaying());
    QVERIFY(!output.hasCallback(&player));
    // Once: more time takes nothing more.
    Clock::advance(1000);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    QCOMPARE(player.bytesConsumed(), 16000);
    QCOMPARE(finished.count(), 1);
}

void TestVoicePlayer::stopTakesNoMore()
{
    AudioOutput &output = AudioOutput::instance();
    VoicePlayer player;
    QSignalSpy finished(&player, &VoicePlayer::finished);
    QCOMPARE(player.play(voiceWav(50)), VoiceSound::Status::Ok);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    Clock::advance(250);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    // 1024 + 12000 frames at 48 kHz.
    QCOMPARE(player.bytesConsumed(), (1024 + 12000) / 6 * 2);
    player.stop();
    QVERIFY(!output.hasCallback(&player));
    QVERIFY(!output.isPlaying());
    Clock::advance(1000);
    QCOMPARE(player.bytesConsumed(), (1024 + 12000) / 6 * 2);
    QCOMPARE(finished.count(), 0);

    // Playing again starts from the beginning.
    QCOMPARE(player.play(voiceWav(10)), VoiceSound::Status::Ok);
    QTRY_VERIFY(output.hasPulledWhatIsDue());
    Clock::advance(1000);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(player.bytesConsumed(), 3200);
}

void TestVoicePlayer::refusedDataPlaysNothing()
{
    VoicePlayer player;
    QCOMPARE(player.play(QByteArray("#!AMR\n\x3c", 7)), VoiceSound::Status::Unrecognized);
    QCOMPARE(player.play(wav(fmtChunk(16) + dataChunk(samples(160), 1 << 20))), VoiceSound::Status::Malformed);
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.bytesConsumed(), 0);
    QVERIFY(!AudioOutput::instance().hasCallback(&player));
}

QTEST_GUILESS_MAIN(TestVoicePlayer)
#include "tst_voiceplayer.moc"
