// Reassembling the classroom stream, fed in 1 KB reads: frames of 1 KB, and one frame of 5 MB (a
// picture), beside the least any reader must do over the same bytes in one piece: memchr for the
// line feed plus a 26-byte compare before it. Goals: at least 200 MB/s on both, and the big frame
// within 1.5 times the per-byte cost of the small ones.
#include "views/liveclass/FrameAssembler.h"

#include "PairedTiming.h"

#include <cstring>

namespace {

constexpr qsizetype kRead = 1024;
constexpr qsizetype kStreamBytes = 5 * 1024 * 1024;

QByteArray smallFrames()
{
    const QByteArray end = FrameAssembler::kTerminator.toByteArray();
    const QByteArray body = "{\"FLAG\":\"2\",\"GID\":\"4711\",\"SUBJECT\":{\"pageNo\":\"" + QByteArray(1024 - 60 - end.size(), '7') + "\"}}";
    QByteArray stream;
    while (stream.size() < kStreamBytes)
        stream += body + end;
    return stream;
}

QByteArray bigFrame()
{
    return "{\"FLAG\":\"2\",\"SUBJECT\":{\"bitmapBase64\":\"" + QByteArray(kStreamBytes, 'Q') + "\"}}"
           + FrameAssembler::kTerminator.toByteArray();
}

// The floor: find every terminator in the bytes as they lie in memory.
qsizetype referenceScan(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const char *end = data + bytes.size();
    const QByteArrayView letters = FrameAssembler::kTerminator.first(26);
    qsizetype frames = 0;
    for (const char *at = data; at < end;) {
        const char *feed = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!feed)
            break;
        if (feed - data >= 26 && std::memcmp(feed - 26, letters.data(), 26) == 0)
            ++frames;
        at = feed + 1;
    }
    return frames;
}

qsizetype assemble(const QByteArray &bytes)
{
    FrameAssembler assembler;
    qsizetype frames = 0;
    for (qsizetype at = 0; at < bytes.size(); at += kRead)
        frames += assembler.append(QByteArrayView(bytes).sliced(at, std::min(kRead, bytes.size() - at))).size();
    return frames;
}

void run(benchmark::State &state, const QByteArray &bytes)
{
    qsizetype sink = 0;
    runPaired(state, [&] { sink += referenceScan(bytes); }, [&] { sink += assemble(bytes); });
    benchmark::DoNotOptimize(sink);
    const double mb = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["ours_MB_per_s"] = mb / (state.counters["ours_us"] / 1e6);
    state.counters["reference_MB_per_s"] = mb / (state.counters["reference_us"] / 1e6);
    state.counters["ours_ns_per_byte"] = state.counters["ours_us"] * 1000.0 / double(bytes.size());
}

void BM_SmallFramesIn1KReads(benchmark::State &state)
{
    static const QByteArray bytes = smallFrames();
    run(state, bytes);
}

void BM_OneBigFrameIn1KReads(benchmark::State &state)
{
    static const QByteArray bytes = bigFrame();
    run(state, bytes);
}

} // namespace

BENCHMARK(BM_SmallFramesIn1KReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBigFrameIn1KReads)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
