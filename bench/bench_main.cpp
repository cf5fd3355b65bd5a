// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the micro-benchmark program.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
