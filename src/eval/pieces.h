// SPDX-License-Identifier: GPL-3.0-or-later
// Piece activity: mobility, knight outposts and shields, the bishop pair, rooks
// on open files, and the attack and king-zone records the safety terms read.
// Inline, so that the driver's calls compile with the colour as a constant.
#pragma once

#include "core/board.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"

// By closedness 0 (open) to 4 (locked).
inline constexpr scorepair_t ClosedPosKnight[5] = {S(-22, -22), S(1, -13), S(5, 0), S(7, 11), S(8, 32)};
inline constexpr scorepair_t KnightShielded = S(4, 19);
inline constexpr scorepair_t KnightOutpost = S(10, -15);
// Replaces KnightOutpost rather than adding to it, while the centre bonus comes on top: a
// pawn-guarded outpost on a centre file earns S(25, 6) + S(14, -1) = S(39, 5).
inline constexpr scorepair_t KnightSolidOutpost = S(25, 6);
inline constexpr scorepair_t KnightCenterOutpost = S(14, -1);
inline constexpr scorepair_t BishopPairBonus = S(24, 97);
inline constexpr scorepair_t BishopShielded = S(7, 19);
inline constexpr scorepair_t RookOnOpenFile = S(32, 11);
inline constexpr scorepair_t RookOnSemiOpenFile = S(13, 26);
inline constexpr scorepair_t RookXrayQueen = S(10, 3);
// The four weights are added once per piece that reaches the king zone, however many of its
// squares the piece hits.
inline constexpr scorepair_t KnightWeight = S(35, 3);
inline constexpr scorepair_t BishopWeight = S(25, 2);
inline constexpr scorepair_t RookWeight = S(21, -10);
inline constexpr scorepair_t QueenWeight = S(25, -2);

// By the number of attacked squares inside the mobility area.
inline constexpr scorepair_t MobilityN[9] = {
    S(-52, 10), S(-43, -24), S(-37, 32), S(-32, 59), S(-25, 70),
    S(-21, 86), S(-16, 93),  S(-11, 93), S(-9, 85),
};
// The table sizes follow from the most squares a piece can attack, plus one for zero: 8 for a
// knight, 13 for a bishop, 14 for a rook and 27 for a queen. The count therefore cannot run past
// the end.
inline constexpr scorepair_t MobilityB[14] = {
    S(-47, -37), S(-45, -55), S(-32, -19), S(-28, 11), S(-20, 31), S(-14, 45), S(-11, 55),
    S(-13, 60),  S(-13, 64),  S(-10, 61),  S(-7, 56),  S(-5, 52),  S(2, 48),   S(19, 16),
};
inline constexpr scorepair_t MobilityR[15] = {
    S(-107, 26), S(-42, 17),  S(-36, 75),  S(-39, 89),  S(-35, 100), S(-32, 112), S(-30, 125), S(-24, 126),
    S(-22, 134), S(-14, 136), S(-14, 141), S(-12, 143), S(-3, 139),  S(1, 133),   S(12, 117),
};
inline constexpr scorepair_t MobilityQ[28] = {
    S(-95, -185), S(22, 118), S(1, 177),  S(-2, 164), S(2, 106),  S(-1, 110), S(-2, 136),
    S(0, 167),    S(3, 178),  S(7, 190),  S(9, 197),  S(12, 199), S(14, 208), S(15, 207),
    S(16, 213),   S(16, 212), S(19, 213), S(18, 208), S(21, 202), S(23, 197), S(27, 187),
    S(28, 186),   S(16, 190), S(19, 174), S(43, 156), S(-4, 176), S(16, 183), S(48, 159),
};

// Relative ranks 4 to 6 of each side.
inline constexpr bitboard_t OutpostRanks[2] = {0x0000FFFFFF000000ull, 0x000000FFFFFF0000ull};

// The squares one rank ahead of b, as side us sees ahead.
constexpr bitboard_t square_ahead_bb(color_t us, bitboard_t b)
{
    return us == WHITE ? shift_up(b) : shift_down(b);
}

// The steps every piece shares: pins, the attack record, mobility, king-zone pressure.
template <piecetype_t Type, int N>
ZELVO_EVAL_INLINE scorepair_t evaluate_piece_common(const board_t *board, color_t us, square_t sq,
                                                    bitboard_t attacks, evalinfo_t *info,
                                                    const scorepair_t (&mobility)[N], scorepair_t weight)
{
    // Handled before anything is recorded, so that squares a pinned piece cannot go to count
    // neither as mobility nor in the threat and safety terms.
    if (__builtin_expect((board->stack->king_blockers[us] & square_bb(sq)) != 0, 0)) {
        // A knight's move always leaves the line it is pinned on, so nothing remains and it scores
        // MobilityN[0]. A slider keeps the squares on the line through its king.
        if constexpr (Type == KNIGHT)
            attacks = 0;
        else
            attacks &= LineBits[get_king_square(board, us)][sq];
    }
    if (attacks) {
        info->pieceAttacks[us][Type] |= attacks;
        // Must come before the merge into attacks on the next line; otherwise every square of this
        // piece would overlap itself and be marked as attacked twice. The records accumulate over
        // the calls, so they have to be initialised before the first piece.
        info->doubleAttacks[us] |= info->attacks[us] & attacks;
        info->attacks[us] |= attacks;
        const bitboard_t zoneHits = attacks & info->zone[us];
        if (zoneHits) {
            // A rook hitting three zone squares adds one attacker, RookWeight once and three hits.
            // In evaluate_safety that makes S(21, -10) + 3 * S(21, -20) = S(84, -70) before the
            // other terms. The attacker count decides there whether the attack is scored at all:
            // one is enough with a queen, two are needed without.
            info->zoneAttackers[us] += 1;
            info->zoneWeight[us] += weight;
            info->zoneHits[us] += popcount_sparse(zoneHits);
        }
    }
    // Also reached with an empty attack set, which reads entry 0, so a piece without moves still
    // gets its mobility penalty.
    return mobility[popcount(attacks & info->mobilityArea[us])];
}

