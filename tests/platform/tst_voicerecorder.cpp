/*
 * Tests VoiceRecorder with a WAV file named by KELVARO_MIC_FILE as its input and the manual Clock
 * as time. The tests check the CAF file written at recordingPath: 8 kHz, mono, 16-bit linear PCM,
 * with 8000 samples for each clock second recorded. The helpers build WAV files in three fmt
 * layouts with an extra chunk to skip, and walk the resulting CAF chunk by chunk. init sets the
 * manual clock, clears the variable and deletes any recording; cleanup clears the variable and
 * restores the real clock, so each test sets its own mic file.
 */
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/VoiceRecorder.h"
#include "support/TestHome.h"

#include <QMediaDevices>
#include <QAudioDevice>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

#include <sys/stat.h>

namespace {

// A WAV file of 16-bit samples; channel c of frame i is sample(c, i). fmtSize 18 and 40 are the
// longer layouts other writers use (the latter the extensible one).
template<typename Sample>
QByteArray makeWav(int rate, int channels, int frames, Sample sample, int fmtSize = 16, int bits = 16)
{
    // Appends the low bytes of value, lowest first, as WAV's little-endian fields require.
    const auto le = [](QByteArray &out, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    QByteArray fmt;
    // Format tag: 1 for plain PCM, or 0xFFFE for the extensible layout, whose real sub-format is
    // given in the extension.
    le(fmt, fmtSize == 40 ? 0xFFFE : 1, 2);
    le(fmt, channels, 2);
    le(fmt, rate, 4);
    // Byte rate and block align: 16 kHz stereo 16-bit gives 64000 bytes a second and 4 bytes a
    // frame.
    le(fmt, rate * channels * bits / 8, 4);
    le(fmt, channels * bits / 8, 2);
    le(fmt, bits, 2);
    if (fmtSize == 40) {
        // Extension of the 40-byte layout: its size 22, the valid bits, a channel mask of 0, then
        // the sub-format.
        le(fmt, 22, 2);
        le(fmt, bits, 2);
        le(fmt, 0, 4);
        le(fmt, 1, 2);                         // the sub-format: PCM
        fmt.append(QByteArray::fromHex("000000001000800000aa00389b71"));
    }
    // The basic fields take 16 bytes and the extensible layout exactly 40, so only the 18-byte row
    // changes, gaining two zero bytes.
    fmt.resize(fmtSize, '\0');
    QByteArray data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            le(data, quint16(qint16(sample(c, i))), bits / 8);
    QByteArray wav("RIFF");
    le(wav, 4 + 8 + fmt.size() + 8 + data.size(), 4);
    wav.append("WAVE");
    // A chunk the reader has to step over, of odd length and so padded.
    wav.append("LIST");
    le(wav, 3, 4);
    wav.append("abc");
    // The pad byte after the odd-length body, not counted in the stated size of 3.
    wav.append('\0');
    wav.append("fmt ");
    le(wav, fmt.size(), 4);
    wav.append(fmt);
    wav.append("data");
    le(wav, data.size(), 4);
    wav.append(data);
    return wav;
}

// For non-negative i, gives values from -30000 to 29999 that change from sample to sample, so a
// copied recording can be checked exactly against its index.
qint16 pattern(int i)
{
    return qint16((i * 7919) % 60000 - 30000);
}

// What walkCaf reads back: desc's rate, format id, channel count and bits, the data chunk's
// declared size, and its 16-bit samples.
struct Caf
{
    double rate = 0;
    QByteArray format;
    quint32 channels = 0;
    quint32 bits = 0;
    quint64 dataSize = 0;
    QList<qint16> samples;
};

// Walks a CAF file as the voice conversion does: "caff", then desc, free and data chunks in this order,
// each header within the file and each size non-zero; the audio follows the data chunk's edit count.
std::optional<Caf> walkCaf(const QByteArray &bytes)
{
    if (!bytes.startsWith("caff"))
        return std::nullopt;
    Caf caf;
    const char *const order[] = {"desc", "free", "data"};
    // Chunks start after CAF's 8-byte file header: "caff", a 2-byte version and 2-byte flags.
    qint64 at = 8;
    for (const char *type : order) {
        // Each chunk header is 12 bytes, a 4-byte type then an 8-byte big-endian size, and it must
        // lie within the file.
        if (at + 12 > bytes.size() || bytes.mid(at, 4) != type)
            return std::nullopt;
        const quint64 size = qFromBigEndian<quint64>(bytes.constData() + at + 4);
        if (quint32(size) == 0)
            return std::nullopt;
        if (qstrcmp(type, "desc") == 0) {
            // The rate is a big-endian 64-bit float: its bits are brought to host order, then
            // copied into the double unchanged.
            const quint64 rateBits = qFromBigEndian<quint64>(bytes.constData() + at + 12);
            std::memcpy(&caf.rate, &rateBits, sizeof caf.rate);
            // Offsets in the desc body after the 12-byte header: rate 0, format id 8, flags 12,
            // bytes per packet 16, frames per packet 20, channels 24, bits 28.
            caf.format = bytes.mid(at + 20, 4);
            caf.channels = qFromBigEndian<quint32>(bytes.constData() + at + 36);
            caf.bits = qFromBigEndian<quint32>(bytes.constData() + at + 40);
        }
        if (qstrcmp(type, "data") == 0) {
            caf.dataSize = size;
            // Audio begins after the data chunk's 4-byte edit count, 16 bytes in, and is read to
            // the end of the file whatever the declared size.
            const QByteArray audio = bytes.mid(at + 16);
            // An odd trailing byte is dropped.
            for (qsizetype i = 0; i + 1 < audio.size(); i += 2)
                caf.samples.append(qFromLittleEndian<qint16>(audio.constData() + i));
            return caf;
        }
        at += 12 + qint64(quint32(size));
    }
    return std::nullopt;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestVoiceRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordsWhatTheClockPlays_data();
    void recordsWhatTheClockPlays();
    void startReplacesTheLastRecording();
    void failedStartLeavesNoRecording_data();
    void failedStartLeavesNoRecording();
    void noMicrophoneAndNoMicFileFails();
    void cancelLeavesNoRecording();

private:
    QString micPath() const { return m_dir.filePath(QStringLiteral("mic.wav")); }
    void useMicFile(const QByteArray &wav);

    TestHome m_home;
    QTemporaryDir m_dir;
};

void TestVoiceRecorder::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_dir.isValid());
    // Pins the recording to recordTest.caf in the documents folder, which the tests read and
    // delete by path.
    QCOMPARE(VoiceRecorder::recordingPath(), Settings::documentsFolder() + QStringLiteral("/recordTest.caf"));
}

