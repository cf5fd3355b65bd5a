// Perft: the number of leaf nodes of the legal move tree to a given depth,
// and the one-line report of the go perft command.
#pragma once

#include <cstdint>

#include "core/board.h"

// Depths of 0 and below count the position itself: 1.
uint64_t perft(board_t *board, int depth);

// Counts perft(board, depth) and prints "info nodes N nps N time N" as one line.
void perft_report(board_t *board, int depth);
