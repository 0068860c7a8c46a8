/*
 * Drives one audio device in 32-bit float, mono or stereo, from a Qt thread of its own, or else
 * runs the null sink on a std::thread that paces itself by Clock::steadyNs(). Either way every
 * sample comes from render(), which calls the installed callbacks under the mutex and mixes them.
 * play() and pause() flip m_playing and, for a device, queue start or suspend onto the device
 * thread through DeviceHost. A device error sets m_nullSink and starts the null-sink thread in the
 * device's place. The destructor ends the null thread first, then stops the sink on its own thread
 * before that thread is quit and waited for.
 */
#include "platform/AudioOutput.h"

#include "platform/Clock.h"
#include "platform/Logging.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// The device pulls from this: every read is filled by the output's callback.
class PullDevice : public QIODevice
{
public:
    // Opened read-only at construction, so the sink can pull from it as soon as it is started.
    explicit PullDevice(AudioOutput *output) : m_output(output) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // Every read is generated on demand, so at least 4096 bytes are always reported ready and the
    // sink never sees the stream run dry.
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int channels = m_output->channels();
        const qint64 frameBytes = qint64(sizeof(float)) * channels;
        // Whole frames only, at most 4096 per read: in stereo a frame is 8 bytes, so a 10000-byte
        // request gets 1250 frames and 100000 bytes gets 4096 frames (32768 bytes). A request
        // smaller than one frame returns 0.
        const int frames = int(std::min<qint64>(maxSize / frameBytes, 4096));
        if (frames <= 0)
            return 0;
        m_output->render(reinterpret_cast<float *>(data), frames, channels);
        return frames * frameBytes;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    AudioOutput *m_output;
};

// Owns the sink on the device thread; a failing sink hands over to the null sink.
class DeviceHost : public QObject
{
public:
    DeviceHost(AudioOutput *output, const QAudioDevice &device, const QAudioFormat &format,
               std::function<void()> onFailure)
        : m_output(output), m_device(device), m_format(format), m_onFailure(std::move(onFailure))
    {
    }

    void start()
    {
        // Created on the first start, which runs on the device thread, and parented to the host so
        // both go when the host is deleted.
        if (!m_sink) {
            m_sink = new QAudioSink(m_device, m_format, this);
            m_pull = new PullDevice(m_output);
            m_pull->setParent(this);
            QObject::connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State) {
                // An underrun only means data came late and is not treated as a failure. Any other
                // error stops the sink and runs m_onFailure, still on the device thread.
                if (m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError) {
                    qCWarning(lcApp) << "audio device failed, using the null sink";
                    m_sink->stop();
                    m_onFailure();
                }
            });
        }
        // A suspended sink resumes where it was, a stopped or idle one starts pulling afresh, and
        // an active one is left alone, so repeated play() calls do nothing more.
        if (m_sink->state() == QAudio::SuspendedState)
            m_sink->resume();
        else if (m_sink->state() != QAudio::ActiveState)
            m_sink->start(m_pull);
    }
    void suspend()
    {
        if (m_sink && m_sink->state() == QAudio::ActiveState)
            m_sink->suspend();
    }
    void stop()
    {
        if (m_sink)
            m_sink->stop();
    }

private:
    AudioOutput *m_output;
    QAudioDevice m_device;
    QAudioFormat m_format;
    std::function<void()> m_onFailure;
    QAudioSink *m_sink = nullptr;
    PullDevice *m_pull = nullptr;
};

} // namespace

AudioOutput &AudioOutput::instance()
{
    // Built on the first call; s_forceNull is read only here, so useNullSink() must come before
    // the first instance().
    static AudioOutput output;
    return output;
}

void AudioOutput::useNullSink()
{
    s_forceNull = true;
}

