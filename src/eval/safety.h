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
    const bitboard_t byPawns = info->pieceAttacks[us][PAWN];
    const bitboard_t byMinors = info->pieceAttacks[us][KNIGHT] | info->pieceAttacks[us][BISHOP];
    const bitboard_t minors = piece_bb(board, them, KNIGHT) | piece_bb(board, them, BISHOP);
    bitboard_t rooks = piece_bb(board, them, ROOK);
    bitboard_t queens = piece_bb(board, them, QUEEN);
    scorepair_t value = popcount(minors & byPawns) * PawnAttacksMinor;

    value += popcount(rooks & byPawns) * PawnAttacksRook;
    rooks &= ~byPawns;
    value += popcount(queens & byPawns) * PawnAttacksQueen;
    queens &= ~byPawns;
    value += popcount(rooks & byMinors) * MinorAttacksRook;
    value += popcount(queens & byMinors) * MinorAttacksQueen;
    queens &= ~byMinors;
    value += popcount(queens & info->pieceAttacks[us][ROOK]) * RookAttacksQueen;
    return value;
}

ZELVO_EVAL_INLINE scorepair_t evaluate_safety(const board_t *board, color_t us, const evalinfo_t *info)
{
    const color_t them = us ^ 1;
    const bool hasQueen = piece_bb(board, us, QUEEN) != 0;

    if (info->zoneAttackers[us] <= (hasQueen ? 0 : 1)) return 0;

    // Squares we attack that they defend at most once, and then only with the king.
    const bitboard_t weak = info->attacks[us] & ~info->doubleAttacks[them] &
                            (~info->attacks[them] | info->pieceAttacks[them][KING]);
    // Squares our pieces may land on without being taken, or only at a loss.
    const bitboard_t safe = ~board->color_bb[us] & (~info->attacks[them] | (weak & info->doubleAttacks[us]));
    const square_t ksq = get_king_square(board, them);
    const bitboard_t occupancy = occupancy_bb(board);
    const bitboard_t knightChecks = PseudoMoves[KNIGHT][ksq];
    const bitboard_t bishopChecks = bishop_moves(ksq, occupancy);
    const bitboard_t rookChecks = rook_moves(ksq, occupancy);
    const bitboard_t queenChecks = bishopChecks | rookChecks;

    scorepair_t sum = info->zoneWeight[us] + info->zoneHits[us] * AttackWeight +
                      popcount(weak & info->zone[us]) * WeakKingZone + SafetyOffset;
    if (!hasQueen) sum += QueenlessAttack;
    sum += popcount(knightChecks & info->pieceAttacks[us][KNIGHT] & safe) * SafeKnightCheck;
    sum += popcount(bishopChecks & info->pieceAttacks[us][BISHOP] & safe) * SafeBishopCheck;
    sum += popcount(rookChecks & info->pieceAttacks[us][ROOK] & safe) * SafeRookCheck;
    sum += popcount(queenChecks & info->pieceAttacks[us][QUEEN] & safe) * SafeQueenCheck;

    // Only positions with many promoted pieces reach the limit; beyond it the
    // square would overflow the midgame half of the running score.
    const int mg = std::clamp<int>(midgame_score(sum), 0, SafetyMidgameLimit);
    const int eg = endgame_score(sum) > 0 ? endgame_score(sum) : 0;
    return S(mg * mg / 256, eg / 16);
}
