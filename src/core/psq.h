// SPDX-License-Identifier: GPL-3.0-or-later
// Piece values and piece-square tables, folded at start-up into PsqScore: one
// score pair per coloured piece and square, material included.
#pragma once

#include "core/types.h"

enum : int { MG = 0, EG = 1 };

// The one table of piece values, by phase and coloured piece code (a white
// piece's code is its type): the board's material, the exchange evaluation,
// the endgame rules and the time manager all read it.
// clang-format off
inline constexpr score_t PieceScores[2][PIECE_NB] = {
    {0, 75, 348, 366, 490, 1078, 0, 0, 0, 75, 348, 366, 490, 1078, 0, 0},
    {0, 162, 577, 614, 974, 1823, 0, 0, 0, 162, 577, 614, 974, 1823, 0, 0},
};
// clang-format on

// The values that rules name by their piece.
inline constexpr score_t PawnMgScore = PieceScores[MG][PAWN];
inline constexpr score_t PawnEgScore = PieceScores[EG][PAWN];
inline constexpr score_t KnightMgScore = PieceScores[MG][KNIGHT];
inline constexpr score_t BishopMgScore = PieceScores[MG][BISHOP];
inline constexpr score_t RookMgScore = PieceScores[MG][ROOK];
inline constexpr score_t RookEgScore = PieceScores[EG][ROOK];

extern scorepair_t PsqScore[PIECE_NB][SQUARE_NB];

// Builds PsqScore; must run before any position is set.
void psq_score_init(void);
