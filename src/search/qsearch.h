// SPDX-License-Identifier: GPL-3.0-or-later
// Quiescence search: captures and queen promotions until the position is
// quiet, every evasion when in check.
#pragma once

#include "core/types.h"

struct searchstack_t;
struct worker_t;

score_t qsearch(worker_t *worker, score_t alpha, score_t beta, searchstack_t *ss, bool pv_node);

// pv = move followed by the child's line, up to and including its final 0.
inline void update_pv(move_t *pv, move_t move, const move_t *child_pv)
{
    *pv++ = move;
    while ((*pv++ = *child_pv++) != NO_MOVE) {
    }
}
