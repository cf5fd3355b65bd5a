// SPDX-License-Identifier: GPL-3.0-or-later
// Endgame table and specialised evaluators: which materials are registered,
// the fixed draws, the mating formulas and the scale factors of the scalers.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/bitboard.h"
#include "core/board.h"
#include "core/psq.h"
#include "core/zobrist.h"
#include "eval/endgame.h"
#include "eval/eval_fixture.h" // the test pawn cache
#include "eval/kpk.h"
#include "eval/pawns.h"

namespace {

class EndgameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { init_tables(); }
};

// The value the evaluation returns through the table hook.
score_t table_value(const char *fen)
{
    TestPosition pos(fen);
    const endgame_entry_t *entry = endgame_probe(&pos.board);
    EXPECT_NE(entry, nullptr) << fen;
    return entry ? entry->evaluator(&pos.board, entry->winningColor) : score_t(0);
}

// Endgame half of material, placement and pawn structure for the side to move.
int ordinary_eg(const board_t *board)
{
    pawn_entry_t entry;
    pawn_entry_fill(&entry, board->stack->pawn_key, piece_bb(board, WHITE, PAWN),
                    piece_bb(board, BLACK, PAWN));
    const int eg = endgame_score(scorepair_t(uint32_t(board->psq_score) + uint32_t(entry.value)));
    return board->side_to_move == WHITE ? eg : -eg;
}

// The same position with the board turned over, the colours swapped and the
// other side to move (for FENs without castling or en passant rights).
std::string flipped(const std::string &fen)
{
    const size_t end = fen.find(' ');
    std::string ranks[8], placement;
    int r = 0;
    for (char c : fen.substr(0, end)) {
        if (c == '/')
            ++r;
        else
            ranks[r] += char(isupper(c) ? tolower(c) : toupper(c));
    }
    for (int i = 7; i >= 0; --i) placement += ranks[i] + (i ? "/" : "");
    return placement + (fen[end + 1] == 'w' ? " b" : " w") + fen.substr(end + 2);
}

TEST_F(EndgameTest, TableHoldsFiftySevenSlots)
{
    int used = 0;
    for (const endgame_entry_t &entry : EndgameTable) used += entry.key != 0;
    EXPECT_EQ(used, 57);
}

struct lookup_case_t {
    const char *fen;
    endgame_evaluator_t evaluator; // nullptr: not registered
    color_t winningColor;
};

