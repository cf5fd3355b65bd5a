// SPDX-License-Identifier: GPL-3.0-or-later
// Perft over the real make/unmake and the legal generator; the last ply is
// counted instead of being played. Debug builds check every incremental update.
#include "core/perft.h"

#include <cassert>
#include <chrono>

#include "core/move.h"
#include "core/movegen.h"
#include "core/report.h"

// Walks the legal move tree depth first on one board, adding up leaf counts as each move is
// undone; the report times that walk and prints its rate.
uint64_t perft(board_t *board, int depth, perft_stop_t stopped)
{
    if (depth <= 0) return 1;
    if (depth == 1) return uint64_t(count_legal_moves(board));
    // Returning 0 still lets every caller undo its move, so an abandoned count leaves the board as
    // it was.
    if (stopped && stopped()) return 0;

    movelist_t list;
    // Siblings can share this entry because each move is undone before the next is made.
    boardstack_t next;
    uint64_t nodes = 0;
    const extmove_t *end = generate_all(list.moves, board);

    for (const extmove_t *m = list.moves; m < end; ++m) {
        do_move_gc(board, m->move, &next, move_gives_check(board, m->move));
        assert(board_is_ok(board));
        nodes += perft(board, depth - 1, stopped);
        undo_move(board, m->move);
        assert(board_is_ok(board));
    }
    return nodes;
}

void perft_report(board_t *board, int depth, perft_stop_t stopped)
{
    using clock = std::chrono::steady_clock;

    const auto start = clock::now();
    const uint64_t nodes = perft(board, depth, stopped);
    if (stopped && stopped()) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
    Reporter.perft(nodes, uint64_t(elapsed));
}
