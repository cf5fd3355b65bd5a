// SPDX-License-Identifier: GPL-3.0-or-later
// Attack tables: distances, leaper and pawn attacks, magic slider lookups
// against the ray walk, lines and the squares between two squares.
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/bitboard.h"
#include "core/zobrist.h"

namespace {

// The static's initialiser calls bitboard_init() through the comma operator, so it runs on the
// first call only; later calls change nothing.
void init_tables()
{
    static const bool done = (bitboard_init(), true);
    (void)done;
}

bitboard_t squares(std::initializer_list<square_t> list)
{
    bitboard_t b = 0;
    for (square_t sq : list) b |= square_bb(sq);
    return b;
}

// The magic search written out step by step: one serial generator from state
// 64, candidates tested subset by subset in enumeration order. The engine's
// faster search must find the same factor for every square.
void plain_magic_search(const int16_t *directions, uint64_t magics[64])
{
    // 4096 is 2^12, the subset count of the largest mask, a rook's in a corner. Being static, the
    // arrays keep their contents from one call to the next.
    static bitboard_t occupancy[4096], reference[4096], moves[4096];
    static int epoch[4096];
    // Set once for all 64 squares, not per square: the factor of a square depends on how many
    // numbers the squares before it used up.
    uint64_t state = 64;
    int counter = 0;

    // counter restarts at 0 in every call, so stamps left by an earlier call would be higher and
    // make unused cells look taken.
    for (int &e : epoch) e = 0;
    for (square_t sq = 0; sq < 64; ++sq) {
        // A slider's own rank and file don't count as edge. For a rook on a1 only rank 8 and file
        // H are cut, which leaves a2-a7 and b1-g1, 12 squares.
        const bitboard_t edges = ((RANK_1_BB | RANK_8_BB) & ~(RANK_1_BB << (8 * rank_of(sq)))) |
                                 ((FILE_A_BB | FILE_H_BB) & ~(FILE_A_BB << file_of(sq)));
        const bitboard_t mask = sliding_attack(directions, sq, 0) & ~edges;
        // Leaves as many top bits as the mask has squares: 10 for a rook on d4, so shift 54 and
        // indexes 0 to 1023.
        const int shift = 64 - popcount(mask);
        int size = 0;
        bitboard_t b = 0;
        do {
            occupancy[size] = b;
            reference[size++] = sliding_attack(directions, sq, b);
            // Steps through every subset of the mask in rising order and comes back to 0 after the
            // full one, which ends the loop. With mask 5: 0, 1, 4, 5, 0.
            b = (b - mask) & mask;
        } while (b);

        for (;;) {
            uint64_t m = prng_next(&state);
            m &= prng_next(&state);
            m &= prng_next(&state);
            // Runs before the counter goes up and before any table work. It is part of the result:
            // a factor dropped here can't be chosen, even if it would map every subset correctly.
            if (popcount((m * mask) >> 56) < 6) continue;
            ++counter;
            int i = 0;
            for (; i < size; ++i) {
                const uint32_t idx = uint32_t(((occupancy[i] & mask) * m) >> shift);
                // An older stamp means the cell is still free for this candidate, so the table
                // needs no clearing between candidates. Two occupancies may share a cell as long
                // as their attacks are equal.
                if (epoch[idx] < counter) {
                    epoch[idx] = counter;
                    moves[idx] = reference[i];
                } else if (moves[idx] != reference[i])
                    break;
            }
            // Only a walk without a clash reaches size; the first such factor is taken.
            if (i == size) {
                magics[sq] = m;
                break;
            }
        }
    }
}

class BitboardTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { init_tables(); }
};

TEST_F(BitboardTest, SquareDistanceIsChebyshev)
{
    EXPECT_EQ(SquareDistance[SQ_A1][SQ_H8], 7);
    EXPECT_EQ(SquareDistance[SQ_E4][SQ_E4], 0);
    EXPECT_EQ(SquareDistance[SQ_A1][SQ_B3], 2);
    // Seven files and one rank apart: the larger difference counts, not the sum of 8.
    EXPECT_EQ(SquareDistance[SQ_H1][SQ_A2], 7);
    for (square_t a = 0; a < 64; ++a)
        for (square_t b = 0; b < 64; ++b) EXPECT_EQ(SquareDistance[a][b], SquareDistance[b][a]);
}