void TestVoiceRecorder::init()
{
    Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
    // Each test sets its own mic file; with none set, the recorder would need a real input device.
    qunsetenv("KELVARO_MIC_FILE");
    QFile::remove(VoiceRecorder::recordingPath());
}

void TestVoiceRecorder::cleanup()
{
    qunsetenv("KELVARO_MIC_FILE");
    Clock::useRealClock();
}

void TestVoiceRecorder::useMicFile(const QByteArray &wav)
{
    writeFile(micPath(), wav);
    // The file is written before the variable is set, so the variable never names a file that is
    // not there yet.
    qputenv("KELVARO_MIC_FILE", QFile::encodeName(micPath()));
}

void TestVoiceRecorder::recordsWhatTheClockPlays_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("fmtSize");
    QTest::addColumn<int>("fileMs");
    // 8 kHz mono is copied sample for sample; other files are converted, so they carry a steady
    // level per channel whose mean the recording must hold.
    QTest::newRow("8 kHz mono") << 8000 << 1 << 16 << 3000;
    QTest::newRow("8 kHz mono, 18-byte fmt") << 8000 << 1 << 18 << 3000;
    QTest::newRow("8 kHz mono, extensible fmt") << 8000 << 1 << 40 << 3000;
    QTest::newRow("shorter than the recording: then silence") << 8000 << 1 << 16 << 1000;
    QTest::newRow("16 kHz stereo, converted") << 16000 << 2 << 16 << 3000;
    QTest::newRow("44.1 kHz mono, converted") << 44100 << 1 << 16 << 3000;
}

