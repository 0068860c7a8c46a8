#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

// Times a reference and our code in turn within each iteration, so their ratio comes from the same
// conditions (a busy machine slows both alike), and reports both per iteration and the ratio.
// prepare runs before each pair, untimed: what both sides need done afresh (a file removed) that is
// neither side's work.
template<typename Prepare, typename Reference, typename Ours>
void runPairedPrepared(benchmark::State &state, Prepare &&prepare, Reference &&reference, Ours &&ours)
{
    using clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::micro> referenceTime{0};
    std::chrono::duration<double, std::micro> oursTime{0};
    for (auto _ : state) {
        prepare();
        const auto start = clock::now();
        reference();
        const auto middle = clock::now();
        ours();
        const auto end = clock::now();
        referenceTime += middle - start;
        oursTime += end - middle;
    }
    const double runs = double(state.iterations());
    state.counters["reference_us"] = referenceTime.count() / runs;
    state.counters["ours_us"] = oursTime.count() / runs;
    state.counters["ratio"] = oursTime.count() / referenceTime.count();
}

template<typename Reference, typename Ours>
void runPaired(benchmark::State &state, Reference &&reference, Ours &&ours)
{
    runPairedPrepared(state, [] {}, std::forward<Reference>(reference), std::forward<Ours>(ours));
}
