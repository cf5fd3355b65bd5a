// SPDX-License-Identifier: GPL-3.0-or-later
// King distances to the passed pawns: the part of the passed-pawn score that
// cannot live in the pawn cache because it depends on the kings.
#pragma once

#include "core/board.h"
#include "eval/pawns.h"

// By king distance to the pawn; 0 cannot occur.
inline constexpr scorepair_t PP_OurKingProximity[8] = {
    S(0, 0), S(-8, 37), S(-18, 27), S(-14, -1), S(-8, -15), S(0, -18), S(20, -24), S(-1, -24),
};
inline constexpr scorepair_t PP_TheirKingProximity[8] = {
    S(0, 0), S(-51, -111), S(12, -25), S(1, 3), S(3, 18), S(4, 29), S(5, 37), S(-4, 32),
};

ZELVO_EVAL_INLINE scorepair_t evaluate_passed_pos(const board_t *board, color_t us, const pawn_entry_t *pe)
{
    const square_t our_king = get_king_square(board, us);
    const square_t their_king = get_king_square(board, us ^ 1);
    bitboard_t passed = pe->passed[us];
    scorepair_t value = 0;

    while (passed) {
        const square_t sq = bb_pop_first_sq(&passed);
        value += PP_OurKingProximity[SquareDistance[our_king][sq]] +
                 PP_TheirKingProximity[SquareDistance[their_king][sq]];
    }
    return value;
}
