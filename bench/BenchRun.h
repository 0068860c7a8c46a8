#pragma once

#include <benchmark/benchmark.h>

// The end of every benchmark's main, once its application and settings are in place: runs what the
// command line selects, and refuses an argument it does not know rather than measuring the wrong thing.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
