// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed positions for the micro-benchmarks: boards with their first state
// records, set from FEN after the start-up tables are built.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/board.h"
#include "uci/startup.h"

struct bench_positions_t {
    std::vector<board_t> boards;
    std::vector<boardstack_t> stacks;
};

// The stacks vector is sized once, so each board's state pointer stays valid.
template <size_t N> bench_positions_t load_bench_positions(const char *const (&fens)[N])
{
    static const bool tables = (init_tables(), true);
    (void)tables;
    bench_positions_t set;
    set.boards.resize(N);
    set.stacks.resize(N);
    for (size_t i = 0; i < N; ++i) {
        std::string fen = fens[i];
        set_board(&set.boards[i], fen.data(), false, &set.stacks[i]);
    }
    return set;
}
