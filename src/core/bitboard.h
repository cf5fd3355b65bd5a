// SPDX-License-Identifier: GPL-3.0-or-later
// Attack tables: square distances, pawn and empty-board piece attacks, lines
// between squares, and magic-bitboard slider attacks, with their inline lookups.
#pragma once

#include "core/types.h"

struct magic_t {
    bitboard_t mask;
    uint64_t magic;
    bitboard_t *moves;
    int shift;
};

extern int SquareDistance[SQUARE_NB][SQUARE_NB];
extern bitboard_t PawnMoves[2][SQUARE_NB];
extern bitboard_t PseudoMoves[PIECETYPE_NB][SQUARE_NB];
extern bitboard_t LineBits[SQUARE_NB][SQUARE_NB];
extern magic_t BishopMagics[SQUARE_NB];
extern magic_t RookMagics[SQUARE_NB];
extern bitboard_t HiddenBishopTable[5248];
extern bitboard_t HiddenRookTable[102400];

inline constexpr int16_t rookDirections[4] = {-8, -1, 1, 8};
inline constexpr int16_t bishopDirections[4] = {-9, -7, 7, 9};

inline bitboard_t magic_lookup(const magic_t &m, bitboard_t occupancy)
{
    return m.moves[uint32_t(((occupancy & m.mask) * m.magic) >> m.shift)];
}

inline bitboard_t bishop_moves(square_t sq, bitboard_t occupancy)
{
    return magic_lookup(BishopMagics[sq], occupancy);
}
inline bitboard_t rook_moves(square_t sq, bitboard_t occupancy)
{
    return magic_lookup(RookMagics[sq], occupancy);
}
inline bitboard_t queen_moves(square_t sq, bitboard_t occupancy)
{
    return bishop_moves(sq, occupancy) | rook_moves(sq, occupancy);
}

// Squares strictly between a and b on their common line; 0 if not aligned.
inline bitboard_t between_bb(square_t a, square_t b)
{
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    // Two shifts, so that lo = 63 (only with a = b = h8) never shifts by 64.
    const bitboard_t range = (~bitboard_t(0) << lo << 1) ^ (~bitboard_t(0) << hi);
    return LineBits[a][b] & range;
}

// True if c lies on the line through a and b.
inline bool aligned(square_t a, square_t b, square_t c) { return (LineBits[a][b] & square_bb(c)) != 0; }

// Builds every table above; runs once at start-up before any other table.
void bitboard_init(void);

// Searches the magic factors of one slider kind and builds its records and
// packed attack table (start-up uses the factors this search finds).
void magic_init(bitboard_t *table, magic_t *magics, const int16_t *directions);

// Reference slider attacks by walking the rays; start-up only.
bitboard_t sliding_attack(const int16_t *directions, square_t sq, bitboard_t occupancy);
