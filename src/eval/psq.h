// Piece values and piece-square tables, folded at start-up into PsqScore: one
// score pair per coloured piece and square, material included.
#pragma once

#include "core/types.h"

// By phase (0 midgame, 1 endgame) and coloured piece code.
// clang-format off
inline constexpr score_t PieceScores[2][PIECE_NB] = {
    {0, 75, 348, 366, 490, 1078, 0, 0, 0, 75, 348, 366, 490, 1078, 0, 0},
    {0, 162, 577, 614, 974, 1823, 0, 0, 0, 162, 577, 614, 974, 1823, 0, 0},
};
// clang-format on

extern scorepair_t PsqScore[PIECE_NB][SQUARE_NB];

// Builds PsqScore; must run before any position is set.
void psq_score_init(void);
