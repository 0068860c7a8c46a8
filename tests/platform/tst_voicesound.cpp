/*
 * Checks VoiceSound::read against WAV and CAF files built byte by byte with the VoiceFiles
 * helpers. Each readsPcm row pairs a file with the sample rate, channel count and PCM bytes that a
 * read with status Ok must give. Each refusesCleanly row pairs a damaged or unplayable file with
 * the status it must get, and that read must leave no PCM. The refusals separate an unknown
 * container (Unrecognized), broken structure such as sizes past the end, all-ones size fields or
 * chunks out of order (Malformed), and sound formats that are well formed but not played
 * (Unsupported).
 */
#include "platform/VoiceSound.h"

#include "support/VoiceFiles.h"

#include <QTest>

#include <cmath>

using namespace VoiceFiles;

// Voice files come from other users: what the player reads, and what it refuses without reading past
// the end.
class TestVoiceSound : public QObject
{
    Q_OBJECT

private slots:
    void readsPcm_data();
    void readsPcm();
    void refusesCleanly_data();
    void refusesCleanly();
};

void TestVoiceSound::readsPcm_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("pcm");

    const QByteArray pcm = samples(320);
    // Swapping each byte pair turns every 16-bit sample big-endian, so the CAF row that reads this
    // must swap the bytes back to give pcm.
    QByteArray bigEndian = pcm;
    for (int i = 0; i < bigEndian.size(); i += 2)
        std::swap(bigEndian[i], bigEndian[i + 1]);

    QTest::newRow("wav, 16-byte fmt") << wav(fmtChunk(16) + dataChunk(pcm)) << 8000 << 1 << pcm;
    // A 20-byte fmt is accepted as well as the 16-byte one, while the 14-byte one below is
    // refused.
    QTest::newRow("wav, 20-byte fmt of the voice decoder") << wav(fmtChunk(20) + dataChunk(pcm)) << 8000 << 1 << pcm;
    // The LIST body is 3 bytes, so one pad byte follows it: the reader skips 8 + 3 + 1 = 12 bytes
    // to reach data, and fmtChunk's channel and rate arguments give the 2 and 16000 expected.
    QTest::newRow("wav, odd chunk padded before data")
        << wav(fmtChunk(16, 2, 16000) + "LIST" + le32(3) + "abc" + QByteArray(1, 0) + dataChunk(pcm))
        << 16000 << 2 << pcm;
    // The two extra bytes do not make a whole frame of two channels, so they are dropped and pcm
    // comes back unchanged.
    QTest::newRow("wav, half a frame at the end dropped")
        << wav(fmtChunk(16, 2) + dataChunk(pcm + "xy")) << 8000 << 2 << pcm;
    // The free chunk is skipped, and the be32(0) that opens the data body is not sound: only what
    // follows it is returned.
    QTest::newRow("caf desc/free/data, big-endian")
        << caf(cafChunk("desc", descBody()) + cafChunk("free", QByteArray(16, 0))
               + cafChunk("data", be32(0) + bigEndian))
        << 8000 << 1 << pcm;
    // The second descBody argument is the format flags, not a channel count: the channels expected
    // stay 1, and these bytes are not swapped.
    QTest::newRow("caf, little-endian flag")
        << caf(cafChunk("desc", descBody(8000, 2)) + cafChunk("data", be32(0) + pcm)) << 8000 << 1 << pcm;
    // A data size of -1 makes the reader take data up to the end of the file.
    QTest::newRow("caf, data still being written")
        << caf(cafChunk("desc", descBody(8000, 2)) + cafChunk("data", be32(0) + pcm, -1)) << 8000 << 1 << pcm;
}

void TestVoiceSound::readsPcm()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QByteArray, pcm);
    const VoiceSound sound = VoiceSound::read(file);
    QCOMPARE(sound.status, VoiceSound::Status::Ok);
    QCOMPARE(sound.sampleRate, rate);
    QCOMPARE(sound.channels, channels);
    QCOMPARE(sound.pcm, pcm);
}

