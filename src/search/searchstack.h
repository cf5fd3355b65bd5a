// SPDX-License-Identifier: GPL-3.0-or-later
// The search stack: one record per ply of the line being searched, and the
// row of the continuation history that a record points to.
#pragma once

#include <cstdint>

#include "core/types.h"

// One row of the continuation history: by piece code and destination of the candidate move.
using piece_history_t = int16_t[PIECE_NB][SQUARE_NB];

// One record per ply of the current line; the root uses the third record so
// that every node can look two plies back.
struct searchstack_t {
    int plies;
    score_t static_eval;
    move_t killers[2];
    move_t excluded_move;
    move_t current_move;
    move_t *pv;
    piece_history_t *piece_history;
};
