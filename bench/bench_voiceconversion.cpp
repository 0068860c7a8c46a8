// The voice conversions beside a bare loop over the codec on the same data; goal at most 1.05 times
// its time (at least 0.95 times its throughput) each:
// - encoding 60 s and 10 min of speech-like samples in a CAF recording to AMR-NB at 12.2 kbit/s,
//   beside the codec encoding the same samples block by block into a buffer made ready beforehand;
// - decoding the AMR file that makes to WAV, beside the codec decoding its frames into such a buffer.
#include "media/voice/VoiceConversion.h"

#include <QtEndian>

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "PairedTiming.h"

namespace {

constexpr int kRate = 8000;

// Voiced syllables of four to six a second on a gliding pitch with a few formant-like harmonics,
// short pauses between words and a little noise: enough like speech that the codec's search works as
// hard as on a voice.
std::vector<short> speechLike(int seconds)
{
    std::vector<short> samples(size_t(seconds) * kRate);
    std::uint32_t noise = 12345;
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        const double pitch = 140 + 50 * std::sin(2 * std::numbers::pi * 0.7 * t) + 20 * std::sin(2 * std::numbers::pi * 3.1 * t);
        phase += 2 * std::numbers::pi * pitch / kRate;
        const double syllable = std::max(0.0, std::sin(2 * std::numbers::pi * 2.4 * t));
        const double word = std::fmod(t, 1.7) < 1.4 ? 1.0 : 0.05;
        double voiced = 0;
        for (int h = 1; h <= 12; ++h)
            voiced += std::sin(h * phase) / h * (h == 3 || h == 4 || h == 9 ? 2.0 : 1.0);
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (double(noise >> 8) / double(1 << 24) - 0.5) * 600;
        samples[i] = short(std::clamp(4000 * voiced * syllable * word + hiss, -32000.0, 32000.0));
    }
    return samples;
}

QByteArray cafOf(const std::vector<short> &samples)
{
    auto be64 = [](quint64 v) {
        QByteArray b(8, Qt::Uninitialized);
        qToBigEndian(v, b.data());
        return b;
    };
    QByteArray caf = QByteArrayLiteral("caff") + QByteArray::fromHex("00010000");
    caf += "desc" + be64(32) + QByteArray(32, '\0');
    caf += "free" + be64(16) + QByteArray(16, '\0');
    const qsizetype bytes = qsizetype(samples.size() * 2);
    caf += "data" + be64(quint64(4 + bytes)) + QByteArray(4, '\0');
    caf.append(reinterpret_cast<const char *>(samples.data()), bytes);
    return caf;
}

void BM_EncodeCafToAmr(benchmark::State &state)
{
    const std::vector<short> samples = speechLike(int(state.range(0)));
    const QByteArray caf = cafOf(samples);
    const size_t blocks = samples.size() / 160;
    std::vector<unsigned char> reference(6 + 32 * blocks);
    // The codec filters the samples it is given in place, whatever its declaration says: the reference
    // gets a fresh copy of them before each run, untimed (ours reads them into a block of its own).
    std::vector<short> work;
    QByteArray ours;
    runPairedPrepared(
            state, [&] { work = samples; },
            [&] {
                void *encoder = Encoder_Interface_init(0);
                std::memcpy(reference.data(), "#!AMR\n", 6);
                size_t written = 6;
                for (size_t b = 0; b < blocks; ++b)
                    written += size_t(Encoder_Interface_Encode(encoder, MR122, work.data() + 160 * b,
                                                               reference.data() + written, 0));
                Encoder_Interface_exit(encoder);
                benchmark::DoNotOptimize(written);
            },
            [&] { ours = VoiceConversion::encodeCafToAmr(caf, 1, 16).value_or(QByteArray()); });
    if (ours.size() != qsizetype(reference.size()) || std::memcmp(ours.constData(), reference.data(), reference.size()))
        state.SkipWithError("the encodings differ");
    state.SetItemsProcessed(state.iterations() * qint64(blocks));
}

void BM_DecodeAmrToWav(benchmark::State &state)
{
    const std::vector<short> samples = speechLike(int(state.range(0)));
    const QByteArray amr = VoiceConversion::encodeCafToAmr(cafOf(samples), 1, 16).value_or(QByteArray());
    const auto *frames = reinterpret_cast<const unsigned char *>(amr.constData());
    const size_t count = size_t(amr.size() - 6) / 32;
    std::vector<short> reference(160 * count);
    QByteArray ours;
    runPaired(
            state,
            [&] {
                void *decoder = Decoder_Interface_init();
                for (size_t k = 0; k < count; ++k)
                    Decoder_Interface_Decode(decoder, frames + 6 + 32 * k, reference.data() + 160 * k, 0);
                Decoder_Interface_exit(decoder);
                benchmark::DoNotOptimize(reference.data());
            },
            [&] { ours = VoiceConversion::decodeAmrToWav(amr).value_or(QByteArray()); });
    if (ours.size() != qsizetype(48 + reference.size() * 2)
        || std::memcmp(ours.constData() + 48, reference.data(), reference.size() * 2))
        state.SkipWithError("the decodings differ");
    state.SetItemsProcessed(state.iterations() * qint64(count));
}

} // namespace

BENCHMARK(BM_EncodeCafToAmr)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();
BENCHMARK(BM_DecodeAmrToWav)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();

BENCHMARK_MAIN();
