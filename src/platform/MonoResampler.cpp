/*
 * Converts interleaved PCM of any supported sample format to 16-bit little-endian mono at another
 * rate, one piece at a time. push reassembles frames that were split between pieces and averages
 * each frame's channels into a float on the 16-bit scale. take then runs the float through an
 * optional FIR low-pass held in a ring buffer, used only when downsampling. Finally it emits every
 * output sample whose position on the input timeline has now been reached, interpolating linearly
 * between the last two inputs. All counters persist between calls, so the pieces must come in
 * stream order.
 */
#include "platform/MonoResampler.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

int bytesOf(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return 1;
    case QAudioFormat::Int16: return 2;
    case QAudioFormat::Int32: return 4;
    case QAudioFormat::Float: return 4;
    // A format without a size here gives 0, and the constructor then marks the resampler invalid.
    default: return 0;
    }
}

// A windowed-sinc low-pass passing what lies below 45 % of the output rate. Its length grows with the
// rate ratio so that the band between 3.6 and 4 kHz (for an 8 kHz output) stays narrow whatever the
// input rate.
std::vector<float> lowPassTaps(int inputRate, int outputRate)
{
    // For 48000 to 8000 Hz, the cutoff is 0.075 cycles per input sample, and the ratio rounds up
    // to 6, giving 193 taps centred on tap 96.
    const double cutoff = 0.45 * outputRate / inputRate; // cycles per input sample
    const int ratio = (inputRate + outputRate - 1) / outputRate;
    const int count = 32 * ratio + 1;
    const double middle = (count - 1) / 2.0;
    std::vector<float> taps(count);
    double sum = 0;
    for (int j = 0; j < count; ++j) {
        const double x = j - middle;
        // At the centre, sin(2πfx)/(πx) tends to 2f, which is used directly to avoid dividing by
        // zero.
        const double sinc = x == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * x) / (std::numbers::pi * x);
        // Each tap is shaped by a Hamming window, which tapers the sinc towards the ends.
        const double window = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * j / (count - 1));
        taps[j] = float(sinc * window);
        sum += taps[j];
    }
    // Unity gain at zero frequency: a steady level comes out as it went in.
    for (float &tap : taps)
        tap = float(tap / sum);
    return taps;
}

} // namespace

MonoResampler::MonoResampler(int inputRate, int channels, QAudioFormat::SampleFormat format, int outputRate)
    : m_inputRate(inputRate), m_outputRate(outputRate), m_channels(channels), m_format(format),
      m_bytesPerSample(bytesOf(format))
{
    m_valid = m_bytesPerSample > 0 && channels >= 1 && channels <= 32 && inputRate >= 1000
              && inputRate <= 768000 && outputRate >= 1000 && outputRate <= 768000;
    // When upsampling or keeping the rate, no taps are made, and take passes each sample through
    // unfiltered.
    if (m_valid && inputRate > outputRate) {
        m_taps = lowPassTaps(inputRate, outputRate);
        m_history.assign(m_taps.size(), 0.0f);
    }
}

float MonoResampler::sampleAt(const char *frame, int channel) const
{
    const char *at = frame + channel * m_bytesPerSample;
    switch (m_format) {
    case QAudioFormat::UInt8:
        // An 8-bit sample is unsigned around 128, so it is centred and then scaled to the 16-bit
        // range.
        return (float(quint8(*at)) - 128.0f) * 256.0f;
    case QAudioFormat::Int16:
        return float(qFromLittleEndian<qint16>(at));
    case QAudioFormat::Int32:
        // Int32 and Float samples are scaled to the same 16-bit range, so every format feeds the
        // filter at one scale.
        return float(qFromLittleEndian<qint32>(at)) / 65536.0f;
    case QAudioFormat::Float: {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value * 32768.0f;
    }
    default:
        return 0;
    }
}

QByteArray MonoResampler::push(const char *data, qsizetype size)
{
    QByteArray out;
    if (!m_valid || size <= 0)
        return out;
    const qsizetype frameBytes = qsizetype(m_channels) * m_bytesPerSample;
    const char *cursor = data;
    const char *end = data + size;
    if (!m_partial.isEmpty()) {
        // The cut-off frame is topped up first. For stereo Int16 (4-byte frames), 1 byte held plus
        // a 1-byte piece is still short, and the call returns nothing.
        const qsizetype missing = std::min<qsizetype>(frameBytes - m_partial.size(), size);
        m_partial.append(data, missing);
        cursor += missing;
        if (m_partial.size() < frameBytes)
            return out;
    }
    // The reserve estimates the output: frames left times outRate over inRate, plus slack, times 2
    // bytes.
    out.reserve(qsizetype((double(end - cursor) / frameBytes + 2) * m_outputRate / m_inputRate + 2) * 2);
    auto takeFrame = [&](const char *frame) {
        float mono = 0;
        for (int channel = 0; channel < m_channels; ++channel)
            mono += sampleAt(frame, channel);
        take(mono / float(m_channels), out);
    };
    if (!m_partial.isEmpty()) {
        takeFrame(m_partial.constData());
        m_partial.clear();
    }
    for (; end - cursor >= frameBytes; cursor += frameBytes)
        takeFrame(cursor);
    if (cursor < end)
        m_partial = QByteArray(cursor, end - cursor);
    return out;
}

void MonoResampler::take(float mono, QByteArray &out)
{
    float value = mono;
    if (!m_taps.empty()) {
        // Filled with the first sample, the filter starts at the sound's level rather than stepping
        // up to it from silence, which would begin every recording with a click.
        if (!m_primed) {
            std::fill(m_history.begin(), m_history.end(), mono);
            m_primed = true;
        }
        m_history[m_historyPos] = mono;
        const size_t count = m_taps.size();
        double sum = 0;
        size_t at = m_historyPos;
        // A convolution, with the newest input times tap 0, walking back round the ring.
        for (size_t j = 0; j < count; ++j) {
            sum += double(m_taps[j]) * m_history[at];
            at = at == 0 ? count - 1 : at - 1;
        }
        m_historyPos = (m_historyPos + 1) % count;
        value = float(sum);
    }
    m_previous = m_current;
    m_current = value;
    const qint64 newest = m_inputCount++;
    auto emitSample = [&out](float sample) {
        // The sample is rounded and clamped to the 16-bit range, so a loud filtered peak saturates
        // instead of wrapping.
        const qint16 clamped = qint16(std::clamp(std::lround(sample), -32768L, 32767L));
        const qint16 stored = qToLittleEndian(clamped);
        out.append(reinterpret_cast<const char *>(&stored), sizeof stored);
    };
    // Output k lies at input k·in/out. For 44100 to 8000 Hz, output 1 lies at 5 + 4100/8000 and is
    // emitted when input 6 arrives, at 0.5125 of the way from input 5. When upsampling, one input
    // can release several outputs.
    for (;;) {
        const qint64 position = m_outputCount * m_inputRate;
        const qint64 index = position / m_outputRate;
        const qint64 remainder = position % m_outputRate;
        if (remainder == 0 && index == newest) {
            emitSample(m_current);
        } else if (remainder != 0 && index == newest - 1) {
            const float fraction = float(remainder) / float(m_outputRate);
            emitSample(m_previous + (m_current - m_previous) * fraction);
        } else {
            break;
        }
        ++m_outputCount;
    }
}