ZELVO_EVAL_INLINE scorepair_t evaluate_knights(const board_t *board, color_t us, evalinfo_t *info,
                                               const pawn_entry_t *pe)
{
    const color_t them = us ^ 1;
    const bitboard_t our_pawns = piece_bb(board, us, PAWN);
    bitboard_t knights = piece_bb(board, us, KNIGHT);
    scorepair_t value = 0;

    while (knights) {
        const square_t sq = bb_pop_first_sq(&knights);
        const bitboard_t sq_bb = square_bb(sq);

        // The table has five entries, so closedness must already be set and lie within 0 to 4.
        value += ClosedPosKnight[info->closedness];
        if (square_ahead_bb(us, sq_bb) & our_pawns) value += KnightShielded;
        // The enemy attack span holds the squares their pawns attack now or could attack by
        // advancing straight ahead. Outside it, no enemy pawn can drive the knight away without
        // first changing files by a capture.
        if (sq_bb & OutpostRanks[us] & ~pe->attackSpan[them]) {
            // Reads our pawn attacks from the record, so these must be entered before the knights
            // are evaluated. The outpost bonus does not depend on a pin, which affects only the
            // shared part below.
            value += (info->pieceAttacks[us][PAWN] & sq_bb) ? KnightSolidOutpost : KnightOutpost;
            if (sq_bb & CENTER_FILES_BB) value += KnightCenterOutpost;
        }
        value += evaluate_piece_common<KNIGHT>(board, us, sq, PseudoMoves[KNIGHT][sq], info, MobilityN,
                                               KnightWeight);
    }
    return value;
}

ZELVO_EVAL_INLINE scorepair_t evaluate_bishops(const board_t *board, color_t us, evalinfo_t *info)
{
    const bitboard_t our_pawns = piece_bb(board, us, PAWN);
    const bitboard_t occupancy = occupancy_bb(board);
    bitboard_t bishops = piece_bb(board, us, BISHOP);
    // Tested before the loop empties the set. Only the number of bishops matters, not the colour
    // of their squares.
    scorepair_t value = more_than_one(bishops) ? BishopPairBonus : 0;

    while (bishops) {
        const square_t sq = bb_pop_first_sq(&bishops);

        if (square_ahead_bb(us, square_bb(sq)) & our_pawns) value += BishopShielded;
        value += evaluate_piece_common<BISHOP>(board, us, sq, bishop_moves(sq, occupancy), info, MobilityB,
                                               BishopWeight);
    }
    return value;
}

ZELVO_EVAL_INLINE scorepair_t evaluate_rooks(const board_t *board, color_t us, evalinfo_t *info)
{
    const color_t them = us ^ 1;
    const bitboard_t our_pawns = piece_bb(board, us, PAWN);
    const bitboard_t their_pawns = piece_bb(board, them, PAWN);
    const bitboard_t their_queens = piece_bb(board, them, QUEEN);
    const bitboard_t occupancy = occupancy_bb(board);
    bitboard_t rooks = piece_bb(board, us, ROOK);
    scorepair_t value = 0;

    while (rooks) {
        const square_t sq = bb_pop_first_sq(&rooks);
        const bitboard_t file = FILE_A_BB << file_of(sq);

        // Our own pawn anywhere on the file, even behind the rook, rules out both bonuses.
        if (!(file & our_pawns)) value += (file & their_pawns) ? RookOnSemiOpenFile : RookOnOpenFile;
        // Pieces between rook and queen do not matter, nor do pawns on the file. On a file without
        // pawns the two bonuses add up to S(32, 11) + S(10, 3) = S(42, 14).
        if (file & their_queens) value += RookXrayQueen;
        value += evaluate_piece_common<ROOK>(board, us, sq, rook_moves(sq, occupancy), info, MobilityR,
                                             RookWeight);
    }
    return value;
}

// Queens have no terms beyond the shared ones. The piece functions must have run for both sides
// before evaluate_safety, which reads the defender's attacks and double attacks as well as the
// attacker's.
ZELVO_EVAL_INLINE scorepair_t evaluate_queens(const board_t *board, color_t us, evalinfo_t *info)
{
    const bitboard_t occupancy = occupancy_bb(board);
    bitboard_t queens = piece_bb(board, us, QUEEN);
    scorepair_t value = 0;

    while (queens) {
        const square_t sq = bb_pop_first_sq(&queens);
        value += evaluate_piece_common<QUEEN>(board, us, sq, queen_moves(sq, occupancy), info, MobilityQ,
                                              QueenWeight);
    }
    return value;
}
