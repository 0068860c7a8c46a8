// Makes the demo's voice-note speech from a WAV of speech (espeak-ng's, say): the sound is recorded
// through the platform recorder with the WAV as its mic file, exactly as the new-note screen records
// it, then encoded as a note is before upload. Writes:
//   <recording.wav>  the recording, 8000 Hz mono 16-bit (the demo's mic file)
//   <voice>.amr      its AMR-NB file at 12.2 kbit/s
//   <voice>.3gp      the same frames as a phone of the other platform sends them: an ftyp box, then
//                    an mdat box holding the bare frames
// Run it again after changing the speech; the output is committed.
//
//   kelvaro-voice-generator <speech.wav> <recording.wav> <voice>

#include "media/voice/VoiceConversion.h"
#include "platform/Clock.h"
#include "platform/VoiceRecorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <optional>

namespace {

// The length of a WAV's sound in milliseconds, from its fmt and data chunks.
std::optional<qint64> wavMilliseconds(const QByteArray &wav)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return std::nullopt;
    qint64 bytesPerSecond = 0;
    for (qint64 at = 12; at + 8 <= wav.size();) {
        const qint64 length = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        if (wav.mid(at, 4) == "fmt " && length >= 16 && at + 8 + length <= wav.size())
            bytesPerSecond = qFromLittleEndian<quint32>(wav.constData() + at + 16);
        if (wav.mid(at, 4) == "data" && bytesPerSecond > 0)
            return std::min<qint64>(length, wav.size() - at - 8) * 1000 / bytesPerSecond;
        at += 8 + length + (length & 1);
    }
    return std::nullopt;
}

void appendLittle(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void appendBig(QByteArray &out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

QByteArray wavOf(const QByteArray &samples)
{
    QByteArray wav("RIFF");
    appendLittle(wav, 36 + samples.size(), 4);
    wav.append("WAVEfmt ");
    appendLittle(wav, 16, 4);
    appendLittle(wav, 1, 2);                                     // PCM
    appendLittle(wav, 1, 2);                                     // mono
    appendLittle(wav, VoiceRecorder::kSampleRate, 4);
    appendLittle(wav, VoiceRecorder::kSampleRate * 2, 4);
    appendLittle(wav, 2, 2);
    appendLittle(wav, 16, 2);
    wav.append("data");
    appendLittle(wav, samples.size(), 4);
    return wav + samples;
}

QByteArray threeGpOf(const QByteArray &amr)
{
    const QByteArray frames = amr.mid(6);   // past "#!AMR\n"
    QByteArray file;
    appendBig(file, 24);
    file.append("ftyp3gp4");
    appendBig(file, 0);                     // minor version
    file.append("isom3gp4");
    appendBig(file, quint32(8 + frames.size()));
    file.append("mdat");
    return file + frames;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: kelvaro-voice-generator <speech.wav> <recording.wav> <voice>\n");
        return 2;
    }
    const QString input = QFileInfo(args.at(1)).absoluteFilePath();
    const QString recordingWav = args.at(2);
    const QString voice = args.at(3);
    QFile inputFile(input);
    if (!inputFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(input));
        return 1;
    }
    const std::optional<qint64> ms = wavMilliseconds(inputFile.readAll());
    if (!ms) {
        std::fprintf(stderr, "%s is not a WAV file\n", qPrintable(input));
        return 1;
    }

    // The recorder writes into the documents folder: a private one, so no profile is touched.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    qputenv("KELVARO_MIC_FILE", QFile::encodeName(input));
    Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    VoiceRecorder recorder;
    if (!recorder.start())
        return 1;   // the recorder has said why
    Clock::advance(*ms);
    recorder.stop();
    QFile recording(VoiceRecorder::recordingPath());
    if (!recording.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no recording\n");
        return 1;
    }
    const QByteArray caf = recording.readAll();
    // The recorder's audio bytes start at 256, past the data chunk's edit count.
    if (!writeFile(recordingWav, wavOf(caf.mid(256))))
        return 1;

    const std::optional<QByteArray> amr = VoiceConversion::encodeCafToAmr(caf, 1, 16);
    if (!amr || !amr->startsWith("#!AMR\n")) {
        std::fprintf(stderr, "wrote %s; the AMR-NB encoder gave nothing, so no .amr or .3gp\n", qPrintable(recordingWav));
        return 1;
    }
    if (!writeFile(voice + QStringLiteral(".amr"), *amr) || !writeFile(voice + QStringLiteral(".3gp"), threeGpOf(*amr)))
        return 1;
    std::printf("%lld ms, %lld samples; %s.amr: %lld bytes\n", static_cast<long long>(*ms),
                static_cast<long long>(recorder.recordedSamples()), qPrintable(voice),
                static_cast<long long>(amr->size()));
    return 0;
}
