/*
 * Tests that FrameAssembler cuts a byte stream into terminator-ended text frames, giving the same
 * frames however the bytes are split across reads. `append()` returns the frames each read
 * completes and keeps the rest buffered. Oversized frames are skipped up to their terminator in a
 * discarding mode, and `reset()` drops any partial frame.
 */
#include "views/liveclass/FrameAssembler.h"

#include <QTest>

namespace {

// The terminator bytes, appended to build each test stream.
const QByteArray kEnd = FrameAssembler::kTerminator.toByteArray();

QStringList feedInChunks(FrameAssembler &assembler, const QByteArray &bytes, qsizetype chunk)
{
    QStringList frames;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        frames += assembler.append(QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at)));
    return frames;
}

} // namespace

// Cutting the classroom stream into frames, however TCP happens to cut it into reads.
class TestFrameAssembler : public QObject
{
    Q_OBJECT

private slots:
    void everySplitGivesTheSameFrames_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("one frame") << QByteArray(R"({"FLAG":0,"GID":"7"})" + kEnd)
                                   << QStringList{R"({"FLAG":0,"GID":"7"})"};
        QTest::newRow("two frames") << QByteArray("{\"a\":1}" + kEnd + "{\"b\":2}" + kEnd)
                                    << QStringList{"{\"a\":1}", "{\"b\":2}"};
        QTest::newRow("Chinese text") << QByteArray(QStringLiteral("{\"t\":\"第三页讲义\"}").toUtf8() + kEnd)
                                      << QStringList{QStringLiteral("{\"t\":\"第三页讲义\"}")};
        // Letters of the terminator inside a frame are no terminator.
        QTest::newRow("terminator's letters in the text")
            << QByteArray("abcdefghijklmnopqrstuvwxyz." + kEnd) << QStringList{"abcdefghijklmnopqrstuvwxyz."};
        // A terminator at the very start ends an empty frame, which is still returned.
        QTest::newRow("empty frame") << QByteArray(kEnd + "x" + kEnd) << QStringList{"", "x"};
    }

    void everySplitGivesTheSameFrames()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, frames);
        // Every cut from 0 to the stream's size is tried, including an empty first read and an
        // empty second read, and nothing may stay buffered afterwards.
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            FrameAssembler assembler;
            QStringList got = assembler.append(QByteArrayView(stream).first(cut));
            got += assembler.append(QByteArrayView(stream).sliced(cut));
            QCOMPARE(got, frames);
            QCOMPARE(assembler.bufferedBytes(), 0);
        }
        FrameAssembler bytewise;
        QCOMPARE(feedInChunks(bytewise, stream, 1), frames);
    }

    void bigFrameInThreeReads()
    {
        const QByteArray body = "{\"bitmapBase64\":\"" + QByteArray(2 * 1024 * 1024, 'Q') + "\"}";
        const QByteArray stream = body + kEnd + "{}" + kEnd;
        FrameAssembler assembler;
        // A chunk of a third of the stream plus one gives three reads, so the 2 MiB frame is
        // assembled across reads.
        const QStringList frames = feedInChunks(assembler, stream, stream.size() / 3 + 1);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.first().size(), body.size());
        QCOMPARE(frames.last(), QStringLiteral("{}"));
    }

    void oversizedFrameIsDroppedToItsEnd()
    {
        FrameAssembler assembler;
        const QByteArray junk(1024 * 1024, 'x');
        QStringList frames;
        for (int i = 0; i < 20; ++i)
            frames += assembler.append(junk);
        QVERIFY(frames.isEmpty());
        QVERIFY(assembler.isDiscarding());
        QVERIFY(assembler.bufferedBytes() < 1024 * 1024 + 64);
        // Its end, split across reads, then a good frame.
        frames += assembler.append("xxxabcdefghijklm");
        // The oversized frame's end, split across two reads, ends discarding; the frame after it
        // comes through whole.
        frames += assembler.append(QByteArray("nopqrstuvwxyz\n{\"FLAG\":99}" + kEnd));
        QCOMPARE(frames, QStringList{"{\"FLAG\":99}"});
        QVERIFY(!assembler.isDiscarding());
    }

    void resetDropsAPartialFrame()
    {
        FrameAssembler assembler;
        QVERIFY(assembler.append("{\"FLAG\":2,\"SUB").isEmpty());
        // The partial frame must not be joined onto the next complete one.
        assembler.reset();
        QCOMPARE(assembler.append(QByteArray("{\"FLAG\":0}" + kEnd)), QStringList{"{\"FLAG\":0}"});
    }
};

// No application object is created, because the assembler needs none.
QTEST_APPLESS_MAIN(TestFrameAssembler)
#include "tst_frameassembler.moc"