TEST_F(BitboardTest, LeaperAndPawnAttacksStayOnTheBoard)
{
    EXPECT_EQ(PseudoMoves[KNIGHT][SQ_A1], squares({SQ_B3, SQ_C2}));
    EXPECT_EQ(PseudoMoves[KNIGHT][SQ_H8], squares({SQ_G6, SQ_F7}));
    EXPECT_EQ(popcount(PseudoMoves[KNIGHT][SQ_D4]), 8);
    EXPECT_EQ(PseudoMoves[KING][SQ_H1], squares({SQ_G1, SQ_G2, SQ_H2}));
    EXPECT_EQ(popcount(PseudoMoves[KING][SQ_E4]), 8);
    EXPECT_EQ(PawnMoves[WHITE][SQ_A2], squares({SQ_B3}));
    EXPECT_EQ(PawnMoves[WHITE][SQ_E4], squares({SQ_D5, SQ_F5}));
    EXPECT_EQ(PawnMoves[BLACK][SQ_H7], squares({SQ_G6}));
    EXPECT_EQ(PawnMoves[WHITE][SQ_H8], 0u);
    EXPECT_EQ(PawnMoves[BLACK][SQ_A1], 0u);
    // These indexes hold no moves in this table; pawn attacks depend on the colour and are in
    // PawnMoves.
    for (int t : {0, 1, 7})
        for (square_t sq = 0; sq < 64; ++sq) EXPECT_EQ(PseudoMoves[t][sq], 0u);
}

TEST_F(BitboardTest, MasksAndPackedTables)
{
    EXPECT_EQ(popcount(RookMagics[SQ_A1].mask), 12);
    EXPECT_EQ(popcount(RookMagics[SQ_H8].mask), 12);
    EXPECT_EQ(popcount(RookMagics[SQ_D4].mask), 10);
    EXPECT_EQ(popcount(BishopMagics[SQ_D4].mask), 9);
    EXPECT_EQ(popcount(BishopMagics[SQ_A1].mask), 6);
    EXPECT_EQ(BishopMagics[0].moves, HiddenBishopTable);
    EXPECT_EQ(RookMagics[0].moves, HiddenRookTable);
    // The last square's slice must end exactly at the table's size. For rooks that is 4 * 4096 +
    // 24 * 2048 + 36 * 1024 = 102400.
    EXPECT_EQ(BishopMagics[63].moves + (1 << (64 - BishopMagics[63].shift)), HiddenBishopTable + 5248);
    EXPECT_EQ(RookMagics[63].moves + (1 << (64 - RookMagics[63].shift)), HiddenRookTable + 102400);
}

TEST_F(BitboardTest, BishopMagicsAreThoseOfThePlainSearch)
{
    uint64_t magics[64];
    // All squares share one generator, so a single difference can upset the squares after it; the
    // first square reported is the one to look at.
    plain_magic_search(bishopDirections, magics);
    for (square_t sq = 0; sq < 64; ++sq) EXPECT_EQ(BishopMagics[sq].magic, magics[sq]) << sq;
}

TEST_F(BitboardTest, DeepRookMagicsAreThoseOfThePlainSearch)
{
    uint64_t magics[64];
    plain_magic_search(rookDirections, magics);
    for (square_t sq = 0; sq < 64; ++sq) EXPECT_EQ(RookMagics[sq].magic, magics[sq]) << sq;
}

// Start-up fills the tables from the factors the search finds; running the
// search itself must give the same factors and the same packed tables.
TEST_F(BitboardTest, SearchReproducesTheStartUpTables)
{
    static bitboard_t bishop_table[5248], rook_table[102400];
    static magic_t bishops[64], rooks[64];

    magic_init(bishop_table, bishops, bishopDirections);
    magic_init(rook_table, rooks, rookDirections);
    for (square_t sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(bishops[sq].magic, BishopMagics[sq].magic) << sq;
        EXPECT_EQ(rooks[sq].magic, RookMagics[sq].magic) << sq;
        EXPECT_EQ(bishops[sq].mask, BishopMagics[sq].mask) << sq;
        EXPECT_EQ(rooks[sq].shift, RookMagics[sq].shift) << sq;
    }
    // ASSERT stops at the first wrong entry instead of reporting thousands.
    for (int i = 0; i < 5248; ++i) ASSERT_EQ(bishop_table[i], HiddenBishopTable[i]) << i;
    for (int i = 0; i < 102400; ++i) ASSERT_EQ(rook_table[i], HiddenRookTable[i]) << i;
}

