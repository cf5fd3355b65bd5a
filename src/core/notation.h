// SPDX-License-Identifier: GPL-3.0-or-later
// Long algebraic move notation (e2e4, e7e8q), with castling written as the
// king's two-square move or, in Chess960 mode or when the king does not stand
// on its e-file square, as king takes own rook.
#pragma once

#include <string_view>

#include "core/board.h"

// Text of a move in a static buffer, valid until the next call.
const char *move_to_str(move_t move, bool chess960);

// The legal move of board whose notation is text (a promotion letter may be
// upper case), or NO_MOVE.
move_t str_to_move(const board_t *board, std::string_view text);

// The same against the global Board.
inline move_t str_to_move(std::string_view text) { return str_to_move(&Board, text); }
