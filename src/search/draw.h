// SPDX-License-Identifier: GPL-3.0-or-later
// Draws by rule inside the search: the fifty-move rule, repetitions, and
// upcoming repetitions found through the cuckoo tables.
#pragma once

#include "core/board.h"
#include "core/types.h"
#include "search/worker.h"

// Drawn by the fifty-move rule (unless checkmated) or by repetition; ply is
// the node's distance from the root.
bool game_is_drawn(const board_t *board, int ply);

// Whether the side to move has a reversible move back into a position of the
// current line (inside the search, or a repeated one before the root).
bool game_has_cycle(const board_t *board, int ply);

// -1 or +1 by bit 1 of the node count, so that draws do not all score alike.
inline score_t draw_score(const worker_t *worker)
{
    return score_t(int(worker->nodes.load(std::memory_order_relaxed) & 2) - 1);
}
