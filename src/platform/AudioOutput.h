#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The one audio output of the process. It pulls interleaved 32-bit float samples through a single
// callback on a thread of its own. Without a device, or when the device fails, a null sink keeps time
// on Clock::steadyNs(): it calls the callback as a device would and throws the samples away. That is
// real time, or the test's time when a test drives the clock, so sound keeps pace with the pictures.
//
// Several owners play at once (two voice notes, or a voice note beside a lesson): each installs a
// callback of its own and the output mixes them. Callbacks are installed, called and cleared under one
// mutex, so once clearCallback() returns that owner's callback will not run again, and only the owner
// that installed a callback can clear it.
class AudioOutput
{
public:
    // Fills frames sample frames of channels interleaved floats, every one of them (silence too).
    using Callback = std::function<void(float *data, int frames, int channels)>;

    static AudioOutput &instance();
    // Tests and benchmarks: never open a device, even if there is one.
    static void useNullSink();

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    // Installs owner's callback beside the others, or replaces the one owner had.
    void setCallback(const void *owner, Callback callback);
    // Removes owner's callback, if it has one; the others play on.
    void clearCallback(const void *owner);
    bool hasCallback(const void *owner) const;
    // The owner of the callback installed last of those still installed.
    const void *callbackOwner() const;
    int callbackCount() const;

    void play();
    // Stops the output unless another owner's callback is still installed.
    void pause(const void *owner);
    bool isPlaying() const { return m_playing.load(); }
    bool usesNullSink() const { return m_nullSink.load(); }
    // The null sink has pulled all that the clock has made due, or nothing plays. Only the manual
    // clock ever stands still long enough for this: tests wait for it before moving the clock on,
    // so what the sound takes from a player does not depend on when its thread got to run.
    bool hasPulledWhatIsDue() const;

    // Called by the pull side: fills data from the callback, or with silence.
    void render(float *data, int frames, int channels);

    ~AudioOutput();

private:
    AudioOutput();
    void ensureThread();
    void runNullSink();
    bool startDevice();

    int m_sampleRate = 48000;
    int m_channels = 2;
    struct Source
    {
        const void *owner;
        Callback callback;
    };
    mutable std::mutex m_mutex;
    std::vector<Source> m_sources;   // in the order installed
    std::vector<float> m_mixBuffer;  // the pull side's, under m_mutex
    std::atomic<bool> m_playing{false};
    // Counts the starts from a pause, so the null sink starts afresh even after a pause too short for
    // its thread to see.
    std::atomic<quint64> m_starts{0};
    // The null sink's last pass: the clock's reading it pulled up to, and in which start.
    std::atomic<qint64> m_pulledUntil{0};
    std::atomic<quint64> m_pulledStart{0};
    std::atomic<bool> m_nullSink{false};
    std::atomic<bool> m_quit{false};
    std::thread m_nullThread;
    std::unique_ptr<class QThread> m_deviceThread;
    QObject *m_device = nullptr;   // lives on m_deviceThread
    static inline std::atomic<bool> s_forceNull{false};
};
