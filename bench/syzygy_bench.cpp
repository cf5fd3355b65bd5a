// SPDX-License-Identifier: GPL-3.0-or-later
// Endgame-table probes: nanoseconds per WDL probe of random legal positions,
// hot (a few positions, their blocks in the caches) and cold (a new position
// of a 5-man table each time, blocks from memory), the DTZ probe, and the
// first probe of a freshly set path, which maps and checks the file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "support/random_position.h"
#include "syzygy/tbprobe.h"
#include "uci/startup.h"

namespace {

const std::string TablesDir = ZELVO_DATA_DIR "/syzygy";

// Random legal positions of the given materials (White holds the first side).
struct tb_positions_t {
    std::vector<board_t> boards;
    std::vector<boardstack_t> stacks;
};

tb_positions_t *random_positions(const std::vector<std::string> &materials, size_t count)
{
    static const bool tables = (init_tables(), tb_set_path(TablesDir), true);
    (void)tables;
    auto *set = new tb_positions_t;
    set->boards.resize(count);
    set->stacks.resize(count);
    uint64_t seed = 0xBE4C4u;
    for (size_t i = 0; i < count;) {
        const std::string fen = random_fen(materials[i % materials.size()], &seed, false);
        if (fen.empty()) continue;
        board_t &board = set->boards[i];
        set_board(&board, fen, false, &set->stacks[i]);
        bool ok;
        tb_probe_wdl(&board, &ok);
        if (ok) ++i;
    }
    return set;
}

const std::vector<std::string> FiveMen = {"KQRvKR", "KRBvKR", "KRNvKR"};

void wdl_probes(benchmark::State &state, const tb_positions_t &set)
{
    size_t i = 0;
    for (auto _ : state) {
        bool ok;
        benchmark::DoNotOptimize(tb_probe_wdl(const_cast<board_t *>(&set.boards[i]), &ok));
        if (++i == set.boards.size()) i = 0;
    }
}

void BM_TbWdlHot(benchmark::State &state)
{
    static const tb_positions_t *set = random_positions(FiveMen, 16);
    wdl_probes(state, *set);
}
BENCHMARK(BM_TbWdlHot);

void BM_TbWdlCold(benchmark::State &state)
{
    static const tb_positions_t *set = random_positions(FiveMen, 200000);
    wdl_probes(state, *set);
}
BENCHMARK(BM_TbWdlCold);

void BM_TbWdlAllMaterials(benchmark::State &state)
{
    static const tb_positions_t *set = random_positions(
        {"KPvK", "KQvKR", "KRvKP", "KPvKP", "KBNvK", "KRPvK", "KQvKB", "KRvKN", "KQRvKR", "KRBvKR", "KRNvKR"},
        100000);
    wdl_probes(state, *set);
}
BENCHMARK(BM_TbWdlAllMaterials);

void BM_TbDtzCold(benchmark::State &state)
{
    static const tb_positions_t *set = random_positions(FiveMen, 20000);
    size_t i = 0;
    for (auto _ : state) {
        bool ok;
        benchmark::DoNotOptimize(tb_probe_dtz(const_cast<board_t *>(&set->boards[i]), &ok));
        if (++i == set->boards.size()) i = 0;
    }
}
BENCHMARK(BM_TbDtzCold);

// Setting the path and one probe of each 5-man material: the scan of the
// folder and three first mappings with their checks.
void BM_TbSetPathAndFirstProbes(benchmark::State &state)
{
    static const tb_positions_t *set = random_positions(FiveMen, 3);
    for (auto _ : state) {
        tb_set_path(TablesDir);
        for (size_t i = 0; i < set->boards.size(); ++i) {
            bool ok;
            benchmark::DoNotOptimize(tb_probe_wdl(const_cast<board_t *>(&set->boards[i]), &ok));
        }
    }
}
BENCHMARK(BM_TbSetPathAndFirstProbes)->Unit(benchmark::kMicrosecond);

} // namespace
