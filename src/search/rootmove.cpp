// SPDX-License-Identifier: GPL-3.0-or-later
// Ordering and lookup of the root moves.
#include "search/rootmove.h"

#include <cstring>

#include "search/worker.h"

static bool root_move_before(const root_move_t &a, const root_move_t &b)
{
    return a.score > b.score || (a.score == b.score && a.prev_score > b.prev_score);
}

void sort_root_moves(root_move_t *first, root_move_t *end)
{
    // Insertion sort: stable, and the list is nearly sorted after each
    // iteration. The records are large, so only the keys are compared before
    // a record is moved.
    for (root_move_t *i = first + 1; i < end; ++i) {
        if (!root_move_before(*i, *(i - 1))) continue;
        root_move_t tmp;
        std::memcpy(&tmp, i, sizeof(root_move_t));
        root_move_t *j = i;
        while (j > first && root_move_before(tmp, *(j - 1))) {
            std::memcpy(j, j - 1, sizeof(root_move_t));
            --j;
        }
        std::memcpy(j, &tmp, sizeof(root_move_t));
    }
}

void clear_root_scores(root_move_t *first, root_move_t *end)
{
    for (root_move_t *r = first; r < end; ++r) r->score = -INF_SCORE;
}

root_move_t *find_root_move(worker_t *worker, move_t move)
{
    root_move_t *end = worker->root_moves + worker->root_count;
    for (root_move_t *r = worker->root_moves + worker->pv_line; r < end; ++r)
        if (r->move == move) return r;
    return nullptr;
}
