// SPDX-License-Identifier: GPL-3.0-or-later
// Piece-square bonuses and the start-up fold of values and bonuses into PsqScore.
#include "core/psq.h"

// Turns material values and hand-entered square bonuses into one signed lookup table, so a reader
// gets a piece's whole contribution with a single index by coloured piece and square. The bonus
// tables are written from White's side only; psq_score_init adds the material pair to each bonus,
// then stores the sum for White and its negation for Black. PsqScore is zero until that function
// has run, and rows whose code belongs to no piece stay zero afterwards. The function assigns
// rather than accumulates, so running it again gives the same table.
scorepair_t PsqScore[PIECE_NB][SQUARE_NB];

// By piece type, rank seen from the owner (back rank first) and folded file
// column (a/h, b/g, c/f, d/e). Pawns use PawnBonus.
// clang-format off
static constexpr scorepair_t PieceBonus[PIECETYPE_NB][8][4] = {
    {},
    {},
    { // Knight
        { S( -68, -48), S( -17, -33), S( -25, -12), S( -19,  11) },
        { S( -22,  -7), S( -26,  12), S( -12, -10), S(  -6,   5) },
        { S( -20, -25), S(  -7,   1), S(  -5,   8), S(   5,  33) },
        { S(  -6,  20), S(  11,  31), S(   8,  46), S(   9,  52) },
        { S(   5,  30), S(   2,  34), S(  22,  46), S(   5,  68) },
        { S( -15,  19), S(   4,  30), S(  29,  45), S(  24,  52) },
        { S(  -9,  -2), S( -15,  21), S(  32,  11), S(  48,  27) },
        { S(-176, -46), S(-123,  33), S(-117,  61), S(   6,  19) },
    },
    { // Bishop
        { S(   4,  -3), S(  -1,   6), S( -17,  10), S( -23,  24) },
        { S(   1,  -3), S(   4,   1), S(   2,   9), S( -13,  25) },
        { S(  -5,  15), S(   7,  22), S(  -3,  35), S(  -4,  42) },
        { S(  -2,   5), S(  -4,  31), S(  -5,  51), S(  13,  57) },
        { S( -13,  21), S(  -3,  46), S(  18,  39), S(  19,  63) },
        { S(   1,  24), S(   7,  48), S(  21,  39), S(  16,  35) },
        { S( -41,  41), S( -34,  43), S( -20,  44), S( -17,  40) },
        { S( -65,  59), S( -59,  48), S(-156,  67), S(-123,  62) },
    },
    { // Rook
        { S( -29,   3), S( -26,  10), S( -21,  12), S( -18,   9) },
        { S( -52,   9), S( -40,   8), S( -31,   8), S( -29,  13) },
        { S( -43,  20), S( -32,  23), S( -40,  30), S( -41,  28) },
        { S( -51,  45), S( -42,  52), S( -39,  51), S( -25,  42) },
        { S( -25,  59), S(  -8,  70), S(  -2,  64), S(  16,  54) },
        { S( -17,  68), S(  19,  57), S(  21,  66), S(  46,  46) },
        { S(  -4,  74), S( -10,  80), S(  28,  69), S(  35,  66) },
        { S(  16,  62), S(  19,  62), S(   5,  68), S(  11,  62) },
    },
    { // Queen
        { S(  17, -53), S(  15, -71), S(  14, -82), S(  21, -54) },
        { S(  14, -51), S(  23, -56), S(  22, -46), S(  23, -38) },
        { S(  13, -27), S(  15,  -2), S(   9,  23), S(   4,  21) },
        { S(   7,  23), S(  11,  43), S(  -1,  60), S(  -1,  77) },
        { S(  13,  38), S(  -2,  85), S(   0,  96), S(  -7, 113) },
        { S(   5,  46), S(  20,  65), S(  -1, 119), S(  -4, 124) },
        { S(  -5,  60), S( -48, 105), S(  -3, 114), S( -35, 154) },
        { S( -10,  73), S( -24,  97), S( -15, 115), S( -26, 111) },
    },
    { // King: the large midgame values are equal for both kings and cancel out
        { S( 270,   2), S( 297,  49), S( 223,  79), S( 171,  97) },
        { S( 276,  50), S( 279,  83), S( 244, 107), S( 212, 115) },
        { S( 193,  83), S( 251,  96), S( 231, 119), S( 223, 129) },
        { S( 157,  92), S( 249, 113), S( 243, 129), S( 225, 145) },
        { S( 198, 116), S( 279, 141), S( 265, 152), S( 230, 163) },
        { S( 231, 140), S( 327, 172), S( 308, 169), S( 287, 159) },
        { S( 215,  96), S( 274, 181), S( 306, 163), S( 292, 151) },
        { S( 277,-157), S( 353,  43), S( 324,  71), S( 268,  97) },
    },
    {},
};

// By square as seen by White.
static constexpr scorepair_t PawnBonus[SQUARE_NB] = {
    S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0),
    S(-11,  25), S( -6,  20), S(-16,  19), S(  0,   4), S(  1,  18), S( 31,  18), S( 39,   3), S( 10, -16),
    S(-10,  16), S(-20,  24), S( -3,  11), S( -1,   6), S(  6,  14), S(  3,  16), S( 23,  -9), S( 13, -12),
    S(-10,  25), S(-11,  16), S(  5,  -9), S(  9, -19), S( 13, -14), S( 18,  -6), S( 17,  -9), S(  4,  -6),
    S( -3,  44), S( -4,  26), S(  2,   8), S( 23, -22), S( 35, -15), S( 48, -18), S( 23,   1), S( 11,  11),
    S(  6,  64), S(  7,  42), S( 18,  20), S( 27, -15), S( 45, -29), S(118, -10), S( 71,  11), S( 36,  27),
    S( 91,  24), S( 84,  20), S( 90,   0), S(101, -54), S(125, -57), S( 73, -21), S(-76,  43), S(-46,  49),
    S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0), S(  0,   0),
};
// clang-format on

void psq_score_init(void)
{
    // The type indexes PieceScores, PieceBonus and the white rows alike, so the three must keep
    // the same piece order. The empty PieceBonus rows hold the places of codes that are no piece
    // or, for pawns, are served by PawnBonus.
    for (piecetype_t t = PAWN; t <= KING; ++t) {
        // Row 0 is the midgame value and row 1 the endgame value: a knight gives S(348, 577). The
        // king's values are 0, so its entries are the bonus alone.
        const scorepair_t base = S(PieceScores[0][t], PieceScores[1][t]);

        // Folding the file makes both wings share a column: files b (1) and g (6) both give column
        // 1. Pawns skip the fold because their table differs by wing, as a2 has S(-11, 25) and h2
        // S(10, -16).
        for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
            const int file = file_of(sq);
            const int column = file < 7 - file ? file : 7 - file;
            const scorepair_t bonus = t == PAWN ? PawnBonus[sq] : PieceBonus[t][rank_of(sq)][column];

            // Black's table is White's mirrored top to bottom and negated.
            PsqScore[create_piece(WHITE, t)][sq] = base + bonus;
            // The exclusive or with 56 flips the three rank bits and keeps the file, so square 1
            // (b1) becomes 57 (b8). A white knight on b1 gets S(348 - 17, 577 - 33) = S(331, 544),
            // and a black one on b8 S(-331, -544); mirrored pieces therefore cancel when entries
            // are summed. Since each square has exactly one mirror, the loop fills Black's row
            // completely too.
            PsqScore[create_piece(BLACK, t)][sq ^ 56] = -(base + bonus);
        }
    }
}
