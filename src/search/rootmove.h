// SPDX-License-Identifier: GPL-3.0-or-later
// Root moves of one worker's search: each legal root move with its score in
// the current and the last completed iteration and the line it begins, and
// the ranking of the root moves by the endgame tables.
#pragma once

#include "core/types.h"

struct board_t;
struct worker_t;

struct root_move_t {
    move_t move;
    int seldepth;
    score_t prev_score;
    score_t score;
    // A search of this go found the move mated, as a score or an upper bound.
    bool seen_mated;
    // The move's rank by the endgame tables (0 for every move when the root
    // is not in them) and the score its line shows unless the search finds a
    // mate (NO_SCORE: the search's own).
    int tb_rank;
    score_t tb_score;
    // The line, ended by NO_MOVE; no line is longer than the ply limit.
    move_t pv[256];
};

// The root moves of a search in the order of their table ranks, best first,
// with each rank and the score its line shows, while the root is in the
// tables (count 0 otherwise). The main worker ranks them before the helpers
// start, and every worker takes its root moves from here.
struct root_tables_t {
    int count;
    move_t moves[MAX_MOVES];
    int ranks[MAX_MOVES];
    score_t scores[MAX_MOVES];
};

extern root_tables_t RootTables;

// Ranks the root moves of SearchMoves by the endgame tables into
// RootTables when the root has no castling rights and no more men than the
// search probes; counts the probes as the worker's. The search then probes
// no more unless only WDL could rank a won root. False, with RootTables
// empty, when the root is not in the tables.
bool rank_root_moves(board_t *board, worker_t *worker);

// Stable sort of [first, end) by table rank, then score, then previous
// score, all descending.
void sort_root_moves(root_move_t *first, root_move_t *end);

// Marks [first, end) as not scored in the current iteration.
void clear_root_scores(root_move_t *first, root_move_t *end);

// The worker's root move for `move`, searched among the candidates of the
// line being searched (from pv_line to line_end); null when the move is
// not one of them.
root_move_t *find_root_move(worker_t *worker, move_t move);
