// SPDX-License-Identifier: GPL-3.0-or-later
// Key tables drawn from the fixed seed, and the cuckoo tables of reversible moves.
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/bitboard.h"
#include "core/zobrist.h"

namespace {

// Checks the hash keys and the cuckoo tables built from them, which the suite sets up once and its
// tests then share. The first test pins single keys to literal values, and the second walks the
// cuckoo tables slot by slot and then move by move. The last one builds the tables again in place,
// so it must leave them as it found them.
class ZobristTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // The comma operator fixes the order: the cuckoo keys are XORs of piece-square keys, so
        // zobrist_init must run before cyclic_init.
        static const bool done = (bitboard_init(), zobrist_init(), cyclic_init(), true);
        (void)done;
    }
};

// Slot holding key, or -1.
int cyclic_find(hashkey_t key)
{
    // A key can sit only in one of its two hash slots, so two probes settle it. Empty slots hold
    // 0, so -1 means absent only for a nonzero key.
    if (CyclicKeys[cyclic_hash1(key)] == key) return cyclic_hash1(key);
    if (CyclicKeys[cyclic_hash2(key)] == key) return cyclic_hash2(key);
    return -1;
}

TEST_F(ZobristTest, KeysFollowTheDrawOrder)
{
    // An extra or missing draw would shift the keys drawn after it, so these literals catch a
    // changed order.
    EXPECT_EQ(ZobristPsq[WHITE_PAWN][SQ_A1], 0x544E0219545B3846ull);
    EXPECT_EQ(ZobristEnPassant[FILE_A], 0x5EC0D4D2D74C3A61ull);
    EXPECT_EQ(ZobristCastling[WHITE_OO], 0xBC285D65D153A012ull);
    EXPECT_EQ(ZobristBlackToMove, 0xF3D339DFC2777FBEull);

    // Rows 7 and 8 are drawn though no piece uses them; rows 0 and 15 are not.
    EXPECT_NE(ZobristPsq[7][0], 0u);
    EXPECT_NE(ZobristPsq[8][0], 0u);
    for (square_t sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(ZobristPsq[NO_PIECE][sq], 0u);
        EXPECT_EQ(ZobristPsq[15][sq], 0u);
    }

    EXPECT_EQ(ZobristCastling[0], 0u);
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(ZobristCastling[a] ^ ZobristCastling[b], ZobristCastling[a ^ b]);
    EXPECT_EQ(ZobristCastling[15],
              ZobristCastling[1] ^ ZobristCastling[2] ^ ZobristCastling[4] ^ ZobristCastling[8]);
}

TEST_F(ZobristTest, CuckooTablesHoldEveryReversibleMoveOnce)
{
    int stored = 0;
    for (int i = 0; i < CyclicSize; ++i) {
        if (CyclicMoves[i] == NO_MOVE) {
            EXPECT_EQ(CyclicKeys[i], 0u);
            continue;
        }
        ++stored;
        // A second copy of a key in its other slot would fail here, since the lookup returns one
        // index for both.
        EXPECT_EQ(cyclic_find(CyclicKeys[i]), i);
        EXPECT_LT(from_sq(CyclicMoves[i]), to_sq(CyclicMoves[i]));
    }
    // Per colour 168 knight, 280 bishop, 448 rook, 728 queen and 210 king pairs make 1834, twice
    // that 3668.
    EXPECT_EQ(stored, 3668);

    int expected = 0;
    for (piecetype_t t : {KNIGHT, BISHOP, ROOK, QUEEN, KING})
        for (color_t c : {WHITE, BLACK})
            for (square_t s1 = 0; s1 < 64; ++s1)
                for (square_t s2 = s1 + 1; s2 < 64; ++s2) {
                    if (!(PseudoMoves[t][s1] & square_bb(s2))) continue;
                    const piece_t pc = create_piece(c, t);
                    const int slot =
                        cyclic_find(ZobristPsq[pc][s1] ^ ZobristPsq[pc][s2] ^ ZobristBlackToMove);
                    // Stops the test here, as a slot of -1 would index before the array below.
                    ASSERT_GE(slot, 0);
                    EXPECT_EQ(CyclicMoves[slot], create_move(s1, s2));
                    ++expected;
                }
    EXPECT_EQ(expected, 3668);

    const hashkey_t knight =
        ZobristPsq[WHITE_KNIGHT][SQ_G1] ^ ZobristPsq[WHITE_KNIGHT][SQ_F3] ^ ZobristBlackToMove;
    ASSERT_GE(cyclic_find(knight), 0);
    // From g1 (6) to f3 (21): 6 * 64 + 21 = 405.
    EXPECT_EQ(CyclicMoves[cyclic_find(knight)], 405u);

    // A pawn move is not reversible and is not stored.
    EXPECT_EQ(cyclic_find(ZobristPsq[WHITE_PAWN][SQ_E2] ^ ZobristPsq[WHITE_PAWN][SQ_E3] ^ ZobristBlackToMove),
              -1);
}

TEST_F(ZobristTest, RebuildingGivesTheSameTables)
{
    const hashkey_t key = CyclicKeys[100];
    const move_t move = CyclicMoves[100];
    cyclic_init();
    EXPECT_EQ(CyclicKeys[100], key);
    EXPECT_EQ(CyclicMoves[100], move);
}

} // namespace