void TestVoiceRecorder::recordsWhatTheClockPlays()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, fmtSize);
    QFETCH(int, fileMs);
    // Only 8 kHz mono input matches the recording's format and is compared sample for sample.
    // Every other row carries a steady level per channel: 1000 on channel 0 and 2000 on channel 1.
    const bool copied = rate == 8000 && channels == 1;
    useMicFile(makeWav(rate, channels, rate * fileMs / 1000, [copied](int c, int i) {
        return copied ? pattern(i) : qint16(1000 * (c + 1));
    }, fmtSize));

    VoiceRecorder recorder;
    QSignalSpy failed(&recorder, &VoiceRecorder::failed);
    QVERIFY(recorder.start());
    QVERIFY(recorder.isRecording());
    Clock::advance(1000);
    // One clock second at 8 kHz is 8000 samples.
    QCOMPARE(recorder.recordedSamples(), 8000);
    Clock::advance(490);
    // Stopping between two beats of the clock still takes what was due.
    Clock::advance(10);
    recorder.stop();
    QVERIFY(!recorder.isRecording());
    QCOMPARE(failed.count(), 0);

    const QByteArray bytes = readAll(VoiceRecorder::recordingPath());
    const std::optional<Caf> caf = walkCaf(bytes);
    QVERIFY(caf);
    QCOMPARE(caf->rate, 8000.0);
    QCOMPARE(caf->format, QByteArray("lpcm"));
    QCOMPARE(caf->channels, 1u);
    QCOMPARE(caf->bits, 16u);
    // 1.5 s at 8 kHz is 12000 samples, or 24000 bytes; the data chunk's size adds the 4-byte edit
    // count.
    QCOMPARE(caf->dataSize, quint64(4 + 24000));
    QCOMPARE(caf->samples.size(), 12000);
    const int fileSamples = 8000 * fileMs / 1000;
    // Mixed to mono, stereo levels 1000 and 2000 average to 1500 = 1000 * 3 / 2, while mono gives
    // 1000 * 2 / 2 = 1000.
    const int level = 1000 * (channels + 1) / 2;
    for (int i = 0; i < caf->samples.size(); ++i) {
        // Past the end of a shorter mic file, for example after sample 8000 in the 1000 ms row,
        // the recording must be silent.
        const int expected = i >= fileSamples ? 0 : copied ? pattern(i) : level;
        // Converted input may be off from the level by at most 2; copied input must match exactly.
        const int tolerance = copied ? 0 : 2;
        if (std::abs(caf->samples[i] - expected) > tolerance)
            QFAIL(qPrintable(QStringLiteral("sample %1 is %2, not %3").arg(i).arg(caf->samples[i]).arg(expected)));
    }
}

