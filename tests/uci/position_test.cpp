// SPDX-License-Identifier: GPL-3.0-or-later
// The position command in-process: the resulting board and the game history it keeps.
#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "search/worker.h"
#include "support/engine_setup.h"
#include "uci/option.h"
#include "uci/position.h"

// Runs position commands through uci_position and checks what they leave in shared state: the
// global Board, the number of history records and the refusal reason. Each command starts from
// whatever the one before it left, so a refused command can be seen to keep the earlier position.
// TearDown returns to the standard start position for the next test.
class PositionTest : public ::testing::Test {
  protected:
    void SetUp() override { engine_setup(); }
    void TearDown() override
    {
        // Cleared before the position is set, because uci_position takes the board's castling mode
        // from this option.
        Options.chess960 = false;
        uci_position("startpos");
    }
};

TEST_F(PositionTest, MovesBuildTheHistory)
{
    // The history counts the set-up position as well as the moves, so two moves give 3.
    struct Case {
        const char *args;
        const char *fen;
        int history;
        bool refused;
    };
    // A refused command leaves a playable board behind (the one before, or the
    // moves before the illegal one), which no go or d may use.
    const Case cases[] = {
        {"startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, false},
        {"startpos moves e2e4 e7e5\n", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", 3,
         false},
        {"startpos e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", 3, true},
        {"startpos moves g1f3 g8f6 h1g1 b7b6 c2c3",
         "rnbqkb1r/p1pppppp/1p3n2/8/8/2P2N2/PP1PPPPP/RNBQKBR1 b Qkq - 0 3", 6, false},
        {"startpos moves e2e4 e7e5 e1e3 g8f6", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
         3, true},
        {"startpos moves e2e4 none", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 2, true},
        {"fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8Q", "Q7/7k/8/8/8/8/8/K7 b - - 0 1", 2, false},
        {"fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8N h7g6", "N7/8/6k1/8/8/8/8/K7 w - - 1 2", 3, false},
        {"fen  4k3/8/8/8/8/8/8/4K3   w  -  - 7   30 ", "4k3/8/8/8/8/8/8/4K3 w - - 7 30", 1, false},
    };
    testing::internal::CaptureStdout();
    for (const Case &c : cases) {
        uci_position(c.args);
        EXPECT_STREQ(board_fen(&Board), c.fen) << c.args;
        EXPECT_EQ(position_history_size(), c.history) << c.args;
        EXPECT_EQ(Board.pawn_cache, nullptr); // nothing of a pool that Threads rebuilds
        // An accepted command clears the refusal, as the rows after a refused one show.
        EXPECT_EQ(position_refusal() != nullptr, c.refused) << c.args;
    }
    // One line for each of the three refused rows, and none for the others.
    EXPECT_EQ(count_lines(testing::internal::GetCapturedStdout(), "info string position refused: "), 3);
}

TEST_F(PositionTest, HistoryRecordsChainBackToTheSetup)
{
    uci_position("startpos moves g1f3 g8f6 f3g1 f6g8");
    ASSERT_EQ(position_history_size(), 5);
    int records = 0;
    // Walks from the newest record to the set-up record, whose prev is null: four moves and the
    // set-up make five.
    for (const boardstack_t *st = Board.stack; st != nullptr; st = st->prev) ++records;
    EXPECT_EQ(records, 5);
    // The start position is back: the last record repeats the first, four plies back.
    EXPECT_EQ(Board.stack->repetition, 4);
}

TEST_F(PositionTest, RefusedFenKeepsPositionAndHistory)
{
    // The first three are well-formed but impossible: no white king, Black in check with White to
    // move, and two queens beside eight pawns.
    const char *refused[] = {
        "fen 4k3/8/8/8/8/8/8/8 w - - 0 1",
        "fen 4k2R/8/8/8/8/8/8/4K3 w - - 0 1",
        "fen 4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1",
        "fen",
        "fen moves e2e4",
        "startposition",
        "",
        " \t",
    };
    testing::internal::CaptureStdout();
    for (const char *args : refused) {
        // Gives every round the same three records and clears the previous refusal, so the one
        // checked below comes from args.
        uci_position("startpos moves e2e4 e7e5");
        // Copied into a string, so the text does not depend on what board_fen returns later.
        const std::string before = board_fen(&Board);
        uci_position(args);
        EXPECT_EQ(board_fen(&Board), before) << args;
        EXPECT_EQ(position_history_size(), 3) << args;
        EXPECT_NE(position_refusal(), nullptr) << args;
    }
    uci_position(nullptr);
    EXPECT_EQ(position_history_size(), 3);
    EXPECT_NE(position_refusal(), nullptr);
    testing::internal::GetCapturedStdout();
}

TEST_F(PositionTest, Chess960FollowsTheOption)
{
    Options.chess960 = true;
    // Castling is written as the king moving onto its own rook: b1a1 puts the king on c1 and the
    // rook on d1, and b8a8 mirrors it for Black.
    uci_position("fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1a1 b8a8");
    EXPECT_TRUE(Board.chess960);
    EXPECT_STREQ(board_fen(&Board), "2kr3r/8/8/8/8/8/8/2KR3R w - - 2 2");
    EXPECT_EQ(position_history_size(), 3);

    // Standard mode reads only the king's two-square step.
    Options.chess960 = false;
    testing::internal::CaptureStdout();
    uci_position("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1h1");
    // Only the set-up record is left: the FEN was accepted and e1h1 was not played.
    EXPECT_EQ(position_history_size(), 1);
    EXPECT_NE(position_refusal(), nullptr);
    testing::internal::GetCapturedStdout();
    uci_position("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8");
    EXPECT_STREQ(board_fen(&Board), "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2");
}
