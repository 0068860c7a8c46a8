#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <vector>

// Turns interleaved samples of any rate and channel count into 16-bit mono samples at another rate,
// a piece at a time: a device hands its sound over in pieces of any size, a frame split between two
// of them included. The channels are averaged; a lower output rate is low-pass filtered first, as
// what lies above its half would otherwise fold back into the speech band as noise.
class MonoResampler
{
public:
    MonoResampler(int inputRate, int channels, QAudioFormat::SampleFormat format, int outputRate);

    // False for a format it does not read or rates and channel counts out of reason.
    bool isValid() const { return m_valid; }

    // The 16-bit little-endian samples that the bytes complete.
    QByteArray push(const char *data, qsizetype size);
    QByteArray push(const QByteArray &bytes) { return push(bytes.constData(), bytes.size()); }

private:
    float sampleAt(const char *frame, int channel) const;
    void take(float mono, QByteArray &out);

    int m_inputRate;
    int m_outputRate;
    int m_channels;
    QAudioFormat::SampleFormat m_format;
    int m_bytesPerSample = 0;
    bool m_valid = false;
    QByteArray m_partial;            // the start of a frame that the last piece cut off

    std::vector<float> m_taps;       // empty: no filter
    std::vector<float> m_history;    // the filter's input, a ring of m_taps.size()
    size_t m_historyPos = 0;
    bool m_primed = false;

    // The input sample that arrived last (index m_inputCount - 1) and the one before it; output k
    // lies at input position k * inputRate / outputRate.
    qint64 m_inputCount = 0;
    float m_previous = 0;
    float m_current = 0;
    qint64 m_outputCount = 0;
};
