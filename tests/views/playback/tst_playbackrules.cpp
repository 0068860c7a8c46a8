/*
 * Table-driven checks of the PlaybackRules functions, with plain numbers in and out. They cover
 * seek clamping, the tick correction's anchor, whether a queued audio frame is taken, held or
 * dropped against the picture, time text, which index point is highlighted, the strip's offset and
 * the buffer limits. No application object is created, so each check rests on return values alone.
 */
#include "views/playback/PlaybackRules.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace PlaybackRules;

class TestPlaybackRules : public QObject
{
    Q_OBJECT

private slots:
    void clampSeek_data();
    void clampSeek();
    void tickCorrection();
    void pickAudio_data();
    void pickAudio();
    void timeText_data();
    void timeText();
    void highlight_data();
    void highlight();
    void stripOffset();
    void bufferLimits();
};

void TestPlaybackRules::clampSeek_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("target");
    // A target stays at least a second before the end: 40 and 29.5 against 30 both give 29. A zero
    // or non-finite duration, or a non-finite position, gives 0.
    QTest::newRow("inside") << 17.3 << 30.0 << 17.3;
    QTest::newRow("negative") << -5.0 << 30.0 << 0.0;
    QTest::newRow("beyond the end") << 40.0 << 30.0 << 29.0;
    QTest::newRow("last second") << 29.5 << 30.0 << 29.0;
    QTest::newRow("no duration") << 12.0 << 0.0 << 0.0;
    QTest::newRow("unknown huge duration") << 1e9 << 1e12 << 1e9;
    QTest::newRow("nan position") << nan << 30.0 << 0.0;
    QTest::newRow("infinite position") << inf << 30.0 << 0.0;
    QTest::newRow("nan duration") << 5.0 << nan << 0.0;
}

void TestPlaybackRules::clampSeek()
{
    QFETCH(double, position);
    QFETCH(double, duration);
    QFETCH(double, target);
    const double got = PlaybackRules::clampSeek(position, duration);
    QVERIFY(std::isfinite(got));
    QCOMPARE(got, target);
}

// The correction is measured from the anchor, not from the previous call. At 102 the stream has
// moved 4.9 - 3.0 = 1.9 s in 2 s of wall time, giving -0.1; measured from the previous call it
// would be -0.15.
void TestPlaybackRules::tickCorrection()
{
    TickCorrection c;
    // The first call only anchors.
    QCOMPARE(c.next(3.0, 100.0, false), 0.0);
    // The stream ran 0.05 s ahead of the wall clock: wait that much longer.
    QCOMPARE(c.next(4.05, 101.0, false), 0.05);
    // Behind: come sooner.
    QCOMPARE(c.next(4.9, 102.0, false), -0.1);
    // Stalled: nothing, and the anchor stays.
    QCOMPARE(c.next(4.9, 105.0, true), 0.0);
    QCOMPARE(c.correctionTime, 100.0);
    // More than a second off: start again.
    QCOMPARE(c.next(4.9, 106.0, false), 0.0);
    QCOMPARE(c.correctionTime, 0.0);
    QCOMPARE(c.next(20.0, 200.0, false), 0.0);
    QCOMPARE(c.correctionPosition, 20.0);
}

void TestPlaybackRules::pickAudio_data()
{
    QTest::addColumn<double>("picture");
    QTest::addColumn<double>("sound");
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("pick");
    // Against a picture at 5.0, sound 0.02 ahead or 0.09 behind is taken and sound 0.15 ahead is
    // held. Sound 0.15 behind is dropped while another frame is queued, but taken when it is the
    // only one.
    QTest::newRow("in step") << 5.0 << 5.02 << 3 << int(AudioPick::Take);
    QTest::newRow("sound ahead: hold") << 5.0 << 5.15 << 3 << int(AudioPick::Hold);
    QTest::newRow("sound behind: drop") << 5.0 << 4.85 << 2 << int(AudioPick::Drop);
    QTest::newRow("behind but the last one: take") << 5.0 << 4.85 << 1 << int(AudioPick::Take);
    QTest::newRow("just within") << 5.0 << 4.91 << 2 << int(AudioPick::Take);
}