void TestVoiceSound::refusesCleanly_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<VoiceSound::Status>("status");

    using S = VoiceSound::Status;
    const QByteArray pcm = samples(160);
    const QByteArray fmt = fmtChunk(16);
    const QByteArray desc = cafChunk("desc", descBody());

    QTest::newRow("empty") << QByteArray() << S::Unrecognized;
    QTest::newRow("amr") << QByteArray("#!AMR\n<xxxxxxxxxxxx") << S::Unrecognized;
    QTest::newRow("riff only") << QByteArray("RIFF") << S::Malformed;
    // The declared RIFF size is two bytes more than the body that follows, so it runs past the
    // end.
    QTest::newRow("riff size past the end") << wav(fmt + dataChunk(pcm), 4 + fmt.size() + 8 + pcm.size() + 2) << S::Malformed;
    QTest::newRow("riff size 0xFFFFFFFF") << wav(fmt + dataChunk(pcm), 0xFFFFFFFFLL) << S::Malformed;
    QTest::newRow("data cut short") << wav(fmt + dataChunk(pcm, pcm.size() + 2)) << S::Malformed;
    QTest::newRow("data size 0xFFFFFFFF") << wav(fmt + dataChunk(pcm, 0xFFFFFFFFLL)) << S::Malformed;
    // mid(8) drops fmt's own 8-byte header, and a size that no file this short can hold is put in
    // its place.
    QTest::newRow("fmt size past the end") << wav("fmt " + le32(0xFFFFFFF0u) + fmt.mid(8)) << S::Malformed;
    QTest::newRow("fmt of 14 bytes") << wav(fmtChunk(14) + dataChunk(pcm)) << S::Malformed;
    // Three bytes are less than the 8 that a chunk header needs.
    QTest::newRow("chunk header cut short") << wav(fmt + "dat") << S::Malformed;
    QTest::newRow("data before fmt") << wav(dataChunk(pcm) + fmt) << S::Malformed;
    QTest::newRow("no data") << wav(fmt) << S::Malformed;
    // Data with no bytes is Malformed, not Ok with empty pcm.
    QTest::newRow("empty data") << wav(fmt + dataChunk({})) << S::Malformed;
    // From here the files are well formed, but their sample width, format tag, channel count or
    // rate is not one the player plays.
    QTest::newRow("8-bit") << wav(fmtChunk(16, 1, 8000, 8) + dataChunk(pcm)) << S::Unsupported;
    QTest::newRow("ima adpcm") << wav(fmtChunk(20, 1, 8000, 16, 0x11) + dataChunk(pcm)) << S::Unsupported;
    QTest::newRow("six channels") << wav(fmtChunk(16, 6) + dataChunk(pcm)) << S::Unsupported;
    QTest::newRow("rate 0") << wav(fmtChunk(16, 1, 0) + dataChunk(pcm)) << S::Unsupported;

    QTest::newRow("caf header only") << QByteArray("caff\x00\x01", 6) << S::Malformed;
    // The real body is be32(0) plus pcm, pcm.size() + 4 bytes, so a declared pcm.size() + 6 runs 2
    // bytes past the end.
    QTest::newRow("caf chunk past the end") << caf(desc + cafChunk("data", be32(0) + pcm, pcm.size() + 6)) << S::Malformed;
    // A 64-bit size with only the top bit set is negative, and unlike data's -1 above it is
    // refused.
    QTest::newRow("caf chunk size negative") << caf(cafChunk("free", {}, qint64(0x8000000000000000ULL)) + desc) << S::Malformed;
    // A size of 2^63 - 1 cannot be added to any offset without going over the largest signed
    // 64-bit value.
    QTest::newRow("caf chunk size 2^63 - 1") << caf(desc + cafChunk("data", be32(0) + pcm, 0x7FFFFFFFFFFFFFFFLL)) << S::Malformed;
    QTest::newRow("caf desc cut short") << caf(cafChunk("desc", descBody().left(20))) << S::Malformed;
    // Not even the 4 bytes that come before the sound.
    QTest::newRow("caf data size 0") << caf(desc + cafChunk("data", {})) << S::Malformed;
    QTest::newRow("caf data before desc") << caf(cafChunk("data", be32(0) + pcm) + desc) << S::Malformed;
    QTest::newRow("caf float") << caf(cafChunk("desc", descBody(8000, 1, 1, 32)) + cafChunk("data", be32(0) + pcm)) << S::Unsupported;
    QTest::newRow("caf aac") << caf(cafChunk("desc", descBody(8000, 0, 1, 16, "aac ")) + cafChunk("data", be32(0) + pcm)) << S::Unsupported;
    // A rate that is NaN, or too big for the int sampleRate, is Unsupported rather than Malformed.
    QTest::newRow("caf rate not a number") << caf(cafChunk("desc", descBody(std::nan(""))) + cafChunk("data", be32(0) + pcm)) << S::Unsupported;
    QTest::newRow("caf rate huge") << caf(cafChunk("desc", descBody(1e300)) + cafChunk("data", be32(0) + pcm)) << S::Unsupported;
}

void TestVoiceSound::refusesCleanly()
{
    QFETCH(QByteArray, file);
    QFETCH(VoiceSound::Status, status);
    // Read from a copy of exactly its bytes, so that a read past the end meets nothing of the table's.
    const QByteArray exact(file.constData(), file.size());
    const VoiceSound sound = VoiceSound::read(exact);
    QCOMPARE(sound.status, status);
    // Every refusal, whatever its status, gives back no PCM.
    QVERIFY(sound.pcm.isEmpty());
}

QTEST_GUILESS_MAIN(TestVoiceSound)
#include "tst_voicesound.moc"
