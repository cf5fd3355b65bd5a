// SPDX-License-Identifier: GPL-3.0-or-later
// The staged move picker: table move, good captures, killers, counter move,
// quiet moves by history (only the checks once quiet moves are skipped),
// deferred captures; or table move and evasions in check.
#pragma once

#include "core/board.h"
#include "core/types.h"
#include "search/history.h"
#include "search/worker.h"

// Capture values by piece type: victims only, the capture history tells attackers apart.
inline constexpr int16_t MVV_LVA[PIECETYPE_NB] = {0, 0, 640, 640, 1280, 2560, 0, 0};

// The numbers are part of the interface: the quiescence search stops at STAGE_BAD_CAPTURES.
enum : int {
    STAGE_TT_MOVE = 0,
    STAGE_GEN_CAPTURES,
    STAGE_GOOD_CAPTURES,
    STAGE_KILLER1,
    STAGE_KILLER2,
    STAGE_COUNTER,
    STAGE_GEN_QUIETS,
    STAGE_QUIETS,
    STAGE_QUIET_CHECKS,
    STAGE_BAD_CAPTURES,
    STAGE_EVASION_TT_MOVE,
    STAGE_GEN_EVASIONS,
    STAGE_EVASIONS
};

// Captures that fail the exchange test are copied to the front of moves, into
// slots already handed out, so bad_end never passes current.
struct movepick_t {
    extmove_t moves[MAX_MOVES];
    extmove_t *end;
    extmove_t *current;
    extmove_t *bad_end;
    bool in_qsearch;
    int stage;
    move_t tt_move;
    move_t killer1;
    move_t killer2;
    move_t counter;
    const board_t *board;
    worker_t *worker;
    piece_history_t *prev_history;
    piece_history_t *prev2_history;
};

void movepick_init(movepick_t *mp, bool in_qsearch, const board_t *board, worker_t *worker, move_t tt_move,
                   searchstack_t *ss);

// Next pseudo-legal move, or NO_MOVE when exhausted. skip_quiets may be raised
// between calls once no further quiet move is worth trying; quiet checks still
// come out.
move_t movepick_next_move(movepick_t *mp, bool skip_quiets);

// One selection-sort step: brings the best-scored slot of current .. end - 1 to
// current (ties to the slot nearest current) and returns its move. The scan
// keeps the best so far with conditional moves: a branch on each new best
// would mispredict about as often as it is taken.
inline move_t place_top_move(extmove_t *current, extmove_t *end)
{
    const int count = int(end - current);
    int best = 0;
    int best_score = current->score;

    for (int i = 1; i < count; ++i) {
        const int score = current[i].score;
        const bool better = score > best_score;

        best_score = better ? score : best_score;
        best = better ? i : best;
    }

    const extmove_t top = current[best];

    current[best] = *current;
    *current = top;
    return top.move;
}