AudioOutput::AudioOutput()
{
    const QAudioDevice device = s_forceNull ? QAudioDevice() : QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        m_nullSink = true;
        return;
    }
    // Preferred format with float samples. A channel count outside 1..2 becomes 2; if the device
    // refuses that, 48000 Hz stereo is tried, and if it refuses again the null sink is used. A
    // 6-channel device at 44100 Hz is first asked for 44100 Hz stereo.
    QAudioFormat format = device.preferredFormat();
    format.setSampleFormat(QAudioFormat::Float);
    if (format.channelCount() < 1 || format.channelCount() > 2)
        format.setChannelCount(2);
    if (!device.isFormatSupported(format)) {
        format.setSampleRate(48000);
        format.setChannelCount(2);
    }
    if (!device.isFormatSupported(format)) {
        m_nullSink = true;
        return;
    }
    // The null sink skips these lines and keeps the defaults, 48000 Hz and 2 channels.
    m_sampleRate = format.sampleRate();
    m_channels = format.channelCount();
    m_deviceThread = std::make_unique<QThread>();
    m_deviceThread->setObjectName(QStringLiteral("audio-output"));
    // Runs on the device thread when the sink fails, switching to the null sink and starting its
    // thread.
    auto *host = new DeviceHost(this, device, format, [this] {
        m_nullSink = true;
        ensureThread();
    });
    host->moveToThread(m_deviceThread.get());
    // The host belongs to the device thread, so it is deleted there once that thread finishes.
    QObject::connect(m_deviceThread.get(), &QThread::finished, host, &QObject::deleteLater);
    m_device = host;
    m_deviceThread->start();
}

AudioOutput::~AudioOutput()
{
    // The null thread checks m_quit after every 5 ms sleep and inside its render loop, so the join
    // waits at most about one pass.
    m_quit = true;
    if (m_nullThread.joinable())
        m_nullThread.join();
    if (m_deviceThread) {
        // Blocks until the sink has stopped on the thread that owns it, and only then quits that
        // thread.
        QMetaObject::invokeMethod(m_device, [host = static_cast<DeviceHost *>(m_device)] { host->stop(); },
                                  Qt::BlockingQueuedConnection);
        m_deviceThread->quit();
        m_deviceThread->wait();
    }
}

void AudioOutput::setCallback(const void *owner, Callback callback)
{
    std::lock_guard lock(m_mutex);
    // A replaced callback is removed and appended again, so it moves to the end, and
    // callbackOwner() then reports that owner.
    std::erase_if(m_sources, [owner](const Source &source) { return source.owner == owner; });
    m_sources.push_back({owner, std::move(callback)});
}

void AudioOutput::clearCallback(const void *owner)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_sources, [owner](const Source &source) { return source.owner == owner; });
}

bool AudioOutput::hasCallback(const void *owner) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_sources.begin(), m_sources.end(),
                       [owner](const Source &source) { return source.owner == owner; });
}

const void *AudioOutput::callbackOwner() const
{
    std::lock_guard lock(m_mutex);
    return m_sources.empty() ? nullptr : m_sources.back().owner;
}

int AudioOutput::callbackCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_sources.size());
}

void AudioOutput::play()
{
    // Counted before it plays (play and pause come from one thread), so the null sink never resumes
    // on the start of an earlier run.
    if (!m_playing)
        ++m_starts;
    m_playing = true;
    // Starts the null-sink thread only when the null sink is in use and has no thread yet.
    ensureThread();
    if (!m_nullSink && m_device)
        QMetaObject::invokeMethod(m_device, [host = static_cast<DeviceHost *>(m_device)] { host->start(); });
}

void AudioOutput::pause(const void *owner)
{
    {
        std::lock_guard lock(m_mutex);
        // Any other owner's callback keeps the output playing. With A and B installed, pause(A)
        // does nothing; once B is cleared, pause(A) stops it. With no callbacks installed it
        // always pauses.
        if (std::any_of(m_sources.begin(), m_sources.end(),
                        [owner](const Source &source) { return source.owner != owner; }))
            return;
    }
    m_playing = false;
    if (!m_nullSink && m_device)
        QMetaObject::invokeMethod(m_device, [host = static_cast<DeviceHost *>(m_device)] { host->suspend(); });
}

