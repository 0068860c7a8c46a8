/*
 * Checks VoiceConversion's CAF-to-AMR encoder and its AMR/3GP-to-WAV decoder, mostly by building
 * inputs in memory and comparing the results with what the opencore AMR-NB decoder makes of the
 * same frames. Every encoded frame here is 32 bytes behind a 6-byte magic. Every decoded frame is
 * 160 16-bit samples, 320 bytes, behind a 48-byte WAV header, so expected sizes come out as 6 +
 * 32n and 48 + 320n. A table-driven test covers malformed containers and unusual PCM layouts.
 * Separate tests pin the WAV size limit, stereo averaging and the committed demo recordings.
 */
#include "media/voice/VoiceConversion.h"

#include "support/TestHome.h"
#include "support/TestVoice.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <opencore-amrnb/interf_dec.h>

using namespace VoiceConversion;

namespace {

// How an edgeCases row expects its call to end: Nothing is an empty optional, Unchanged is the
// input handed back as it was, and Frames is a result whose size and headers are checked against
// the row's frame count.
enum class Outcome { Nothing, Unchanged, Frames };

// The samples of every 32-byte frame of an encoder's output, decoded by the codec alone.
QByteArray bareDecode(const QByteArray &amr)
{
    // One codec state serves every frame in order and is released before returning.
    void *decoder = Decoder_Interface_init();
    QByteArray samples;
    short block[160];
    // Starts past the 6-byte magic and steps in whole 32-byte frames, so a tail shorter than a
    // frame is dropped; it never reads the ToC byte, so it fits only input made of that one frame
    // size.
    for (qsizetype at = 6; at + 32 <= amr.size(); at += 32) {
        Decoder_Interface_Decode(decoder, reinterpret_cast<const uchar *>(amr.constData() + at), block, 0);
        // Each frame adds 160 samples, 320 bytes.
        samples.append(reinterpret_cast<const char *>(block), sizeof block);
    }
    Decoder_Interface_exit(decoder);
    return samples;
}

QByteArray encodedFrames(int blocks)
{
    // 160 samples make one frame, so blocks is also the frame count; a failed encode yields an
    // empty array, which the size checks then catch.
    return encodeCafToAmr(TestVoice::caf(TestVoice::sine(440, 160 * blocks)), 1, 16).value_or(QByteArray());
}

quint32 littleEndian32At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

// QTest runs each slot once, except edgeCases, which runs once per row of edgeCases_data.
class TestVoiceConversion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sineRoundTrip();
    void strayBytesAndOtherModesAreSkipped();
    void threeGpDecodesLikeItsFrames();
    void edgeCases_data();
    void edgeCases();
    void wavSizesStayWithin32Bits();
    void loudStereoIsAveragedWithoutWrapping();
    void theDemoSpeechDecodesInBothForms();

private:
    // Checked valid in initTestCase before any test runs.
    TestHome m_home;
};

void TestVoiceConversion::initTestCase()
{
    QVERIFY(m_home.isValid());
}

void TestVoiceConversion::sineRoundTrip()
{
    const QByteArray amr = encodedFrames(50);
    // 6 bytes of magic plus 50 frames of 32 bytes, each opening with ToC 0x3C.
    QCOMPARE(amr.size(), 1606);
    QVERIFY(amr.startsWith(TestVoice::amrMagic()));
    for (int k = 0; k < 50; ++k)
        QCOMPARE(quint8(amr.at(6 + 32 * k)), quint8(0x3C));

    const std::optional<QByteArray> wav = decodeAmrToWav(amr);
    QVERIFY(wav);
    // A 48-byte header plus 50 × 320 bytes of samples.
    QCOMPARE(wav->size(), 16048);
    // RIFF 16040, a 20-byte fmt chunk of 8000 Hz 16-bit mono closed by four zero bytes, data 16000.
    QCOMPARE(wav->left(48).toHex(),
             QByteArray("52494646a83e000057415645666d74201400000001000100401f0000803e00000200100000000000"
                        "64617461803e0000"));
    // The converter's samples must equal the bare codec's, byte for byte.
    QCOMPARE(wav->mid(48), bareDecode(amr));
}