void TestVoiceRecorder::startReplacesTheLastRecording()
{
    QDir().mkpath(Settings::documentsFolder());
    // A 100000-byte stale file under the same name; start must replace it rather than keep any of
    // it.
    writeFile(VoiceRecorder::recordingPath(), QByteArray(100'000, 'x'));
    useMicFile(makeWav(8000, 1, 8000, [](int, int i) { return pattern(i); }));
    VoiceRecorder recorder;
    QVERIFY(recorder.start());
    Clock::advance(100);
    recorder.stop();
    const std::optional<Caf> caf = walkCaf(readAll(VoiceRecorder::recordingPath()));
    QVERIFY(caf);
    // 100 ms at 8 kHz is 800 samples, beginning with the mic file's first sample.
    QCOMPARE(caf->samples.size(), 800);
    QCOMPARE(caf->samples.first(), pattern(0));
}

void TestVoiceRecorder::failedStartLeavesNoRecording_data()
{
    QTest::addColumn<QString>("made");        // what stands at the mic file's name
    QTest::addColumn<QByteArray>("micFile");  // the file's bytes
    const auto silence = [](int, int) { return 0; };
    const QString file = QStringLiteral("file");
    QTest::newRow("missing mic file") << "missing" << QByteArray();
    QTest::newRow("not a WAV") << file << QByteArray("同学们好").append(QByteArray(100, ' '));
    QTest::newRow("8-bit samples") << file << makeWav(8000, 1, 800, silence, 16, 8);
    QByteArray noData = makeWav(8000, 1, 800, silence);
    // Cut just before the data chunk's header, leaving the RIFF header, LIST and fmt chunks
    // intact.
    noData.truncate(noData.indexOf("data"));
    QTest::newRow("no data chunk") << file << noData;
    QByteArray cutFmt = makeWav(8000, 1, 800, silence);
    // Keeps "fmt ", its size field and 8 body bytes, so the declared 16-byte body runs past the
    // end.
    cutFmt.truncate(cutFmt.indexOf("fmt ") + 16);
    QTest::newRow("fmt chunk past the end") << file << cutFmt;
    QByteArray compressed = makeWav(8000, 1, 800, silence);
    // 8 bytes past "fmt " is the low byte of the format tag.
    compressed[compressed.indexOf("fmt ") + 8] = 6;   // A-law
    QTest::newRow("not PCM") << file << compressed;
    // Ten frames at 10 Hz: one second of audio at a rate the recorder must refuse.
    QTest::newRow("absurd rate") << file << makeWav(10, 1, 10, silence);
    // Neither holds up the start of a recording.
    QTest::newRow("a FIFO nobody writes to") << "fifo" << QByteArray();
    QTest::newRow("a link to an endless device") << "device" << QByteArray();
}

void TestVoiceRecorder::failedStartLeavesNoRecording()
{
    QFETCH(QString, made);
    QFETCH(QByteArray, micFile);
    QFile::remove(micPath());
    // Set before anything exists at the path, so in the "missing" row the variable names a file
    // that is not there.
    qputenv("KELVARO_MIC_FILE", QFile::encodeName(micPath()));
    if (made == "file")
        useMicFile(micFile);
    else if (made == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(micPath()).constData(), 0600), 0);
    else if (made == "device")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), micPath()));
    QDir().mkpath(Settings::documentsFolder());
    // An older recording is put in place so the test shows that a failed start removes it.
    writeFile(VoiceRecorder::recordingPath(), QByteArray("an older recording"));

    VoiceRecorder recorder;
    QSignalSpy failed(&recorder, &VoiceRecorder::failed);
    QVERIFY(!recorder.start());
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.first().first().toString().isEmpty());
    QVERIFY(!recorder.isRecording());
    QVERIFY(!QFile::exists(VoiceRecorder::recordingPath()));
    // One clock second later, still nothing has been written.
    Clock::advance(1000);
    QVERIFY(!QFile::exists(VoiceRecorder::recordingPath()));
    // Also removes the FIFO or link, since init never clears the temporary folder.
    QFile::remove(micPath());
}

void TestVoiceRecorder::noMicrophoneAndNoMicFileFails()
{
    // Only meaningful without an input device; init has cleared the mic file variable, so start
    // has no input at all.
    if (!QMediaDevices::defaultAudioInput().isNull())
        QSKIP("this machine has a microphone");
    VoiceRecorder recorder;
    QSignalSpy failed(&recorder, &VoiceRecorder::failed);
    QVERIFY(!recorder.start());
    QCOMPARE(failed.count(), 1);
    QVERIFY(!QFile::exists(VoiceRecorder::recordingPath()));
}

void TestVoiceRecorder::cancelLeavesNoRecording()
{
    useMicFile(makeWav(8000, 1, 8000, [](int, int i) { return pattern(i); }));
    VoiceRecorder recorder;
    QVERIFY(recorder.start());
    Clock::advance(400);
    // Cancelled 400 ms in; no file may exist then or after another 400 ms of clock.
    recorder.cancel();
    QVERIFY(!recorder.isRecording());
    QVERIFY(!QFile::exists(VoiceRecorder::recordingPath()));
    Clock::advance(400);
    QVERIFY(!QFile::exists(VoiceRecorder::recordingPath()));
}

QTEST_MAIN(TestVoiceRecorder)
#include "tst_voicerecorder.moc"
