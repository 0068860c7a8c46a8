// The fuzz targets' seeds and past failures, run through the targets' own entries without libFuzzer,
// so that every build checks them. Setting KELVARO_WRITE_FUZZ_SEEDS writes the seeds anew.
#include "VoiceFuzzEntries.h"

#include "media/voice/VoiceConversion.h"
#include "support/TestHome.h"
#include "support/TestVoice.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Folder holding one target's seeds and saved inputs.
QString corpus(const QString &target)
{
    return QStringLiteral(KELVARO_FUZZ_CORPUS "/") + target;
}

// As in the conversion test but at 523 Hz: 160 samples per block.
QByteArray encodedFrames(int blocks)
{
    return VoiceConversion::encodeCafToAmr(TestVoice::caf(TestVoice::sine(523, 160 * blocks)), 1, 16)
            .value_or(QByteArray());
}

// Small valid files of each kind, and a few near misses, as the fuzzer's starting points.
QList<QPair<QString, QByteArray>> seeds(const QString &target)
{
    // Decode seeds: the AMR file, the same file with three stray bytes spliced in after the first
    // frame at 38 = 6 + 32, and the frames wrapped in a 3GP.
    if (target == QLatin1String("decodeamrtowav")) {
        const QByteArray amr = encodedFrames(3);
        return {
                {"seed-amr", amr},
                {"seed-amr-stray", amr.left(38) + "\x11\x24\x3c" + amr.mid(38)},
                {"seed-3gp", TestVoice::threeGp(amr.mid(6))},
        };
    }
    // Encode seeds put one byte, 0 or 3, ahead of the CAF file. The chan seed keeps the first 52
    // bytes (file header and desc), puts a chan chunk in place of the 28-byte free chunk that ends
    // at 80, and keeps the rest.
    const QByteArray pcm = TestVoice::sine(440, 320);
    const QByteArray caf = TestVoice::caf(pcm);
    return {
            {"seed-caf-mono16", '\0' + caf},
            {"seed-caf-stereo16", '\3' + caf},
            {"seed-caf-chan", '\0' + caf.left(52) + TestVoice::cafChunk("chan", QByteArray(12, '\0')) + caf.mid(80)},
    };
}

} // namespace

class TestVoiceFuzzReplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replay_data();
    void replay();

private:
    TestHome m_home;
};

// Seeds are written only when the variable is set, so an ordinary run leaves the corpus alone;
// each write replaces any file of the same name.
void TestVoiceFuzzReplay::initTestCase()
{
    QVERIFY(m_home.isValid());
    if (!qEnvironmentVariableIsSet("KELVARO_WRITE_FUZZ_SEEDS"))
        return;
    for (const QString &target : {QStringLiteral("decodeamrtowav"), QStringLiteral("encodecaftoamr")}) {
        for (const auto &[name, bytes] : seeds(target)) {
            QFile file(corpus(target) + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
    }
}

void TestVoiceFuzzReplay::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("input");

    // Rows come from the generated seeds, marked "made", and from every file already in the
    // folder, sorted by name.
    for (const QString &target : {QStringLiteral("decodeamrtowav"), QStringLiteral("encodecaftoamr")}) {
        for (const auto &[name, bytes] : seeds(target))
            QTest::addRow("%s: made %s", qPrintable(target), qPrintable(name)) << target << bytes;
        const QDir folder(corpus(target));
        const QStringList names = folder.entryList(QDir::Files, QDir::Name);
        // An empty folder fails the run, so a missing corpus cannot pass by testing nothing.
        QVERIFY2(!names.isEmpty(), qPrintable(folder.path()));
        for (const QString &name : names) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QTest::addRow("%s: %s", qPrintable(target), qPrintable(name)) << target << file.readAll();
        }
    }
}

void TestVoiceFuzzReplay::replay()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, input);

    const auto *data = reinterpret_cast<const std::uint8_t *>(input.constData());
    const auto size = std::size_t(input.size());
    // Each entry returns a bool, and the row passes only when it is true.
    QVERIFY(target == QLatin1String("decodeamrtowav") ? VoiceFuzz::decodeAmrToWav(data, size)
                                                      : VoiceFuzz::encodeCafToAmr(data, size));
}

QTEST_GUILESS_MAIN(TestVoiceFuzzReplay)
#include "tst_voicefuzzreplay.moc"
