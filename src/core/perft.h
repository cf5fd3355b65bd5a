// SPDX-License-Identifier: GPL-3.0-or-later
// Perft: the number of leaf nodes of the legal move tree to a given depth,
// and the one-line report of the go perft command.
#pragma once

#include <cstdint>

#include "core/board.h"

// Asked between moves whether the count is to be abandoned.
using perft_stop_t = bool (*)();

// Depths of 0 and below count the position itself: 1. When `stopped` says so,
// the count ends early and its result means nothing.
uint64_t perft(board_t *board, int depth, perft_stop_t stopped = nullptr);

// Counts perft(board, depth) and reports the count and its time (Reporter.perft);
// a count that `stopped` ends early reports nothing.
void perft_report(board_t *board, int depth, perft_stop_t stopped = nullptr);
