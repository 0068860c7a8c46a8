/*
 * Tests MonoResampler, which takes interleaved samples at a given rate, channel count and format,
 * mixes them to mono, and returns 16-bit little-endian samples at 8000 Hz. makeInput builds one
 * second of input from a level function on the 16-bit scale, and samplesOf decodes the output. The
 * tests check that a steady level keeps its level and count, that tones above 4 kHz are removed,
 * that splitting the input at any byte gives the same bytes, and that 8 kHz mono 16-bit input
 * passes through unchanged.
 */
#include "platform/MonoResampler.h"

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// One second of interleaved samples: channel c of frame i is level(c, i), written in the format.
template<typename Level>
QByteArray makeInput(int rate, int channels, QAudioFormat::SampleFormat format, Level level)
{
    // The level is on the 16-bit scale; each case scales it to its format, so every format carries
    // the same level.
    QByteArray out;
    for (int i = 0; i < rate; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double value = level(c, i);
            switch (format) {
            case QAudioFormat::UInt8:
                // Unsigned 8-bit samples centre on 128: 1024 / 256 = 4, stored as 132.
                out.append(char(quint8(std::lround(value / 256.0) + 128)));
                break;
            case QAudioFormat::Int16: {
                const qint16 v = qToLittleEndian(qint16(std::lround(value)));
                out.append(reinterpret_cast<const char *>(&v), 2);
                break;
            }
            case QAudioFormat::Int32: {
                // Times 65536 puts the 16-bit level in the upper half: 1024 becomes 67108864.
                const qint32 v = qToLittleEndian(qint32(std::lround(value * 65536.0)));
                out.append(reinterpret_cast<const char *>(&v), 4);
                break;
            }
            default: {
                // Full scale is ±1.0: 1024 becomes 0.03125. The float is appended in host byte
                // order, unlike the integer cases.
                const float v = float(value / 32768.0);
                out.append(reinterpret_cast<const char *>(&v), 4);
                break;
            }
            }
        }
    }
    return out;
}

QList<qint16> samplesOf(const QByteArray &bytes)
{
    // Integer division drops a trailing odd byte.
    QList<qint16> samples(bytes.size() / 2);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    return samples;
}

} // namespace

class TestMonoResampler : public QObject
{
    Q_OBJECT

private slots:
    void steadyLevelKeepsItsLevelAndRate_data();
    void steadyLevelKeepsItsLevelAndRate();
    void toneAboveTheOutputsHalfRateIsRemoved_data();
    void toneAboveTheOutputsHalfRateIsRemoved();
    void framesSplitBetweenPiecesGiveTheWholeResult();
    void sameRateMonoPassesUnchanged();
};

void TestMonoResampler::steadyLevelKeepsItsLevelAndRate_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QAudioFormat::SampleFormat>("format");
    QTest::newRow("16 kHz stereo 16-bit") << 16000 << 2 << QAudioFormat::Int16;
    QTest::newRow("44.1 kHz mono 16-bit") << 44100 << 1 << QAudioFormat::Int16;
    QTest::newRow("48 kHz stereo float") << 48000 << 2 << QAudioFormat::Float;
    QTest::newRow("32 kHz mono 32-bit") << 32000 << 1 << QAudioFormat::Int32;
    QTest::newRow("22.05 kHz mono 8-bit") << 22050 << 1 << QAudioFormat::UInt8;
    // 6 kHz to 8 kHz raises the rate, so samples must be added rather than dropped.
    QTest::newRow("6 kHz mono, raised") << 6000 << 1 << QAudioFormat::Int16;
}

void TestMonoResampler::steadyLevelKeepsItsLevelAndRate()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QAudioFormat::SampleFormat, format);
    // 8000 Hz is the output rate throughout these tests.
    MonoResampler resampler(rate, channels, format, 8000);
    QVERIFY(resampler.isValid());
    // Channel c sits at 1024 (c + 1): the mono level is their mean.
    const QList<qint16> out = samplesOf(
        resampler.push(makeInput(rate, channels, format, [](int c, int) { return 1024.0 * (c + 1); })));
    // One second of input should give 8000 samples; a difference of one is allowed.
    QVERIFY2(std::abs(out.size() - 8000) <= 1, qPrintable(QString::number(out.size())));
    // The mean of 1024·1 … 1024·channels: stereo gives 1024·3/2 = 1536, and mono gives 1024.
    const int level = 1024 * (channels + 1) / 2;
    for (qsizetype i = 0; i < out.size(); ++i)
        QVERIFY2(std::abs(out[i] - level) <= 2, qPrintable(QStringLiteral("sample %1 is %2").arg(i).arg(out[i])));
}