TEST_F(BitboardTest, SliderLookupsMatchTheRayWalk)
{
    // The first blocker on each ray belongs to the attacks, whatever its colour; the squares
    // behind it don't.
    EXPECT_EQ(rook_moves(SQ_A1, squares({SQ_A3, SQ_C1})), squares({SQ_A2, SQ_A3, SQ_B1, SQ_C1}));
    EXPECT_EQ(popcount(bishop_moves(SQ_D4, 0)), 13);

    uint64_t state = 12345;
    for (square_t sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(popcount(rook_moves(sq, 0)), 14);
        // Sparse and dense occupancies; the piece's own square may be occupied or not.
        for (int i = 0; i < 200; ++i) {
            // One draw fills about 32 squares, and each further AND halves that, so i % 4 gives
            // about 32, 16, 16 and 8 occupied squares.
            bitboard_t occ = prng_next(&state);
            if (i & 1) occ &= prng_next(&state);
            if (i & 2) occ &= prng_next(&state);
            EXPECT_EQ(bishop_moves(sq, occ), sliding_attack(bishopDirections, sq, occ));
            EXPECT_EQ(rook_moves(sq, occ), sliding_attack(rookDirections, sq, occ));
            EXPECT_EQ(queen_moves(sq, occ), bishop_moves(sq, occ) | rook_moves(sq, occ));
        }
    }
}

TEST_F(BitboardTest, LinesBetweenAndAlignment)
{
    const bitboard_t diagonal = 0x8040201008040201ull;
    EXPECT_EQ(LineBits[SQ_B2][SQ_D4], diagonal);
    EXPECT_EQ(LineBits[SQ_H8][SQ_A1], diagonal);
    // The line runs past both given squares to the board's edges, c8 included.
    EXPECT_EQ(LineBits[SQ_C1][SQ_C7], FILE_A_BB << 2);
    EXPECT_EQ(LineBits[SQ_B5][SQ_G5], RANK_5_BB);
    EXPECT_EQ(LineBits[SQ_A1][SQ_B3], 0u);
    EXPECT_EQ(LineBits[SQ_C3][SQ_C3], 0u);

    EXPECT_EQ(between_bb(SQ_A1, SQ_D4), squares({SQ_B2, SQ_C3}));
    EXPECT_EQ(between_bb(SQ_D4, SQ_A1), squares({SQ_B2, SQ_C3}));
    EXPECT_EQ(between_bb(SQ_A8, SQ_H1), squares({SQ_B7, SQ_C6, SQ_D5, SQ_E4, SQ_F3, SQ_G2}));
    EXPECT_EQ(between_bb(SQ_H1, SQ_H8), (FILE_H_BB & ~squares({SQ_H1, SQ_H8})));
    EXPECT_EQ(between_bb(SQ_E1, SQ_E2), 0u);
    EXPECT_EQ(between_bb(SQ_A1, SQ_B3), 0u);
    EXPECT_EQ(between_bb(SQ_E4, SQ_E4), 0u);
    EXPECT_EQ(between_bb(SQ_H8, SQ_H8), 0u);
    EXPECT_EQ(between_bb(SQ_G7, SQ_H8), 0u);
    EXPECT_EQ(between_bb(SQ_A1, SQ_H8), 0x0040201008040200ull);
    // h2 and a3 have neighbouring numbers, 15 and 16, but share no line: nothing may wrap around
    // the edge.
    EXPECT_EQ(between_bb(SQ_H2, SQ_A3), 0u);

    EXPECT_TRUE(aligned(SQ_A1, SQ_C3, SQ_H8));
    EXPECT_TRUE(aligned(SQ_E1, SQ_E8, SQ_E4));
    EXPECT_FALSE(aligned(SQ_E1, SQ_E8, SQ_D4));
    EXPECT_FALSE(aligned(SQ_A1, SQ_B3, SQ_C5));

    // Every line is symmetric, contains both ends and is a full edge-to-edge line.
    for (square_t a = 0; a < 64; ++a)
        for (square_t b = 0; b < 64; ++b) {
            ASSERT_EQ(LineBits[a][b], LineBits[b][a]);
            if (!LineBits[a][b]) continue;
            EXPECT_TRUE(LineBits[a][b] & square_bb(a));
            EXPECT_TRUE(LineBits[a][b] & square_bb(b));
            EXPECT_EQ(between_bb(a, b) & ~LineBits[a][b], 0u);
            const int n = popcount(LineBits[a][b]);
            EXPECT_GE(n, 2);
            // The shortest lines are corner diagonals such as a2-b1, with 2 squares.
            EXPECT_LE(n, 8);
        }
}

} // namespace
