#include "platform/VoiceRecorder.h"

#include "platform/Clock.h"
#include "platform/LocalFile.h"
#include "platform/Logging.h"
#include "platform/MonoResampler.h"
#include "platform/Settings.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QDir>
#include <QMediaDevices>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace {

const char kRecordingName[] = "recordTest.caf";
// A mic file is read whole; this is some minutes of studio sound, far more than a note.
constexpr qint64 kMaxMicFileBytes = 256LL * 1024 * 1024;
constexpr int kPaceMs = 20;

// The file header (8), the desc chunk (12 + 32) and the free chunk's header; the free chunk pads the
// audio bytes to start at a round offset, as recorders leave room to grow the header in place.
constexpr int kFreeBytes = 176;
constexpr qint64 kDataSizeOffset = 8 + 12 + 32 + 12 + kFreeBytes + 4;
static_assert(kDataSizeOffset + 8 + 4 == 256, "the audio bytes start at 256");

void appendBig(QByteArray &out, quint64 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

QByteArray cafHeader()
{
    QByteArray header;
    header.append("caff");
    appendBig(header, 1, 2);              // version
    appendBig(header, 0, 2);              // flags
    header.append("desc");
    appendBig(header, 32, 8);
    const double rate = VoiceRecorder::kSampleRate;
    quint64 rateBits;
    std::memcpy(&rateBits, &rate, sizeof rateBits);
    appendBig(header, rateBits, 8);
    header.append("lpcm");
    appendBig(header, 2, 4);              // integer samples, little-endian
    appendBig(header, 2, 4);              // bytes per packet
    appendBig(header, 1, 4);              // frames per packet
    appendBig(header, 1, 4);              // channels
    appendBig(header, 16, 4);             // bits per channel
    header.append("free");
    appendBig(header, kFreeBytes, 8);
    header.append(QByteArray(kFreeBytes, '\0'));
    header.append("data");
    // Until the recording ends the data chunk runs to the end of the file, which is what a size of
    // -1 says: a recording cut short by a crash still reads.
    appendBig(header, ~0ULL, 8);
    appendBig(header, 0, 4);              // edit count
    return header;
}

struct WavSound
{
    int rate = 0;
    int channels = 0;
    QByteArray samples;   // interleaved 16-bit little-endian
};

// A RIFF WAVE file of 16-bit PCM. Every chunk is bounded by the file; a data chunk running past the end
// (as a stream writer leaves it) is cut there.
std::optional<WavSound> readWav(const QByteArray &bytes, QString *error)
{
    const auto u16 = [&bytes](qint64 at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&bytes](qint64 at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const qint64 size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        *error = QStringLiteral("not a WAV file");
        return std::nullopt;
    }
    WavSound sound;
    bool haveFormat = false;
    int bits = 0;
    qint64 at = 12;
    while (at + 8 <= size) {
        const QByteArray type = bytes.mid(at, 4);
        const qint64 length = u32(at + 4);
        const qint64 contents = at + 8;
        if (type == "fmt ") {
            if (length < 16 || contents + length > size) {
                *error = QStringLiteral("a damaged fmt chunk");
                return std::nullopt;
            }
            int tag = u16(contents);
            // The extensible layout names its sample coding in the first bytes of a sub-format.
            if (tag == 0xFFFE && length >= 40)
                tag = u16(contents + 24);
            if (tag != 1) {
                *error = QStringLiteral("not PCM (format %1)").arg(tag);
                return std::nullopt;
            }
            sound.channels = u16(contents + 2);
            sound.rate = int(std::min<quint32>(u32(contents + 4), 1u << 30));
            bits = u16(contents + 14);
            haveFormat = true;
        } else if (type == "data") {
            if (!haveFormat) {
                *error = QStringLiteral("data before the fmt chunk");
                return std::nullopt;
            }
            if (bits != 16) {
                *error = QStringLiteral("%1-bit samples, not 16-bit").arg(bits);
                return std::nullopt;
            }
            if (sound.channels < 1) {
                *error = QStringLiteral("no channels");
                return std::nullopt;
            }
            const qint64 available = std::min(length, size - contents);
            const qint64 frameBytes = qint64(sound.channels) * 2;
            sound.samples = bytes.mid(contents, available - available % frameBytes);
            return sound;
        }
        at = contents + length + (length & 1);
    }
    *error = haveFormat ? QStringLiteral("no data chunk") : QStringLiteral("no fmt chunk");
    return std::nullopt;
}

} // namespace

VoiceRecorder::VoiceRecorder(QObject *parent) : QObject(parent) {}

VoiceRecorder::~VoiceRecorder()
{
    if (m_recording)
        stop();
}

QString VoiceRecorder::recordingPath()
{
    return Settings::documentsFolder() + u'/' + QLatin1String(kRecordingName);
}

bool VoiceRecorder::fail(const QString &reason)
{
    qCWarning(lcMedia) << "recording not started:" << reason;
    emit failed(reason);
    return false;
}

bool VoiceRecorder::start()
{
    if (m_recording)
        cancel();
    const QString path = recordingPath();
    QFile::remove(path);
    m_dataBytes = 0;
    m_writeFailed = false;

    QDir().mkpath(Settings::documentsFolder());
    m_file.setFileName(path);
    const QByteArray header = cafHeader();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) || m_file.write(header) != header.size()) {
        const QString reason = QStringLiteral("cannot write %1: %2").arg(path, m_file.errorString());
        m_file.close();
        QFile::remove(path);
        return fail(reason);
    }

    QString error;
    const QString micFile = Settings::micFile();
    const bool opened = micFile.isEmpty() ? openDevice(&error) : openFileSource(micFile, &error);
    if (!opened) {
        m_file.close();
        QFile::remove(path);
        return fail(error);
    }
    m_recording = true;
    return true;
}