void TestMonoResampler::toneAboveTheOutputsHalfRateIsRemoved_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("minimumRms");
    QTest::addColumn<double>("maximumRms");
    // An amplitude of 10000 is an RMS of 7071.
    QTest::newRow("1 kHz passes") << 1000.0 << 6700.0 << 7400.0;
    // 3 kHz is below 4 kHz, half the output rate, but close to it, so the lower bound allows for
    // some loss in the filter.
    QTest::newRow("3 kHz passes") << 3000.0 << 6000.0 << 7400.0;
    // Merely dropping samples would fold 6 kHz onto 2 kHz at full strength.
    QTest::newRow("6 kHz is removed") << 6000.0 << 0.0 << 250.0;
    // 10 kHz is far above 4 kHz and must be cut as well.
    QTest::newRow("10 kHz is removed") << 10000.0 << 0.0 << 250.0;
}

void TestMonoResampler::toneAboveTheOutputsHalfRateIsRemoved()
{
    QFETCH(double, frequency);
    QFETCH(double, minimumRms);
    QFETCH(double, maximumRms);
    MonoResampler resampler(48000, 1, QAudioFormat::Int16, 8000);
    // A sine of amplitude 10000 sampled at 48 kHz: frame i has phase 2π·frequency·i/48000.
    const QList<qint16> out = samplesOf(resampler.push(makeInput(48000, 1, QAudioFormat::Int16, [frequency](int, int i) {
        return 10000.0 * std::sin(2 * std::numbers::pi * frequency * i / 48000.0);
    })));
    double sum = 0;
    const qsizetype settled = 100;   // past the filter's start
    for (qsizetype i = settled; i < out.size(); ++i)
        sum += double(out[i]) * out[i];
    const double rms = std::sqrt(sum / double(out.size() - settled));
    QVERIFY2(rms >= minimumRms && rms <= maximumRms, qPrintable(QString::number(rms)));
}

void TestMonoResampler::framesSplitBetweenPiecesGiveTheWholeResult()
{
    const QByteArray input = makeInput(44100, 2, QAudioFormat::Int16, [](int c, int i) {
        // Values run from −10000 to 9999 and differ between channels, so a frame with its channels
        // mixed up would change the output.
        return double((i * 37 + c * 101) % 20000 - 10000);
    });
    MonoResampler whole(44100, 2, QAudioFormat::Int16, 8000);
    const QByteArray expected = whole.push(input);

    MonoResampler pieces(44100, 2, QAudioFormat::Int16, 8000);
    QByteArray got;
    // Pieces of 1, 3 and 7 bytes split 2-byte samples and 4-byte stereo frames across pushes;
    // cycling through the sizes covers many alignments.
    const int sizes[] = {1, 3, 7, 4, 13, 1000, 2};
    qsizetype at = 0;
    for (int n = 0; at < input.size(); ++n) {
        // The last piece is cut short at the end of the input.
        const qsizetype size = std::min<qsizetype>(sizes[n % std::size(sizes)], input.size() - at);
        got += pieces.push(input.constData() + at, size);
        at += size;
    }
    QCOMPARE(got.size(), expected.size());
    // Byte for byte: partial frames and filter state carried across pushes must give what one push
    // gives.
    QVERIFY(got == expected);
}

void TestMonoResampler::sameRateMonoPassesUnchanged()
{
    const QByteArray input = makeInput(8000, 1, QAudioFormat::Int16, [](int, int i) {
        // Steps of 7919 spread the values over −30000..29999. The row expects the bytes back
        // unchanged, so any filtering or rounding at equal rates would fail it.
        return double((i * 7919) % 60000 - 30000);
    });
    MonoResampler resampler(8000, 1, QAudioFormat::Int16, 8000);
    QVERIFY(resampler.push(input) == input);
}

QTEST_GUILESS_MAIN(TestMonoResampler)
#include "tst_monoresampler.moc"