bool AudioOutput::hasPulledWhatIsDue() const
{
    // With a real device, or while paused, there is nothing to wait for.
    if (!m_playing || !m_nullSink)
        return true;
    // The pass must belong to the current start, and must have reached the clock's present
    // reading. With a manual clock standing still, one pass after the last start or advance is
    // enough.
    return m_pulledStart.load() == m_starts.load() && m_pulledUntil.load() >= Clock::steadyNs();
}

void AudioOutput::render(float *data, int frames, int channels)
{
    const size_t samples = size_t(frames) * size_t(channels);
    std::lock_guard lock(m_mutex);
    // Silence while paused or with nothing installed, and each callback is left uncalled.
    if (!m_playing || m_sources.empty()) {
        std::memset(data, 0, sizeof(float) * samples);
        return;
    }
    // One source, the usual case, fills the device's buffer itself.
    m_sources.front().callback(data, frames, channels);
    if (m_sources.size() == 1)
        return;
    if (m_mixBuffer.size() < samples)
        m_mixBuffer.resize(samples);
    for (size_t i = 1; i < m_sources.size(); ++i) {
        m_sources[i].callback(m_mixBuffer.data(), frames, channels);
        for (size_t s = 0; s < samples; ++s)
            data[s] += m_mixBuffer[s];
    }
    // Two loud sources may sum past full scale: clipped here rather than by whatever the device does.
    for (size_t s = 0; s < samples; ++s)
        data[s] = std::clamp(data[s], -1.0f, 1.0f);
}

void AudioOutput::ensureThread()
{
    // There is at most one null thread, and once running it is never restarted.
    if (!m_nullSink || m_nullThread.joinable())
        return;
    m_nullThread = std::thread([this] { runNullSink(); });
}

void AudioOutput::runNullSink()
{
    constexpr int kMaxFrames = 4096;
    // Scratch space for render(): the null sink throws its samples away.
    std::vector<float> buffer(size_t(kMaxFrames) * size_t(m_channels));
    qint64 start = 0;
    qint64 delivered = 0;
    quint64 started = 0;
    while (!m_quit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // While paused nothing is pulled and the pulled marks keep their last values.
        if (!m_playing)
            continue;
        const quint64 starts = m_starts.load();
        // A new start, seen through m_starts, restarts the pacing from the current reading.
        if (starts != started) {
            // A device starts with a buffer's worth; so does this, then keeps pace with the clock.
            started = starts;
            start = Clock::steadyNs();
            delivered = 0;
        }
        // In whole frames, exactly: a test that moves the clock a second hears a second of sound.
        constexpr qint64 kNsPerSecond = 1'000'000'000;
        const qint64 now = Clock::steadyNs();
        const qint64 elapsedNs = now - start;
        // Split into whole seconds and a remainder so elapsedNs * sampleRate cannot overflow. At
        // 48000 Hz that product passes the qint64 range after about 53 hours. Example: 1.5 s gives
        // 1 * 48000 + 500,000,000 * 48000 / 1e9 = 72000 frames.
        const qint64 elapsedFrames = elapsedNs / kNsPerSecond * m_sampleRate
                                     + elapsedNs % kNsPerSecond * m_sampleRate / kNsPerSecond;
        // 1024 frames ahead of the clock: right after a start, due is 1024. Ten milliseconds later
        // at 48000 Hz, due is 480 + 1024 - 1024 = 480.
        qint64 due = elapsedFrames + 1024 - delivered;
        while (due > 0 && !m_quit) {
            // In chunks no larger than the scratch buffer.
            const int frames = int(std::min<qint64>(due, kMaxFrames));
            render(buffer.data(), frames, m_channels);
            delivered += frames;
            due -= frames;
        }
        // The reading first: whoever sees this start sees how far it got.
        m_pulledUntil = now;
        m_pulledStart = started;
    }
}
