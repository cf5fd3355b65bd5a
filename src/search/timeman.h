// SPDX-License-Identifier: GPL-3.0-or-later
// Time management: how long the main worker thinks, the soft limit between
// iterations, and the hard limit and node limit checked inside the search.
#pragma once

#include <cstdint>

#include "core/types.h"

struct board_t;
struct goparams_t;
struct root_move_t;

using clock_ms_t = int64_t;

// Milliseconds on a monotonic clock; every reading of one search comes from it.
clock_ms_t chess_clock();

enum : int { TM_CLOCK = 0, TM_MOVETIME = 1, TM_NONE = 2 };

struct timeman_t {
    clock_ms_t start;
    int mode;
    bool pondering;
    clock_ms_t average_time;
    clock_ms_t maximal_time;
    clock_ms_t optimal_time;
    score_t prev_score;
    move_t prev_bestmove;
    int stability;
    int bestmove_type;
};

extern timeman_t Timeman;

// The period before a time control that one side is playing, as its first go
// showed it: the moves to go, the game ply and the clock then. moves == 0 is
// no period known.
struct control_period_t {
    int moves;
    int ply;
    clock_ms_t clock;
};

// Kind of best move (0 to 7), which scales the time of the next iteration.
int classify_bestmove(const board_t *board, move_t move);

// The arithmetic of timeman_init on explicit inputs, so it can be checked alone.
// `period` is the mover's period before its time control, found again or begun
// by this go at game ply `ply`; without it the clock now stands for the
// period's.
void timeman_setup(timeman_t *tm, const goparams_t *params, color_t us, int overhead, clock_ms_t now,
                   control_period_t *period = nullptr, int ply = 0);

// Rescales the soft limit after an iteration whose best move is `bestmove`
// with score `score`; `board` is the root position, used to classify a new move.
void timeman_rescale(timeman_t *tm, const board_t *board, move_t bestmove, score_t score);

void timeman_init(const board_t *board);
// A new game: the periods of both sides are forgotten.
void timeman_new_game();
// Rescales the soft limit after an iteration from the root moves it sorted.
void timeman_update(const board_t *board, const root_move_t *root_moves);

// True when the iteration loop must end (checked after each iteration).
bool timeman_time_is_up();

// Called at every node of the main worker; stops the search on the node limit
// or the hard time limit, testing once every 1000 calls.
void check_time();
