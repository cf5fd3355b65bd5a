// SPDX-License-Identifier: GPL-3.0-or-later
// Threats on valuable pieces by cheaper ones, and the attack on the enemy
// king, quadratic in the midgame.
#pragma once

#include <algorithm>

#include "core/board.h"
#include "eval/evaluate.h"

inline constexpr scorepair_t PawnAttacksMinor = S(39, 43);
inline constexpr scorepair_t PawnAttacksRook = S(22, 16);
inline constexpr scorepair_t PawnAttacksQueen = S(27, 5);
inline constexpr scorepair_t MinorAttacksRook = S(47, 30);
inline constexpr scorepair_t MinorAttacksQueen = S(37, 12);
inline constexpr scorepair_t RookAttacksQueen = S(39, 16);

inline constexpr scorepair_t AttackWeight = S(21, -20);
inline constexpr scorepair_t WeakKingZone = S(17, -18);
inline constexpr scorepair_t SafetyOffset = S(-21, -1);
inline constexpr scorepair_t QueenlessAttack = S(-109, -4);
inline constexpr scorepair_t SafeKnightCheck = S(47, 1);
inline constexpr scorepair_t SafeBishopCheck = S(36, 4);
inline constexpr scorepair_t SafeRookCheck = S(57, 5);
inline constexpr scorepair_t SafeQueenCheck = S(43, 4);
inline constexpr int SafetyMidgameLimit = 1800;

// Each rook or queen of them counts once, under its cheapest kind of attacker.
ZELVO_EVAL_INLINE scorepair_t evaluate_threats(const board_t *board, color_t us, const evalinfo_t *info)
{
    const color_t them = us ^ 1;
    const bitboard_t by_pawns = info->pieceAttacks[us][PAWN];
    const bitboard_t by_minors = info->pieceAttacks[us][KNIGHT] | info->pieceAttacks[us][BISHOP];
    const bitboard_t minors = piece_bb(board, them, KNIGHT) | piece_bb(board, them, BISHOP);
    bitboard_t rooks = piece_bb(board, them, ROOK);
    bitboard_t queens = piece_bb(board, them, QUEEN);

    // Most positions have no threat at all: skip the counts then.
    if (!((minors & by_pawns) | (rooks & (by_pawns | by_minors)) |
          (queens & (by_pawns | by_minors | info->pieceAttacks[us][ROOK]))))
        return 0;

    scorepair_t value = popcount_sparse(minors & by_pawns) * PawnAttacksMinor;

    value += popcount_sparse(rooks & by_pawns) * PawnAttacksRook;
    rooks &= ~by_pawns;
    value += popcount_sparse(queens & by_pawns) * PawnAttacksQueen;
    queens &= ~by_pawns;
    value += popcount_sparse(rooks & by_minors) * MinorAttacksRook;
    value += popcount_sparse(queens & by_minors) * MinorAttacksQueen;
    queens &= ~by_minors;
    value += popcount_sparse(queens & info->pieceAttacks[us][ROOK]) * RookAttacksQueen;
    return value;
}

ZELVO_EVAL_INLINE scorepair_t evaluate_safety(const board_t *board, color_t us, const evalinfo_t *info)
{
    const color_t them = us ^ 1;
    const bool has_queen = piece_bb(board, us, QUEEN) != 0;

    if (info->zoneAttackers[us] <= (has_queen ? 0 : 1)) return 0;

    // Squares we attack that they defend at most once, and then only with the king.
    const bitboard_t weak = info->attacks[us] & ~info->doubleAttacks[them] &
                            (~info->attacks[them] | info->pieceAttacks[them][KING]);
    // Squares our pieces may land on without being taken, or only at a loss.
    const bitboard_t safe = ~board->color_bb[us] & (~info->attacks[them] | (weak & info->doubleAttacks[us]));
    const square_t ksq = get_king_square(board, them);
    const bitboard_t occupancy = occupancy_bb(board);
    const bitboard_t knight_checks = PseudoMoves[KNIGHT][ksq];
    const bitboard_t bishop_checks = bishop_moves(ksq, occupancy);
    const bitboard_t rook_checks = rook_moves(ksq, occupancy);
    const bitboard_t queen_checks = bishop_checks | rook_checks;

    scorepair_t sum = info->zoneWeight[us] + info->zoneHits[us] * AttackWeight +
                      popcount_sparse(weak & info->zone[us]) * WeakKingZone + SafetyOffset;
    if (!has_queen) sum += QueenlessAttack;
    sum += popcount_sparse(knight_checks & info->pieceAttacks[us][KNIGHT] & safe) * SafeKnightCheck;
    sum += popcount_sparse(bishop_checks & info->pieceAttacks[us][BISHOP] & safe) * SafeBishopCheck;
    sum += popcount_sparse(rook_checks & info->pieceAttacks[us][ROOK] & safe) * SafeRookCheck;
    sum += popcount_sparse(queen_checks & info->pieceAttacks[us][QUEEN] & safe) * SafeQueenCheck;

    // Only positions with many promoted pieces reach the limit; beyond it the
    // square would overflow the midgame half of the running score.
    const int mg = std::clamp<int>(midgame_score(sum), 0, SafetyMidgameLimit);
    const int eg = endgame_score(sum) > 0 ? endgame_score(sum) : 0;
    return S(mg * mg / 256, eg / 16);
}