bool VoiceRecorder::openFileSource(const QString &path, QString *error)
{
    // Read whole and at once: a FIFO or a device named here would hold up the recording, or feed it
    // without end.
    const LocalFile::Contents mic = LocalFile::read(path, kMaxMicFileBytes);
    switch (mic.status) {
    case LocalFile::Status::Read:
        break;
    case LocalFile::Status::TooLarge:
        *error = QStringLiteral("the mic file %1 is too large").arg(path);
        return false;
    case LocalFile::Status::NotAFile:
        *error = QStringLiteral("the mic file %1 is not a regular file").arg(path);
        return false;
    case LocalFile::Status::Missing:
    case LocalFile::Status::Unreadable:
        *error = QStringLiteral("cannot read the mic file %1").arg(path);
        return false;
    }
    std::optional<WavSound> sound = readWav(mic.bytes, error);
    if (!sound) {
        *error = QStringLiteral("the mic file %1: %2").arg(path, *error);
        return false;
    }
    MonoResampler resampler(sound->rate, sound->channels, QAudioFormat::Int16, kSampleRate);
    if (!resampler.isValid()) {
        *error = QStringLiteral("the mic file %1: %2 Hz, %3 channels cannot be converted")
                     .arg(path).arg(sound->rate).arg(sound->channels);
        return false;
    }
    m_fileSamples = resampler.push(sound->samples);
    m_fileSamplesDue = 0;
    m_startNs = Clock::steadyNs();
    if (!m_pace) {
        m_pace = new Timer(this);
        m_pace->setInterval(kPaceMs);
        m_pace->setTimerType(Qt::PreciseTimer);
        connect(m_pace, &Timer::timeout, this, &VoiceRecorder::pumpFile);
    }
    m_pace->start();
    return true;
}

bool VoiceRecorder::openDevice(QString *error)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        *error = QStringLiteral("no microphone and no mic file");
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    auto resampler = std::make_unique<MonoResampler>(format.sampleRate(), format.channelCount(),
                                                     format.sampleFormat(), kSampleRate);
    if (!resampler->isValid()) {
        *error = QStringLiteral("the microphone offers no format to convert (%1 Hz, %2 channels)")
                     .arg(format.sampleRate()).arg(format.channelCount());
        return false;
    }
    auto source = std::make_unique<QAudioSource>(device, format);
    QIODevice *input = source->start();
    if (!input || source->error() != QAudio::NoError) {
        *error = QStringLiteral("the microphone %1 does not start").arg(device.description());
        return false;
    }
    m_resampler = std::move(resampler);
    m_source = std::move(source);
    m_sourceDevice = input;
    connect(input, &QIODevice::readyRead, this, &VoiceRecorder::readDevice);
    return true;
}

void VoiceRecorder::readDevice()
{
    if (!m_sourceDevice || !m_resampler)
        return;
    const QByteArray bytes = m_sourceDevice->readAll();
    append(m_resampler->push(bytes));
}

void VoiceRecorder::pumpFile()
{
    const qint64 elapsedNs = std::max<qint64>(0, Clock::steadyNs() - m_startNs);
    const qint64 due = elapsedNs / 1000 * kSampleRate / 1'000'000;
    if (due <= m_fileSamplesDue)
        return;
    const qint64 held = m_fileSamples.size() / 2;
    const qint64 from = std::min(m_fileSamplesDue, held);
    const qint64 to = std::min(due, held);
    QByteArray samples = m_fileSamples.mid(from * 2, (to - from) * 2);
    // Past the file's end the microphone hears a quiet room, for as long as the button is held.
    samples.append(QByteArray((due - m_fileSamplesDue - (to - from)) * 2, '\0'));
    m_fileSamplesDue = due;
    append(samples);
}

void VoiceRecorder::append(const QByteArray &samples)
{
    if (samples.isEmpty() || m_writeFailed)
        return;
    if (m_file.write(samples) != samples.size()) {
        // Keeps what was written before: a full disk ends the sound, not the recording.
        qCWarning(lcMedia) << "recording cut short:" << m_file.errorString();
        m_writeFailed = true;
        return;
    }
    m_dataBytes += samples.size();
}

void VoiceRecorder::close()
{
    if (m_pace)
        m_pace->stop();
    if (m_source) {
        if (m_sourceDevice)
            disconnect(m_sourceDevice, nullptr, this, nullptr);
        m_source->stop();
        m_source.reset();
        m_sourceDevice = nullptr;
    }
    m_resampler.reset();
    m_fileSamples.clear();
    m_recording = false;
}

void VoiceRecorder::stop()
{
    if (!m_recording)
        return;
    // What the clock made due since the last beat, or what the device still holds, belongs in it.
    if (m_pace && m_pace->isActive())
        pumpFile();
    else
        readDevice();
    close();
    QByteArray size;
    appendBig(size, quint64(m_dataBytes + 4), 8);
    if (!m_file.seek(kDataSizeOffset) || m_file.write(size) != size.size())
        qCWarning(lcMedia) << "recording left open-ended:" << m_file.errorString();
    m_file.close();
}

void VoiceRecorder::cancel()
{
    if (!m_recording)
        return;
    close();
    m_file.close();
    QFile::remove(recordingPath());
}
