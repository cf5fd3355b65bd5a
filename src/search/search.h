// SPDX-License-Identifier: GPL-3.0-or-later
// Principal variation search of one worker, with the reduction and pruning
// tables it reads.
#pragma once

#include "core/types.h"
#include "search/worker.h"

struct board_t;
struct searchstack_t;

// Late-move reductions by depth and move count.
extern int Reductions[64][64];
// Late-move pruning move counts by improving flag and depth (1 to 6).
extern int Pruning[2][7];

void init_reduction_table();

// Fail-soft alpha-beta search of the position on the worker's board to
// `depth` (at most 0
// drops into the quiescence search); `ss` is the node's search stack record.
score_t search(worker_t *worker, int depth, score_t alpha, score_t beta, searchstack_t *ss, bool pv_node);
