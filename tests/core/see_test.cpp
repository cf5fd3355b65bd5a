// SPDX-License-Identifier: GPL-3.0-or-later
// Static exchange against thresholds: early exits, x-rays, pinned defenders,
// king recaptures and quiet moves onto attacked squares; the checks whose
// piece the exchange wrongly counts as taken.
#include <gtest/gtest.h>

#include "core/see.h"
#include "position_support.h"

namespace {

struct see_case_t {
    const char *fen;
    const char *move;
    int passes; // highest threshold that passes
};

TEST(SeeTest, HighestThresholdPassed)
{
    const see_case_t cases[] = {
        // Pawn takes an undefended knight.
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 348},
        // Queen takes a pawn defended by a pawn.
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 75 - 1078},
        // Rook takes a rook defended by a bishop.
        {"4k3/8/2b5/8/4r3/8/8/4R1K1 w - - 0 1", "e1e4", 0},
        // Rook takes a knight defended by a rook, a second rook behind the first.
        {"4k3/4r3/8/8/4n3/8/4R3/4R1K1 w - - 0 1", "e2e4", 348},
        // Without the rook behind, the knight costs the rook.
        {"4k3/4r3/8/8/4n3/8/4R3/6K1 w - - 0 1", "e2e4", 348 - 490},
        // The only defender is pinned to its king.
        {"7k/8/5n2/3p4/3B4/2N5/8/4K3 w - - 0 1", "c3d5", 75},
        // The king may not recapture a rook covered by a bishop, but may an uncovered one.
        {"4k3/3p4/8/1B6/8/8/8/3RK3 w - - 0 1", "d1d7", 75},
        {"4k3/3p4/8/8/8/8/8/3RK3 w - - 0 1", "d1d7", 75 - 490},
        // Quiet moves onto a square a pawn attacks: a knight is lost, a defended pawn is not.
        {"4k3/8/8/3p4/8/4PP2/5N2/4K3 w - - 0 1", "f2e4", -348 + 75},
        {"4k3/8/8/3p4/8/4PP2/5N2/4K3 w - - 0 1", "e3e4", 0},
        // Queen takes a rook defended by a pawn: winning the rook for the queen falls short.
        {"4k3/8/2p5/3r4/8/8/8/3QK3 w - - 0 1", "d1d5", 490 - 1078},
    };
    for (const see_case_t &c : cases) {
        TestPosition pos(c.fen);
        const move_t move = str_to_move(&pos.board, c.move);
        ASSERT_NE(move, NO_MOVE) << c.move << " in " << c.fen;
        EXPECT_TRUE(see_greater_than(&pos.board, move, score_t(c.passes))) << c.move << " in " << c.fen;
        EXPECT_FALSE(see_greater_than(&pos.board, move, score_t(c.passes + 1))) << c.move << " in " << c.fen;
    }
}

TEST(SeeTest, ChecksWhosePieceMayNotBeTaken)
{
    struct misjudged_case_t {
        const char *fen;
        const char *move;
        bool misjudged;
    };
    const misjudged_case_t cases[] = {
        // Discovered checks: the knight lands where a pawn or the rooks attack it.
        {"4k3/8/3p4/8/4N3/8/8/4R1K1 w - - 0 1", "e4c5", true},
        {"b4r1k/pq2rp2/1p1bp2p/3PN2n/2P2P2/P2B3K/1B5N/3R2R1 w - - 0 2", "e5f7", true},
        // The rook leaves the bishop's line and pins the only pawn that could take it.
        {"K7/RP3pk1/2r1p3/3bP1P1/8/8/P7/8 b - - 2 2", "c6c8", true},
        // Without the bishop, or with a second piece on its line, the pawn may take.
        {"K7/RP3pk1/2r1p3/4P1P1/8/8/P7/8 b - - 2 2", "c6c8", false},
        {"K7/RP3pk1/2r1p3/3pP1P1/4b3/8/P7/8 b - - 2 2", "c6c8", false},
        // A plain check the king may answer by taking.
        {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", "d1d8", false},
    };
    for (const misjudged_case_t &c : cases) {
        TestPosition pos(c.fen);
        const move_t move = str_to_move(&pos.board, c.move);
        ASSERT_NE(move, NO_MOVE) << c.move << " in " << c.fen;
        ASSERT_TRUE(move_gives_check(&pos.board, move)) << c.move << " in " << c.fen;
        EXPECT_EQ(see_misjudges_check(&pos.board, move), c.misjudged) << c.move << " in " << c.fen;
    }
}

} // namespace
