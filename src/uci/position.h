// The position command: sets Board from the start position or a FEN, plays the
// move list and keeps every state of the game for repetition detection.
#pragma once

#include "core/board.h"

// Whether a set-up position can be played: one king a side, no pawn on the first
// or last rank, the side not to move not in check, and a material count that a
// game can reach (at most 16 men and 8 pawns a side, no more promoted pieces
// than missing pawns).
bool position_is_legal(const board_t *board);

// Number of states in the current game history (the set-up position counts one).
int position_history_size(void);

void uci_position(const char *args);