void TestVoiceConversion::strayBytesAndOtherModesAreSkipped()
{
    const QByteArray amr = encodedFrames(3);
    const QByteArray frame1 = amr.mid(6, 32), frame2 = amr.mid(38, 32), frame3 = amr.mid(70, 32);
    // A 7.4 kbit/s frame (ToC 0x24) with no byte like the first ToC in it, and stray bytes.
    const QByteArray otherMode = QByteArray(1, '\x24') + QByteArray(19, '\x01');
    // Layout: magic, frame 1, three stray bytes, frame 2, the 20-byte other-mode frame, frame 3,
    // then 31 bytes of 0x3C, one short of a full frame.
    const QByteArray noisy = TestVoice::amrMagic() + frame1 + QByteArray("\x00\x11\x7c", 3) + frame2 + otherMode
            + frame3 + QByteArray(31, '\x3c');

    const std::optional<QByteArray> wav = decodeAmrToWav(noisy);
    QVERIFY(wav);
    // Only the three real frames yield samples; the stray bytes, the other mode and the partial
    // tail add none.
    QCOMPARE(wav->size(), 48 + 3 * 320);
    QCOMPARE(wav->mid(48), bareDecode(amr));
}

void TestVoiceConversion::threeGpDecodesLikeItsFrames()
{
    const QByteArray amr = encodedFrames(3);
    // The 3GP holds the frames without the 6-byte magic, yet must decode to the same WAV as the
    // AMR file.
    const QByteArray threeGp = TestVoice::threeGp(amr.mid(6));
    QCOMPARE(decodeAmrToWav(threeGp), decodeAmrToWav(amr));
}

