// Entry point of the micro-benchmark program.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
