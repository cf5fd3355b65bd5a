// SPDX-License-Identifier: GPL-3.0-or-later
// Static exchange evaluation: whether the captures a move starts on its
// destination gain at least a threshold, with both sides recapturing cheapest first.
#pragma once

#include "core/board.h"

// Normal moves only: callers treat promotions, en passant and castling as passing.
bool see_greater_than(const board_t *board, move_t move, score_t threshold);