void TestVoiceConversion::edgeCases_data()
{
    QTest::addColumn<bool>("encode");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("frames");

    using TestVoice::amrMagic;
    using TestVoice::bigEndian32;
    using TestVoice::bigEndian64;
    using TestVoice::caf;
    using TestVoice::cafChunk;
    // Three 32-byte frames, 96 bytes, with the magic cut off.
    const QByteArray frames = encodedFrames(3).mid(6);
    const QByteArray threeGp = TestVoice::threeGp(frames);
    // 300 16-bit samples make 600 bytes; the next line's 480 samples make 960.
    const QByteArray pcm600 = TestVoice::sine(300, 300);
    const QByteArray pcm960 = TestVoice::sine(300, 480);
    // The 8-byte CAF file header that each hand-built file below starts with.
    const QByteArray cafHeader = QByteArrayLiteral("caff") + QByteArray::fromHex("00010000");
    const QByteArray desc = cafChunk("desc", TestVoice::cafDescription());
    const QByteArray freeChunk = cafChunk("free", QByteArray(16, '\0'));
    // Four zero bytes that open each data chunk's payload ahead of the samples.
    const QByteArray editCount(4, '\0');

    // Decoding.
    QTest::newRow("empty") << false << QByteArray() << 0 << 0 << Outcome::Nothing << 0;
    // With no frame after the magic, decoding hands the input back as it is rather than failing.
    QTest::newRow("the magic alone") << false << amrMagic() << 0 << 0 << Outcome::Unchanged << 0;
    QTest::newRow("one frame") << false << amrMagic() + frames.left(32) << 0 << 0 << Outcome::Frames << 1;
    // 20 of a frame's 32 bytes are too few to decode, so again the input comes back unchanged.
    QTest::newRow("first frame cut short") << false << amrMagic() + frames.left(20) << 0 << 0 << Outcome::Unchanged
                                           << 0;
    QTest::newRow("first ToC 0x44, no speech mode")
            << false << amrMagic() + '\x44' + frames.mid(1) << 0 << 0 << Outcome::Unchanged << 0;
    QTest::newRow("first ToC 0x7C, no speech mode")
            << false << amrMagic() + '\x7c' + frames.mid(1) << 0 << 0 << Outcome::Unchanged << 0;
    // Without the AMR magic or a 3GP header there is no result at all.
    QTest::newRow("neither AMR nor 3GP") << false << QByteArray(200, 'x') << 0 << 0 << Outcome::Nothing << 0;
    QTest::newRow("40-byte ftyp file") << false << threeGp.left(40) << 0 << 0 << Outcome::Nothing << 0;
    QTest::newRow("3gp") << false << threeGp << 0 << 0 << Outcome::Frames << 3;
    // An ftyp size of 0x7FFFFFF0 runs far past the end of the file, so no result.
    QTest::newRow("3gp, ftyp size 0x7FFFFFF0")
            << false << bigEndian32(0x7FFFFFF0) + threeGp.mid(4) << 0 << 0 << Outcome::Nothing << 0;
    // This hand-built ftyp is 16 bytes long, with a size that is negative as a signed 32-bit
    // value; the mdat right after it still yields all three frames.
    QTest::newRow("3gp, ftyp size negative, second box read at 16")
            << false << bigEndian32(0xFFFFFFF0) + threeGp.mid(4, 12) + bigEndian32(8 + frames.size()) + "mdat"
                    + frames
            << 0 << 0 << Outcome::Frames << 3;
    // Splicing at 24 replaces the size of threeGp's second box; a size of 100000 is cut to the
    // bytes that remain, which still hold all three frames.
    QTest::newRow("3gp, second box larger than the file, cut at its end")
            << false << threeGp.left(24) + bigEndian32(100000) + threeGp.mid(28) << 0 << 0 << Outcome::Frames << 3;
    // A size of 4 is less than the 8 bytes that a box's size and type fields take, so no result.
    QTest::newRow("3gp, second box of size 4")
            << false << threeGp.left(24) + bigEndian32(4) + threeGp.mid(28) << 0 << 0 << Outcome::Nothing << 0;

    // Encoding.
    QTest::newRow("no recording") << true << QByteArray() << 1 << 16 << Outcome::Nothing << 0;
    // One block needs 320 bytes of 16-bit mono, so 319 bytes encode to the magic alone, and 640
    // make two.
    QTest::newRow("319 bytes of pcm") << true << caf(pcm960.left(319)) << 1 << 16 << Outcome::Frames << 0;
    QTest::newRow("640 bytes of pcm") << true << caf(pcm960.left(640)) << 1 << 16 << Outcome::Frames << 2;
    // A CAF file whose data chunk holds no samples gives no result, unlike the bare caff magic
    // further down, which gives a bare AMR magic.
    QTest::newRow("data chunk of the edit count alone")
            << true << caf(QByteArray()) << 1 << 16 << Outcome::Nothing << 0;
    // An all-ones data size marks the size as unknown in CAF, so the chunk takes the rest of the
    // file: 960 bytes, three blocks.
    QTest::newRow("data chunk of unknown size runs to the end")
            << true << cafHeader + desc + freeChunk + cafChunk("data", editCount + pcm960, ~quint64(0)) << 1 << 16
            << Outcome::Frames << 3;
    // A failed walk encodes the whole file: 96 bytes of headers and 600 of samples make two blocks where
    // the samples alone make one.
    QTest::newRow("caf walked") << true << caf(pcm600) << 1 << 16 << Outcome::Frames << 1;
    // A zero data size fails the walk: 96 header bytes plus 600 of samples, 696 in all, make two
    // 320-byte blocks.
    QTest::newRow("caf data size 0, whole file")
            << true << cafHeader + desc + freeChunk + cafChunk("data", editCount + pcm600, 0) << 1 << 16
            << Outcome::Frames << 2;
    // 700 exceeds the 604 bytes of edit count and samples that follow.
    QTest::newRow("caf data past the end, whole file")
            << true << cafHeader + desc + freeChunk + cafChunk("data", editCount + pcm600, 700) << 1 << 16
            << Outcome::Frames << 2;
    // A free size of 0xFFFFFFF0 steps past the end before the data chunk is reached.
    QTest::newRow("caf free past the end, whole file")
            << true << cafHeader + desc + cafChunk("free", QByteArray(16, '\0'), 0xFFFFFFF0) + "data" + bigEndian64(604)
                    + editCount + pcm600
            << 1 << 16 << Outcome::Frames << 2;
    // With a chan chunk in place of free, the whole 700-byte file is encoded, again two blocks.
    QTest::newRow("caf chan after desc, whole file")
            << true << cafHeader + desc + cafChunk("chan", QByteArray(12, '\0')) + cafChunk("data", editCount + pcm600)
            << 1 << 16 << Outcome::Frames << 2;
    // The four bytes of caff alone still encode, to the magic with no frame.
    QTest::newRow("caf magic alone, whole file") << true << QByteArray("caff") << 1 << 16 << Outcome::Frames << 0;
    // 8-bit mono takes 160 bytes a block: 960 / 160 = 6.
    QTest::newRow("8-bit mono") << true << caf(pcm960) << 1 << 8 << Outcome::Frames << 6;
    // 8-bit stereo takes 320 bytes a block: 3 blocks.
    QTest::newRow("8-bit stereo") << true << caf(pcm960) << 2 << 8 << Outcome::Frames << 3;
    // 16-bit stereo takes 640 bytes a block, so 960 bytes make one block and the 320 left over are
    // dropped.
    QTest::newRow("16-bit stereo") << true << caf(pcm960) << 2 << 16 << Outcome::Frames << 1;
    // These bit depths and channel counts give a result holding only the magic, not an empty
    // optional.
    QTest::newRow("unlisted 24-bit mono") << true << caf(pcm960) << 1 << 24 << Outcome::Frames << 0;
    QTest::newRow("unlisted 4-bit mono") << true << caf(pcm960) << 1 << 4 << Outcome::Frames << 0;
    QTest::newRow("unlisted 3 channels") << true << caf(pcm960) << 3 << 16 << Outcome::Frames << 0;
    QTest::newRow("unlisted 0 channels") << true << caf(pcm960) << 0 << 16 << Outcome::Frames << 0;
    QTest::newRow("unlisted -1 channels") << true << caf(pcm960) << -1 << 16 << Outcome::Frames << 0;
}

