// SPDX-License-Identifier: GPL-3.0-or-later
// Static exchange evaluation: whether the captures a move starts on its
// destination gain at least a threshold, with both sides recapturing cheapest first.
#pragma once

#include "core/board.h"

// Normal moves only: callers treat promotions, en passant and castling as passing.
bool see_greater_than(const board_t *board, move_t move, score_t threshold);

// Whether the exchange counts the piece of a checking move as taken though
// the checked side may have no legal way to take it: behind a discovered check
// only the king moves, and a move off a line to the enemy king may pin the
// piece that would take. A mate in one can hide behind a losing exchange there.
bool see_misjudges_check(const board_t *board, move_t move);
