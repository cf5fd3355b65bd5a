// SPDX-License-Identifier: GPL-3.0-or-later
// Piece-square scores: sample entries, material inside them, and the colour mirror.
#include <gtest/gtest.h>

#include <string>

#include "core/bitboard.h"
#include "core/board.h"
#include "core/psq.h"
#include "core/zobrist.h"

namespace {

// Checks the piece-square table entry by entry, then as the sum a board holds after set_board.
// Scores are midgame and endgame pairs seen from White's side, with Black's entries negative, so a
// symmetrical position adds up to zero. The tables are global and must be filled before a test
// reads them or sets up a board, which the suite set-up takes care of.
class PsqTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // The static local runs the initialisers once per process, even if the suite is repeated,
        // and the comma operator keeps them in the order written.
        static const bool done = (bitboard_init(), psq_score_init(), zobrist_init(), cyclic_init(), true);
        (void)done;
    }

    // Taking the string by value gives set_board a writable copy of its own.
    scorepair_t position_score(std::string fen)
    {
        board_t board;
        boardstack_t stack;
        set_board(&board, fen.data(), false, &stack);
        return board.psq_score;
    }
};

TEST_F(PsqTest, SampleEntries)
{
    EXPECT_EQ(PsqScore[WHITE_PAWN][SQ_E2], S(76, 180));
    EXPECT_EQ(PsqScore[WHITE_PAWN][SQ_E4], S(88, 148));
    EXPECT_EQ(PsqScore[BLACK_PAWN][SQ_E7], S(-76, -180));
    EXPECT_EQ(PsqScore[WHITE_KNIGHT][SQ_B1], S(331, 544));
    EXPECT_EQ(PsqScore[WHITE_KNIGHT][SQ_G1], S(331, 544));
    EXPECT_EQ(PsqScore[WHITE_KING][SQ_E1], S(171, 97));
    EXPECT_EQ(PsqScore[WHITE_KING][SQ_G1], S(297, 49));
    EXPECT_EQ(PsqScore[WHITE_KING][SQ_A8], S(277, -157));
    // Written as material plus square bonus: a queen is worth 1078 and 1823, and d1 adds 21 and
    // -54.
    EXPECT_EQ(PsqScore[WHITE_QUEEN][SQ_D1], S(1078 + 21, 1823 - 54));
    EXPECT_EQ(PsqScore[WHITE_ROOK][SQ_H7], S(490 - 4, 974 + 74));
    EXPECT_EQ(PsqScore[WHITE_BISHOP][SQ_C8], S(366 - 156, 614 + 67));
    EXPECT_EQ(PsqScore[WHITE_PAWN][SQ_H7], S(75 - 46, 162 + 49));
    EXPECT_EQ(midgame_score(PsqScore[BLACK_KING][SQ_E8]), -171);
    EXPECT_EQ(endgame_score(PsqScore[BLACK_KING][SQ_E8]), -97);
}

TEST_F(PsqTest, PawnsOnBackRanksCarryOnlyMaterial)
{
    for (square_t sq : {SQ_A1, SQ_D1, SQ_H1, SQ_A8, SQ_E8, SQ_H8}) {
        EXPECT_EQ(PsqScore[WHITE_PAWN][sq], S(75, 162));
        EXPECT_EQ(PsqScore[BLACK_PAWN][sq], S(-75, -162));
    }
}

TEST_F(PsqTest, BlackIsWhiteMirroredAndNegated)
{
    for (piecetype_t t = PAWN; t <= KING; ++t)
        for (square_t sq = 0; sq < 64; ++sq) {
            // XOR with 56 flips the rank, so e2 (12) pairs with e7 (52); XOR with 7 below flips
            // the file, so b1 (1) pairs with g1 (6).
            EXPECT_EQ(PsqScore[create_piece(BLACK, t)][sq ^ 56], -PsqScore[create_piece(WHITE, t)][sq]);
            // Folded files: a table column is shared by a file and its mirror.
            if (t != PAWN) {
                EXPECT_EQ(PsqScore[create_piece(WHITE, t)][sq], PsqScore[create_piece(WHITE, t)][sq ^ 7]);
            }
        }
    // These piece codes must score zero on every square, so that looking one up adds nothing to a
    // sum.
    for (int code : {0, 7, 8, 15})
        for (square_t sq = 0; sq < 64; ++sq) EXPECT_EQ(PsqScore[code][sq], 0);
}

TEST_F(PsqTest, PositionSums)
{
    EXPECT_EQ(position_score("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), S(0, 0));
    // Moving the pawn from e2 to e4 changes the sum by 88 - 76 = 12 and 148 - 180 = -32. The sign
    // stays White's although Black is to move.
    EXPECT_EQ(position_score("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"), S(12, -32));
    const scorepair_t white =
        position_score("rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    const scorepair_t black =
        position_score("rnbqkb1r/pppp1ppp/5n2/4p3/2P5/8/PP1PPPPP/RNBQKBNR w KQkq - 1 2");
    EXPECT_EQ(white, -black);
    // Two zero sums would pass the comparison above without proving anything.
    EXPECT_NE(white, 0);
}

} // namespace
