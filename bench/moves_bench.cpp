// SPDX-License-Identifier: GPL-3.0-or-later
// Move machinery speed: generating and counting legal moves, making and
// taking back moves, the legality and gives-check tests, static exchange and
// a small perft, over fixed positions; rates are per move or per position.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_positions.h"
#include "core/board.h"
#include "core/move.h"
#include "core/movegen.h"
#include "core/perft.h"
#include "core/see.h"
#include "core/tt.h"

namespace {

// BM_Perft4Kiwipete picks its position by index 1, so the second row must stay in place; the other
// benchmarks loop over all rows.
const char *const Fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "2r4r/1p4k1/1Pnp4/3Qb1pq/8/4BpPp/5P2/2RR1BK1 w - - 0 42",
    "r1bq1rk1/pp2b1pp/n1pp1n2/3P1p2/2P1p3/2N1P2N/PP2BPPP/R1BQ1RK1 b - - 2 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

// Built once; every benchmark works on its own copy of the boards.
const bench_positions_t &positions()
{
    static const bench_positions_t set = [] {
        bench_positions_t s = load_bench_positions(Fens);
        // Every working_set_t reads positions() in its constructor, so the transposition table is
        // sized once, before any benchmark makes a move.
        tt_resize(16);
        return s;
    }();
    return set;
}

// Copies whose state pointers point at their own first records.
struct working_set_t {
    std::vector<board_t> boards;
    std::vector<boardstack_t> stacks;

    working_set_t() : boards(positions().boards), stacks(positions().stacks)
    {
        // The copied boards still point at the shared set's records, so each is redirected to its
        // own copy. The implicit copy constructor does not do this: a copied working_set_t would
        // point into the one it came from.
        for (size_t i = 0; i < boards.size(); ++i) boards[i].stack = &stacks[i];
    }
};

std::vector<move_t> moves_of(const board_t *board, bool pseudo_legal)
{
    movelist_t list;
    const extmove_t *end =
        pseudo_legal ? generate_classic(list.moves, board) : generate_all(list.moves, board);
    std::vector<move_t> moves;
    for (const extmove_t *m = list.moves; m < end; ++m) moves.push_back(m->move);
    return moves;
}

void BM_GenerateAll(benchmark::State &state)
{
    working_set_t w;
    int64_t moves = 0;
    movelist_t list;

    for (auto _ : state)
        for (const board_t &b : w.boards) {
            extmove_t *end = generate_all(list.moves, &b);
            benchmark::DoNotOptimize(end);
            moves += end - list.moves;
        }
    // An item here is a position, not a move, so the rate compares directly with
    // BM_CountLegalMoves. The moves/pos counter is an average that does not depend on speed: two
    // iterations over eight boards divide the total by 16.
    state.SetItemsProcessed(int64_t(state.iterations() * w.boards.size()));
    state.counters["moves/pos"] = double(moves) / double(state.iterations() * w.boards.size());
}
BENCHMARK(BM_GenerateAll);

void BM_CountLegalMoves(benchmark::State &state)
{
    working_set_t w;

    for (auto _ : state)
        for (const board_t &b : w.boards) benchmark::DoNotOptimize(count_legal_moves(&b));
    state.SetItemsProcessed(int64_t(state.iterations() * w.boards.size()));
}
BENCHMARK(BM_CountLegalMoves);

void BM_DoUndoMove(benchmark::State &state)
{
    working_set_t w;
    std::vector<std::vector<move_t>> moves;
    std::vector<std::vector<char>> checks;
    int64_t per_round = 0;

    for (const board_t &b : w.boards) {
        moves.push_back(moves_of(&b, false));
        checks.emplace_back();
        // The gives-check answers are worked out before timing starts and handed to do_move_gc, so
        // the loop below does not pay for them. They are held as char because vector<bool> would
        // pack them into bits.
        for (move_t m : moves.back()) checks.back().push_back(move_gives_check(&b, m));
        per_round += int64_t(moves.back().size());
    }
    // One record is enough because each move is taken back before the next is made; two moves in a
    // row would overwrite a record still in use.
    boardstack_t next;
    for (auto _ : state)
        for (size_t i = 0; i < w.boards.size(); ++i)
            for (size_t j = 0; j < moves[i].size(); ++j) {
                do_move_gc(&w.boards[i], moves[i][j], &next, checks[i][j]);
                undo_move(&w.boards[i], moves[i][j]);
                benchmark::ClobberMemory();
            }
    state.SetItemsProcessed(int64_t(state.iterations()) * per_round);
}
BENCHMARK(BM_DoUndoMove);

// Runs test over every pseudo-legal move of the positions; rate per move.
template <typename Test> void run_move_test(benchmark::State &state, bool captures_only, Test test)
{
    working_set_t w;
    std::vector<std::vector<move_t>> moves;
    int64_t per_round = 0;

    for (const board_t &b : w.boards) {
        moves.emplace_back();
        // With captures_only set, a move must be of type NORMAL_MOVE and land on an occupied
        // square, so other move types are left out even when they capture. Filtering happens
        // before timing, and per_round counts only the moves kept.
        for (move_t m : moves_of(&b, true))
            if (!captures_only || (move_type(m) == NORMAL_MOVE && b.mailbox[to_sq(m)] != NO_PIECE))
                moves.back().push_back(m);
        per_round += int64_t(moves.back().size());
    }
    for (auto _ : state)
        for (size_t i = 0; i < w.boards.size(); ++i)
            for (move_t m : moves[i]) benchmark::DoNotOptimize(test(&w.boards[i], m));
    state.SetItemsProcessed(int64_t(state.iterations()) * per_round);
}

void BM_MoveIsLegal(benchmark::State &state) { run_move_test(state, false, move_is_legal); }
BENCHMARK(BM_MoveIsLegal);

void BM_MoveGivesCheck(benchmark::State &state) { run_move_test(state, false, move_gives_check); }
BENCHMARK(BM_MoveGivesCheck);

void BM_MoveIsPseudoLegal(benchmark::State &state) { run_move_test(state, false, move_is_pseudo_legal); }
BENCHMARK(BM_MoveIsPseudoLegal);

void BM_SeeGreaterThan(benchmark::State &state)
{
    // The lambda fixes the threshold at 0 to give the two-argument form that run_move_test calls.
    run_move_test(state, true, [](const board_t *b, move_t m) { return see_greater_than(b, m, 0); });
}
BENCHMARK(BM_SeeGreaterThan);

void BM_Perft4Kiwipete(benchmark::State &state)
{
    working_set_t w;
    uint64_t nodes = 0;

    // Every iteration starts from the same board, so perft has to leave it as it found it. Items
    // are the summed perft results, which makes the rate nodes per second.
    for (auto _ : state) nodes += perft(&w.boards[1], 4);
    state.SetItemsProcessed(int64_t(nodes));
}
BENCHMARK(BM_Perft4Kiwipete)->Unit(benchmark::kMillisecond);

} // namespace