void TestVoiceConversion::edgeCases()
{
    QFETCH(bool, encode);
    QFETCH(QByteArray, input);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(Outcome, outcome);
    QFETCH(int, frames);

    // channels and bits matter only when encoding; decoding rows leave them 0.
    const std::optional<QByteArray> result = encode ? encodeCafToAmr(input, channels, bits) : decodeAmrToWav(input);
    switch (outcome) {
    case Outcome::Nothing:
        QVERIFY(!result);
        return;
    case Outcome::Unchanged:
        // Compares the optional with the input, so a missing result fails here too.
        QCOMPARE(result, input);
        return;
    case Outcome::Frames:
        break;
    }
    QVERIFY(result);
    if (encode) {
        // Encoding gives the magic plus 32 bytes per frame, each frame starting with ToC 0x3C.
        QCOMPARE(result->size(), 6 + 32 * frames);
        QVERIFY(result->startsWith(TestVoice::amrMagic()));
        for (int k = 0; k < frames; ++k)
            QCOMPARE(quint8(result->at(6 + 32 * k)), quint8(0x3C));
    } else {
        QCOMPARE(result->size(), 48 + 320 * frames);
        // The RIFF size counts everything after the first 8 bytes: 48 − 8 + 320n.
        QCOMPARE(littleEndian32At(*result, 4), quint32(40 + 320 * frames));
        // The data size sits at 44, the last field of the header.
        QCOMPARE(littleEndian32At(*result, 44), quint32(320 * frames));
    }
}

void TestVoiceConversion::wavSizesStayWithin32Bits()
{
    QByteArray largest;
    // At the largest frame count the header is still written, 48 bytes long.
    QVERIFY(writeWavHeader(largest, kMaxWavFrames));
    QCOMPARE(largest.size(), 48);
    // The RIFF size leaves no more than one frame's 320 bytes of room under 0xFFFFFFFF.
    QVERIFY(littleEndian32At(largest, 4) >= 0xFFFFFFFFu - 320);

    QByteArray refused("kept");
    // One frame more is refused, and the buffer's bytes stay as they were.
    QVERIFY(!writeWavHeader(refused, kMaxWavFrames + 1));
    QCOMPARE(refused, QByteArray("kept"));
}

void TestVoiceConversion::loudStereoIsAveragedWithoutWrapping()
{
    QByteArray source;
    for (int i = 0; i < 160; ++i)
        source += QByteArray::fromHex(i % 2 ? "3075d08a" : "30753075"); // 30000, -30000 | 30000, 30000
    short samples[160];
    // 160 stereo 16-bit frames are 640 bytes, all consumed into 160 mono samples.
    QCOMPARE(readPcmFrame(samples, reinterpret_cast<const uchar *>(source.constData()), 2, 16), 640);
    // Even frames pair 30000 with 30000; their sum, 60000, lies outside the 16-bit range, so 30000
    // shows it did not wrap. Odd frames cancel to 0.
    QCOMPARE(samples[0], short(30000));
    QCOMPARE(samples[1], short(0));
}

// The committed demo recordings: 7.5 s of speech, the 3GP holding the very frames of the AMR file.
void TestVoiceConversion::theDemoSpeechDecodesInBothForms()
{
    QFile amrFile(QStringLiteral(KELVARO_DEMO_VOICE ".amr"));
    QFile threeGpFile(QStringLiteral(KELVARO_DEMO_VOICE ".3gp"));
    QVERIFY(amrFile.open(QIODevice::ReadOnly) && threeGpFile.open(QIODevice::ReadOnly));
    const std::optional<QByteArray> fromAmr = VoiceConversion::decodeAmrToWav(amrFile.readAll());
    const std::optional<QByteArray> fromThreeGp = VoiceConversion::decodeAmrToWav(threeGpFile.readAll());
    QVERIFY(fromAmr && fromThreeGp);
    // Both forms must decode to the same WAV.
    QCOMPARE(*fromThreeGp, *fromAmr);
    // Each 320-byte frame is 160 samples at 8000 Hz, 20 ms, so 7.5 s is 375 frames; the check
    // allows five either way.
    const qsizetype frames = (fromAmr->size() - 48) / 320;
    QVERIFY2(frames >= 370 && frames <= 380, qPrintable(QString::number(frames)));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestVoiceConversion)
#include "tst_voiceconversion.moc"
