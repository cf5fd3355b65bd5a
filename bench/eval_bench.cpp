// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation speed: nanoseconds per evaluate call over fixed middlegame and
// endgame positions, with the pawn cache warm (hits) and cold (every probe a miss).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_positions.h"
#include "core/board.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "search/worker.h"

namespace {

// positions_of deduces N from the array bound, so rows can be added or removed without updating a
// count, though the reported mean then covers a different mix.
const char *const MiddlegameFens[] = {
    "r3k2r/2pb1ppp/2pp1q2/p7/1nP1B3/1P2P3/P2N1PPP/R2QK2R w KQkq a6 0 14",
    "4rrk1/2p1b1p1/p1p3q1/4p3/2P2n1p/1P1NR2P/PB3PP1/3R1QK1 b - - 2 24",
    "r3qbrk/6p1/2b2pPp/p3pP1Q/PpPpP2P/3P1B2/2PB3K/R5R1 w - - 16 42",
    "r1bq1rk1/pp2b1pp/n1pp1n2/3P1p2/2P1p3/2N1P2N/PP2BPPP/R1BQ1RK1 b - - 2 10",
    "2r4r/1p4k1/1Pnp4/3Qb1pq/8/4BpPp/5P2/2RR1BK1 w - - 0 42",
    "2q3r1/1r2pk2/pp3pp1/2pP3p/P1Pb1BbP/1P4Q1/R3NPP1/4R1K1 w - - 2 34",
    "r3kbbr/pp1n1p1P/3ppnp1/q5N1/1P1pP3/P1N1B3/2P1QP2/R3KB1R b KQkq b3 0 17",
    "r1bqk2r/pppp1ppp/5n2/4b3/4P3/P1N5/1PP2PPP/R1BQKB1R w KQkq - 0 5",
    "r2qr1k1/pb1nbppp/1pn1p3/2ppP3/3P4/2PB1NN1/PP3PPP/R1BQR1K1 w - - 4 12",
    "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2",
};

const char *const EndgameFens[] = {
    "8/8/1p2k1p1/3p3p/1p1P1P1P/1P2PK2/8/8 w - - 3 54",
    "8/p2B4/PkP5/4p1pK/4Pb1p/5P2/8/8 w - - 29 68",
    "8/1p2pk1p/p1p1r1p1/3n4/8/5R2/PP3PPP/4R1K1 b - - 3 27",
    "8/4pk2/1p1r2p1/p1p4p/Pn5P/3R4/1P3PP1/4RK2 w - - 1 33",
    "8/8/1p1kp1p1/p1pr1n1p/P6P/1R4P1/1P3PK1/1R6 b - - 15 45",
    "8/8/1p4p1/p1p2k1p/P2npP1P/4K1P1/1P6/3R4 w - - 6 54",
    "8/1R6/1p1K1kp1/p6p/P1p2P1P/6P1/1Pn5/8 w - - 0 67",
    "2r2k2/8/4P1R1/1p6/8/P4K1N/7b/2B5 b - - 0 55",
    "6k1/5pp1/8/2bKP2P/2P5/p4PNb/B7/8 b - - 1 44",
    "8/5pk1/6p1/7p/5P1P/6P1/4RPK1/r7 w - - 0 1",
};

worker_t *bench_worker()
{
    // One worker serves both position lists, so all four benchmarks share a single pawn cache. It
    // is never freed, and calloc starts each entry with a zero key.
    static worker_t *worker = [] {
        auto *w = new worker_t{};
        w->pawn_cache = static_cast<pawn_entry_t *>(calloc(PAWN_CACHE_SIZE, sizeof(pawn_entry_t)));
        return w;
    }();
    return worker;
}

template <size_t N> bench_positions_t *positions_of(const char *const (&fens)[N])
{
    // Each board points into the stacks buffer. Moving the vectors keeps that buffer in place,
    // whereas copying the set would leave the new boards pointing at the old set's records.
    auto *set = new bench_positions_t(load_bench_positions(fens));
    // run spoils entries through the worker's pointer, so the boards must use the same table for a
    // cold probe to miss.
    for (board_t &board : set->boards) board.pawn_cache = bench_worker()->pawn_cache;
    return set;
}

void run(benchmark::State &state, bench_positions_t *set, bool cold)
{
    pawn_entry_t *cache = bench_worker()->pawn_cache;
    const size_t n = set->boards.size();
    size_t i = 0;
    // Each iteration makes one evaluate call. A warm run fills the cache on its first pass and
    // reuses it afterwards; a cold run also pays for the key flip inside the timed loop.
    for (auto _ : state) {
        const board_t *board = &set->boards[i];
        // A cold probe: the slot holds some other structure.
        if (cold) cache[board->stack->pawn_key & PawnCacheMask].key ^= 1;
        benchmark::DoNotOptimize(evaluate(board));
        // With ten boards i runs from 0 to 9 and back to 0, without a division in the timed loop.
        i = i + 1 == n ? 0 : i + 1;
    }
}

void BM_EvaluateMiddlegameWarm(benchmark::State &state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static pointer keeps the FEN parsing to the first call.
    static bench_positions_t *set = positions_of(MiddlegameFens);
    run(state, set, false);
}

void BM_EvaluateMiddlegameCold(benchmark::State &state)
{
    static bench_positions_t *set = positions_of(MiddlegameFens);
    run(state, set, true);
}

void BM_EvaluateEndgameWarm(benchmark::State &state)
{
    static bench_positions_t *set = positions_of(EndgameFens);
    run(state, set, false);
}

void BM_EvaluateEndgameCold(benchmark::State &state)
{
    static bench_positions_t *set = positions_of(EndgameFens);
    run(state, set, true);
}

} // namespace

BENCHMARK(BM_EvaluateMiddlegameWarm);
BENCHMARK(BM_EvaluateMiddlegameCold);
BENCHMARK(BM_EvaluateEndgameWarm);
BENCHMARK(BM_EvaluateEndgameCold);
