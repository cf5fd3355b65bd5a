// SPDX-License-Identifier: GPL-3.0-or-later
// Root moves of one worker's search: each legal root move with its score in
// the current and the last completed iteration and the line it begins.
#pragma once

#include "core/types.h"

struct worker_t;

struct root_move_t {
    move_t move;
    int seldepth;
    score_t prev_score;
    score_t score;
    // A search of this go found the move mated, as a score or an upper bound.
    bool seen_mated;
    // The line, ended by NO_MOVE; no line is longer than the ply limit.
    move_t pv[256];
};

// Stable sort of [first, end) by score, then previous score, both descending.
void sort_root_moves(root_move_t *first, root_move_t *end);

// Marks [first, end) as not scored in the current iteration.
void clear_root_scores(root_move_t *first, root_move_t *end);

// The worker's root move for `move`, searched among the lines not yet
// finished (from pv_line on); null when the move is not a root move there.
root_move_t *find_root_move(worker_t *worker, move_t move);
