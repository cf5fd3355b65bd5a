// SPDX-License-Identifier: GPL-3.0-or-later
// The position command: sets Board from the start position or a FEN, plays the
// move list and keeps every state of the game for repetition detection.
#pragma once

#include <string>

#include "core/board.h"

// What makes a set-up position unplayable, or empty: not exactly one king a
// side, a material count that no game reaches (more than 16 men or 8 pawns a
// side, more promoted pieces than missing pawns), a pawn on the first or last
// rank, or the side not to move in check.
std::string position_problem(const board_t *board);

// Why the last position command was refused (its FEN, its form or a move of its
// list), or null when it set a position. Until the next accepted one there is
// no position to search or show.
const char *position_refusal(void);

// Number of states in the current game history (the set-up position counts one).
int position_history_size(void);

void uci_position(const char *args);