TEST_F(EndgameTest, MaterialFindsItsEntryWhereverTheMenStand)
{
    const lookup_case_t cases[] = {
        {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", eval_draw, WHITE},
        {"8/8/8/4k3/8/3p4/8/4K3 w - - 0 1", eval_kpk, BLACK},
        {"8/8/8/4k3/8/8/3P4/4K3 b - - 0 1", eval_kpk, WHITE},
        {"8/8/2n5/4k3/8/8/3B4/4K3 w - - 0 1", eval_draw, WHITE},
        {"8/8/2b5/4k3/8/8/3N4/4K3 w - - 0 1", eval_draw, BLACK},
        {"8/8/2n5/4k3/8/8/3N4/4K3 w - - 0 1", eval_draw, WHITE},
        {"8/8/2b5/4k3/8/8/3B4/4K3 b - - 0 1", eval_draw, WHITE},
        {"8/8/2r5/4k3/3P4/2R5/8/4K3 b - - 0 1", eval_krpkr, WHITE},
        {"8/8/2r5/4k3/3p4/2R5/8/4K3 w - - 0 1", eval_krpkr, BLACK},
        {"8/8/8/4k3/8/8/2BN4/4K3 w - - 0 1", eval_kbnk, WHITE},
        {"8/8/8/pppppk2/8/8/8/4K3 w - - 0 1", eval_kpsk, BLACK},
        {"8/8/8/4k3/8/8/PPPPPB2/4K3 w - - 0 1", eval_kbpsk, WHITE},
        {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", nullptr, WHITE},      // lone-king rule instead
        {"8/8/2n5/4k3/8/8/8/Q3K3 w - - 0 1", nullptr, WHITE},    // KQvKN
        {"8/8/2r5/4k3/8/8/8/RR2K3 w - - 0 1", nullptr, WHITE},   // KRRvKR
        {"8/8/8/4k3/8/8/PPPPPP2/4K3 w - - 0 1", nullptr, WHITE}, // six pawns
    };
    for (const lookup_case_t &c : cases) {
        TestPosition pos(c.fen);
        const endgame_entry_t *entry = endgame_probe(&pos.board);
        if (!c.evaluator) {
            EXPECT_EQ(entry, nullptr) << c.fen;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.fen;
        EXPECT_EQ(entry->evaluator, c.evaluator) << c.fen;
        EXPECT_EQ(entry->winningColor, c.winningColor) << c.fen;
    }
}

TEST_F(EndgameTest, LoneKingTest)
{
    // KRvK: caught by the lone-king rule; KBNvK also passes it but is in the table.
    TestPosition rook("8/8/8/4k3/8/8/8/R3K3 b - - 0 1");
    EXPECT_TRUE(is_kxk_endgame(&rook.board, WHITE));
    EXPECT_FALSE(is_kxk_endgame(&rook.board, BLACK));

    TestPosition pawns_too("8/8/8/4k3/8/8/PP6/R3K3 w - - 0 1");
    EXPECT_TRUE(is_kxk_endgame(&pawns_too.board, WHITE));

    TestPosition minor("8/8/8/4k3/8/8/8/N3K3 w - - 0 1"), defended("8/8/8/4k3/4p3/8/8/R3K3 w - - 0 1");
    EXPECT_FALSE(is_kxk_endgame(&minor.board, WHITE));
    EXPECT_FALSE(is_kxk_endgame(&defended.board, WHITE));
}

TEST_F(EndgameTest, InsufficientMaterialIsDrawn)
{
    const char *fens[] = {
        "8/8/8/4k3/8/8/8/4K3",     "8/8/8/4k3/8/8/3N4/4K3",    "8/8/8/4k3/8/8/3b4/4K3",
        "8/8/8/4k3/8/8/3NN3/4K3",  "8/8/2n5/4k3/8/8/3B4/4K3",  "8/8/2n5/4k3/8/8/3N4/4K3",
        "8/8/2b5/4k3/8/8/3B4/4K3", "8/8/2b5/4k3/8/8/2BB4/4K3",
    };
    for (const char *placement : fens)
        for (const char *side : {" w - - 0 1", " b - - 0 1"})
            EXPECT_EQ(table_value((std::string(placement) + side).c_str()), 0) << placement << side;
}

TEST_F(EndgameTest, LoneKingIsDrivenToTheEdge)
{
    // Queen 1078 + 70 - 10 x distance 2 + 2 x 25 for the corner + 10000.
    TestPosition cornered("8/8/8/7Q/8/2K5/8/k7 w - - 0 1");
    EXPECT_EQ(eval_kxk(&cornered.board, WHITE), 11178);
    TestPosition cornered_to_move("8/8/8/7Q/8/2K5/8/k7 b - - 0 1");
    EXPECT_EQ(eval_kxk(&cornered_to_move.board, WHITE), -11178);

    // Pawns on the board count 75 each.
    TestPosition rook_pawns("8/8/r7/8/8/3K4/2p5/k7 w - - 0 1");
    // Black's men with White to move; E(d3) = 12.
    EXPECT_EQ(eval_kxk(&rook_pawns.board, BLACK), -(490 + 75 + 70 - 10 * 3 + 2 * 12 + 10000));
}

TEST_F(EndgameTest, StalematedLoneKingIsDrawn)
{
    TestPosition queen("k7/8/1Q6/8/8/8/8/2K5 b - - 0 1");
    EXPECT_EQ(eval_kxk(&queen.board, WHITE), 0);
    TestPosition rook("k1K5/7R/8/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(eval_kxk(&rook.board, WHITE), 0);
    // Not stalemate while White is to move, nor while Black has a move.
    TestPosition white_to_move("k7/8/1Q6/8/8/8/8/2K5 w - - 0 1");
    EXPECT_NE(eval_kxk(&white_to_move.board, WHITE), 0);
    TestPosition escape("k7/8/8/2Q5/8/8/8/2K5 b - - 0 1");
    EXPECT_NE(eval_kxk(&escape.board, WHITE), 0);
}

TEST_F(EndgameTest, MatingBonusNeedsMatingMaterial)
{
    struct {
        const char *fen;
        int expected;
    } cases[] = {
        // 3 knights 1044 + 70 - 10 x 4 + 2 x E(e5) = 14
        {"8/8/8/4k3/8/8/8/NNNK4 w - - 0 1", 1044 + 70 - 40 + 14 + 10000},
        // two light bishops (b1, d1): no bonus
        {"8/8/8/4k3/8/8/8/1B1B1K2 w - - 0 1", 732 + 70 - 40 + 14},
        // bishops on b1 (light) and c1 (dark)
        {"8/8/8/4k3/8/8/8/1BB2K2 w - - 0 1", 732 + 70 - 40 + 14 + 10000},
    };
    for (const auto &c : cases) {
        TestPosition pos(c.fen);
        EXPECT_EQ(eval_kxk(&pos.board, WHITE), c.expected) << c.fen;
    }
}

TEST_F(EndgameTest, BishopAndKnightMateInTheBishopsCorners)
{
    // Light bishop d1: a8 and h1 are its corners; dark bishop c1: a1 and h8.
    EXPECT_EQ(table_value("k7/8/2K5/8/8/8/8/3B3N w - - 0 1"), 10784 + 700 - 20);
    EXPECT_EQ(table_value("8/8/8/8/8/2K5/8/k2B3N w - - 0 1"), 10784 - 20);
    EXPECT_EQ(table_value("8/8/8/8/8/2K5/8/k1B4N w - - 0 1"), 10784 + 700 - 20);
    EXPECT_EQ(table_value("7k/8/5K2/8/8/8/8/2B4N b - - 0 1"), -(10784 + 700 - 20));
    // Black's bishop and knight: value from the mover's view.
    EXPECT_EQ(table_value("3b3n/8/8/8/8/2k5/8/K7 b - - 0 1"), 10784 + 700 - 20);
}

TEST_F(EndgameTest, QueenAgainstPawnOnTheSeventh)
{
    // Bishop pawn on c2 with its king beside it: a near draw.
    EXPECT_EQ(table_value("7K/8/8/8/8/6Q1/1kp5/8 w - - 0 1"), -60 + 70);
    EXPECT_EQ(table_value("7K/8/8/8/8/6Q1/2p5/3k4 w - - 0 1"), -70 + 70);
    // A centre pawn falls.
    EXPECT_EQ(table_value("7K/8/8/8/8/6Q1/3p4/2k5 w - - 0 1"), -70 + 1731);
    // Not yet on the seventh.
    EXPECT_EQ(table_value("7K/8/8/8/8/1kp3Q1/8/8 w - - 0 1"), -60 + 1731);
}

TEST_F(EndgameTest, RookAgainstPawn)
{
    // The white king stands in front of the pawn: 974 minus its distance.
    EXPECT_EQ(table_value("8/8/8/2p4k/8/8/2K5/R7 w - - 0 1"), 974 - 3);
    EXPECT_EQ(table_value("8/8/8/2p4k/8/8/2K5/R7 b - - 0 1"), -(974 - 3));
    // The pawn's king is far away and the rook safe.
    EXPECT_EQ(table_value("7k/8/8/8/8/2p5/8/R5K1 w - - 0 1"), 974 - 4);
    // The weak king escorts its pawn near the queening rank, the strong king is
    // far above: 4 x (10 - 4).
    EXPECT_EQ(table_value("8/5K2/8/8/8/2pk4/8/7R w - - 0 1"), 24);
    // The weak king a rank higher, or the strong king low: the race formula
    // 4 x (25 + SD(wK, push) + SD(pawn, queening) - SD(sK, push)).
    EXPECT_EQ(table_value("8/5K2/8/8/3k4/2p5/8/7R w - - 0 1"), 4 * (25 + 2 + 2 - 5));
    EXPECT_EQ(table_value("8/8/8/8/8/2pk4/6K1/7R w - - 0 1"), 4 * (25 + 1 + 2 - 4));
    // Black's rook against White's pawn.
    EXPECT_EQ(table_value("7r/8/2PK4/8/8/8/5k2/8 b - - 0 1"), 24);
}

TEST_F(EndgameTest, SimpleFormulas)
{
    // KQvKR: 919 + 2 x E(a8) - 10 x 2.
    EXPECT_EQ(table_value("k7/8/2K5/8/8/8/8/3Q2r1 w - - 0 1"), 919 + 50 - 20);
    // KRvKB: 2 x E(wK), whoever has the kings where.
    EXPECT_EQ(table_value("8/8/8/3k4/8/8/8/R3K2b b - - 0 1"), -14);
    // KRvKN: 10 + 2 x E(h8) + 10 x distance to its knight on e5.
    EXPECT_EQ(table_value("7k/8/8/4n3/8/8/8/R3K3 w - - 0 1"), 10 + 50 + 30);
    // KNNvKP: 162 + 2 x E(a1) - 5 x relative rank of the pawn (e4 for Black = 4).
    EXPECT_EQ(table_value("8/8/8/8/4p3/8/8/k1NNK3 w - - 0 1"), 162 + 50 - 20);
}

TEST_F(EndgameTest, KingAndPawnUsesTheBitbase)
{
    // Won: 10162 + 3 x the pawn's rank from its own side.
    EXPECT_EQ(table_value("3k4/8/3K4/3P4/8/8/8/8 w - - 0 1"), 10162 + 3 * 4);
    EXPECT_EQ(table_value("3k4/8/3K4/3P4/8/8/8/8 b - - 0 1"), -(10162 + 3 * 4));
    // Opposition: only Black to move loses.
    EXPECT_EQ(table_value("8/3k4/8/3K4/3P4/8/8/8 w - - 0 1"), 0);
    EXPECT_EQ(table_value("8/3k4/8/3K4/3P4/8/8/8 b - - 0 1"), -(10162 + 3 * 3));
    // Black's pawn on the h-file, mirrored twice: won with its king guarding h1,
    // drawn with the defender in the corner.
    EXPECT_EQ(table_value("8/8/8/8/7p/8/4K1k1/8 b - - 0 1"), 10162 + 3 * 4);
    EXPECT_EQ(table_value("8/8/8/8/6kp/8/8/7K b - - 0 1"), 0);
    // Black's d-pawn: the opposition decides as for White.
    EXPECT_EQ(table_value("8/8/8/3p4/3k4/8/3K4/8 w - - 0 1"), -(10162 + 3 * 3));
    EXPECT_EQ(table_value("8/8/8/3p4/3k4/8/3K4/8 b - - 0 1"), 0);
}

TEST_F(EndgameTest, RookFilePawnsAgainstTheCorner)
{
    // Doubled h-pawns, defending king in front of them: the a-file mirror draws.
    EXPECT_EQ(table_value("7k/8/7P/7P/8/8/8/K7 w - - 0 1"), 0);
    // Pawns on two files: the ordinary score.
    TestPosition spread("7k/8/7P/6P1/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(table_value("7k/8/7P/6P1/8/8/8/K7 w - - 0 1"), ordinary_eg(&spread.board));
    // Rook pawns that win anyway (the king far from the corner) keep the ordinary score.
    TestPosition won("8/1K6/8/P7/P7/8/8/7k w - - 0 1");
    EXPECT_EQ(table_value("8/1K6/8/P7/P7/8/8/7k w - - 0 1"), ordinary_eg(&won.board));
    // Black's a-pawns, White's king in the a1 corner.
    EXPECT_EQ(table_value("7k/8/8/8/8/p7/p7/K7 b - - 0 1"), 0);

    // A dark bishop does not cover a8: drawn; a light one does: the ordinary score.
    EXPECT_EQ(table_value("k7/8/8/P7/8/8/8/2B1K3 w - - 0 1"), 0);
    TestPosition light("k7/8/8/P7/8/8/8/3BK3 w - - 0 1");
    EXPECT_EQ(table_value("k7/8/8/P7/8/8/8/3BK3 w - - 0 1"), ordinary_eg(&light.board));
    // For Black the light bishop fails on the a-file (a1 is dark).
    EXPECT_EQ(table_value("4b2k/8/8/8/p7/8/8/K7 w - - 0 1"), 0);
}

struct scale_case_t {
    const char *fen;
    int divisor; // the evaluator returns eg / divisor
};

void expect_scaled(const scale_case_t &c)
{
    TestPosition pos(c.fen);
    const int eg = ordinary_eg(&pos.board);
    if (c.divisor > 1) {
        ASSERT_NE(eg / c.divisor, eg) << c.fen; // the position shows the scaling
    }
    EXPECT_EQ(table_value(c.fen), eg / c.divisor) << c.fen;
}

TEST_F(EndgameTest, RookAndPawnAgainstRookScaling)
{
    const scale_case_t cases[] = {
        {"k7/7r/8/8/4P3/8/1R6/6K1 w - - 0 1", 1},   // the weak king is off the pawn's path
        {"8/4k3/8/r3P3/8/8/8/1R5K w - - 0 1", 2},   // king on the 7th, rook beside the pawn on the 5th
        {"8/4k3/8/r7/4P3/8/8/1R5K w - - 0 1", 64},  // the same with the pawn a rank back
        {"8/4k3/8/4P3/8/1R6/7K/r7 w - - 0 1", 64},  // rook on the first rank behind a 5th-rank pawn
        {"8/4k3/r7/4P3/8/8/8/1R5K w - - 0 1", 64},  // rook on the 6th, the strong king low
        {"r7/8/8/4k3/8/4P3/8/1R5K w - - 0 1", 2},   // the weak king only on the 5th
        {"1k5r/8/8/1P6/8/8/8/2R3K1 w - - 0 1", 16}, // king and rook on the back rank, knight-file pawn
    };
    for (const scale_case_t &c : cases) expect_scaled(c);
}

TEST_F(EndgameTest, MinorAndPawnAgainstMinorScaling)
{
    const scale_case_t cases[] = {
        {"8/4k3/8/8/4P3/8/2B5/K1b5 w - - 0 1", 16}, // weak king on the pawn's path
        {"8/8/8/k7/4P3/2b5/2B5/7K w - - 0 1", 8},   // the bishop covers e5 on the path
        {"8/8/3k4/8/4P3/8/2N5/K6n b - - 0 1", 4},   // king in front, Black to move
        {"8/8/3k4/8/4P3/8/2N5/K6n w - - 0 1", 1},   // the same with White to move
        {"k6N/2n5/8/4p3/8/3K4/8/8 w - - 0 1", 4},   // colours flipped
    };
    for (const scale_case_t &c : cases) expect_scaled(c);
}

} // namespace

namespace {

// Every evaluator answers from the side to move's view, so a position and its
// colour-flipped copy score alike.
TEST_F(EndgameTest, ColourFlippedPositionsScoreAlike)
{
    const char *fens[] = {
        "3k4/8/3K4/3P4/8/8/8/8 w - - 0 1",   "8/3k4/8/3K4/3P4/8/8/8 w - - 0 1",
        "8/3k4/8/3K4/3P4/8/8/8 b - - 0 1",   "7K/8/8/8/8/6Q1/1kp5/8 w - - 0 1",
        "k7/8/2K5/8/8/8/8/3Q2r1 w - - 0 1",  "k7/8/2K5/8/8/8/8/3B3N b - - 0 1",
        "8/8/8/3k4/8/8/8/R3K2b b - - 0 1",   "7k/8/8/4n3/8/8/8/R3K3 w - - 0 1",
        "8/8/8/8/4p3/8/8/k1NNK3 w - - 0 1",  "8/5K2/8/8/8/2pk4/8/7R w - - 0 1",
        "8/5K2/8/8/3k4/2p5/8/7R b - - 0 1",  "8/8/8/2p4k/8/8/2K5/R7 w - - 0 1",
        "8/4k3/8/r3P3/8/8/8/1R5K w - - 0 1", "1k5r/8/8/1P6/8/8/8/2R3K1 b - - 0 1",
        "8/8/3k4/8/4P3/8/2N5/K6n b - - 0 1", "8/8/8/k7/4P3/2b5/2B5/7K w - - 0 1",
        "7k/8/7P/6P1/8/8/8/K7 w - - 0 1",    "k7/8/8/P7/8/8/8/3BK3 w - - 0 1",
        "8/1K6/8/P7/P7/8/8/7k b - - 0 1",
    };
    for (const char *fen : fens) EXPECT_EQ(table_value(fen), table_value(flipped(fen).c_str())) << fen;

    TestPosition lone("8/8/r7/8/8/3K4/2p5/k7 w - - 0 1"),
        flipped_lone(flipped("8/8/r7/8/8/3K4/2p5/k7 w - - 0 1").c_str());
    EXPECT_EQ(eval_kxk(&lone.board, BLACK), eval_kxk(&flipped_lone.board, WHITE));
}

} // namespace
