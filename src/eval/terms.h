// The evaluation terms the driver sums: piece activity, passed-pawn king
// distances, threats and king safety. Each returns the score pair of side us.
#pragma once

#include "core/types.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"

struct board_t;

// Pawn and king attacks, king zones, mobility areas and closedness of the position.
void evalinfo_init(const board_t *board, evalinfo_t *info);

// Piece loops; each also records its attacks and king-zone pressure in info.
scorepair_t evaluate_knights(const board_t *board, color_t us, evalinfo_t *info, const pawn_entry_t *pe);
scorepair_t evaluate_bishops(const board_t *board, color_t us, evalinfo_t *info);
scorepair_t evaluate_rooks(const board_t *board, color_t us, evalinfo_t *info);
scorepair_t evaluate_queens(const board_t *board, color_t us, evalinfo_t *info);

scorepair_t evaluate_passed_pos(const board_t *board, color_t us, const pawn_entry_t *pe);

// Both read the attack sets of all eight piece loops.
scorepair_t evaluate_threats(const board_t *board, color_t us, const evalinfo_t *info);
scorepair_t evaluate_safety(const board_t *board, color_t us, const evalinfo_t *info);