void TestPlaybackRules::pickAudio()
{
    QFETCH(double, picture);
    QFETCH(double, sound);
    QFETCH(int, queued);
    QFETCH(int, pick);
    QCOMPARE(int(PlaybackRules::pickAudio(picture, sound, queued)), pick);
}

void TestPlaybackRules::timeText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // Seconds are cut, not rounded. Under an hour the text is m:ss with unpadded minutes, from an
    // hour on it is h:mm:ss, and negative and nan show 0:00.
    QTest::newRow("zero") << 0.0 << "0:00";
    QTest::newRow("negative") << -4.0 << "0:00";
    QTest::newRow("fraction cut") << 7.9 << "0:07";
    QTest::newRow("minutes") << 725.0 << "12:05";
    QTest::newRow("last second of an hour") << 3599.0 << "59:59";
    QTest::newRow("an hour") << 3725.0 << "1:02:05";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0:00";
    QTest::newRow("unknown length") << 1e12 << "27777777:46:40";
}

void TestPlaybackRules::timeText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(PlaybackRules::timeText(seconds), text);
}

void TestPlaybackRules::highlight_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("isProgress");
    QTest::addColumn<int>("index");   // -1: none
    // For reports, a point is highlighted only during its own second, from 75.0 to under 76. The
    // slider picks the point at or before the position, so 100 gives index 1, but nothing is
    // picked before 10 or at 500, past the last point.
    QTest::newRow("exact second") << 75.0 << false << 1;
    QTest::newRow("within the second") << 75.9 << false << 1;
    QTest::newRow("next second") << 76.0 << false << -1;
    QTest::newRow("before the first") << 3.0 << true << -1;
    QTest::newRow("slider between points") << 100.0 << true << 1;
    QTest::newRow("report between points") << 100.0 << false << -1;
    QTest::newRow("past the last") << 500.0 << true << -1;
}

void TestPlaybackRules::highlight()
{
    QFETCH(double, position);
    QFETCH(bool, isProgress);
    QFETCH(int, index);
    const QList<qint64> times{10, 75, 120, 300};
    QCOMPARE(highlightFor(times, position, isProgress).value_or(-1), index);
    QVERIFY(!highlightFor({}, 75, true));
}

void TestPlaybackRules::stripOffset()
{
    // The expected values fit 6 * n - 18 + (n - 4) * w from five points on, cut to an int: 187 for
    // seven points of 54.4. Four points give 0.
    QCOMPARE(PlaybackRules::stripOffset(4, 54), 0);
    QCOMPARE(PlaybackRules::stripOffset(5, 54), 12 + 54);
    QCOMPARE(PlaybackRules::stripOffset(7, 54.4), int(6 * 7 - 18 + 3 * 54.4));
}

void TestPlaybackRules::bufferLimits()
{
    // Both flags set give 2 to 4 s, only the second gives a 0.2 minimum, and neither gives a 2
    // minimum.
    QCOMPARE(PlaybackRules::bufferLimits(true, true).minDuration, 2.0);
    QCOMPARE(PlaybackRules::bufferLimits(true, true).maxDuration, 4.0);
    QCOMPARE(PlaybackRules::bufferLimits(false, true).minDuration, 0.2);
    QCOMPARE(PlaybackRules::bufferLimits(true, false).minDuration, 20.0);
    QCOMPARE(PlaybackRules::bufferLimits(true, false).maxDuration, 4.0);
    QCOMPARE(PlaybackRules::bufferLimits(false, false).minDuration, 2.0);
}

QTEST_APPLESS_MAIN(TestPlaybackRules)
#include "tst_playbackrules.moc"
