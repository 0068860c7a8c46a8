#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The one audio output of the process. It pulls interleaved 32-bit float samples through a single
// callback on a thread of its own. Without a device, or when the device fails, a null sink keeps real
// time on the steady clock: it calls the callback as a device would and throws the samples away.
//
// The callback is installed, called and cleared under one mutex, so once clearCallback() returns the
// callback will not run again, and only the owner that installed it can clear it.
class AudioOutput
{
public:
    // Fills frames sample frames of channels interleaved floats.
    using Callback = std::function<void(float *data, int frames, int channels)>;

    static AudioOutput &instance();
    // Tests and benchmarks: never open a device, even if there is one.
    static void useNullSink();

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    void setCallback(const void *owner, Callback callback);
    // Does nothing unless owner installed the current callback.
    void clearCallback(const void *owner);
    const void *callbackOwner() const;

    void play();
    void pause(const void *owner);
    bool isPlaying() const { return m_playing.load(); }
    bool usesNullSink() const { return m_nullSink.load(); }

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
    mutable std::mutex m_mutex;
    const void *m_owner = nullptr;
    Callback m_callback;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_nullSink{false};
    std::atomic<bool> m_quit{false};
    std::thread m_nullThread;
    std::unique_ptr<class QThread> m_deviceThread;
    QObject *m_device = nullptr;   // lives on m_deviceThread
    static inline std::atomic<bool> s_forceNull{false};
};
