// SPDX-License-Identifier: GPL-3.0-or-later
// A playing strength below the engine's own, for people: a node budget per
// move and a move chosen among the best lines with an error that shrinks as
// the level rises.
#pragma once

#include <cstdint>

#include "core/types.h"

inline constexpr int StrengthMinElo = 1350;
inline constexpr int StrengthMaxElo = 2850;
// The most lines a limited strength chooses among.
inline constexpr int MaxStrengthLines = 4;

// Nodes (all threads together) one move may cost at this level.
uint64_t strength_node_budget(int elo);

// Spread of the error in centipawns: how far below the best line a choice may
// fall, and how often.
int strength_temperature(int elo);
int strength_max_loss(int elo);
// Lines searched, at least, and chosen among (1 to MaxStrengthLines).
int strength_lines(int elo);

// Index of the line to play among `count` lines (their scores in descending
// order, from one completed iteration), given a uniform 64-bit random number.
// A found mate is always played, a line that runs into one never, unless all
// do: then the one that resists longest.
int strength_pick(const score_t *scores, int count, int elo, uint64_t random);

// The random number of one search: a function of the game's seed and the
// position only, so that a game repeats move for move, pondering or not.
uint64_t strength_random(hashkey_t position_key);

// The next game draws other numbers. The seed is fixed at start-up, so a new
// process repeats its games.
void strength_new_game(void);
void strength_reset_seed(void);
