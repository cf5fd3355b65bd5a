// SPDX-License-Identifier: GPL-3.0-or-later
// Draws by rule inside the search: fifty-move rule, repetitions, upcoming
// repetitions through the cuckoo tables, and the draw score.
#include <gtest/gtest.h>

#include "search/draw.h"
#include "support/test_position.h"

namespace {

TEST(Draw, FiftyMoveRule)
{
    struct {
        const char *fen;
        bool drawn;
    } cases[] = {
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 100 80", false}, // checkmated: the mate counts
        {"7k/8/5K2/8/8/8/8/7Q b - - 100 80", true},   // in check, with a move
        {"7k/8/5K2/8/8/8/8/6Q1 b - - 100 80", true},  // not in check
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 99 80", false},  {"7k/8/5K2/8/8/8/8/6Q1 b - - 99 80", false},
    };
    for (const auto &c : cases) {
        TestPosition pos(c.fen);
        EXPECT_EQ(game_is_drawn(&pos.board, 1), c.drawn) << c.fen;
    }
}

// Knights out and back: the start position again after four plies.
constexpr std::initializer_list<const char *> Shuffle = {"g1f3", "g8f6", "f3g1", "f6g8"};
const char *const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(Draw, RepetitionInsideTheLineOrThreefold)
{
    TestPosition pos(StartFen);
    pos.play_line(Shuffle);
    ASSERT_EQ(pos.board.stack->repetition, 4);
    EXPECT_TRUE(game_is_drawn(&pos.board, 5)) << "earlier occurrence after the root";
    EXPECT_FALSE(game_is_drawn(&pos.board, 4)) << "earlier occurrence is the root";
    EXPECT_FALSE(game_is_drawn(&pos.board, 2)) << "earlier occurrence before the root";

    pos.play_line(Shuffle);
    ASSERT_LT(pos.board.stack->repetition, 0);
    EXPECT_TRUE(game_is_drawn(&pos.board, 0)) << "third occurrence, even at the root";
}

TEST(Draw, UpcomingRepetition)
{
    // Black can play Nf6-g8 back into the position three plies ago.
    TestPosition pos(StartFen);
    pos.play_line({"g1f3", "g8f6", "f3g1"});
    EXPECT_TRUE(game_has_cycle(&pos.board, 4));
    EXPECT_FALSE(game_has_cycle(&pos.board, 3)) << "that position is the root, standing once";

    // After a full shuffle that position stands twice; returning to it makes a
    // third occurrence, which counts even before the root.
    pos.play_line({"f6g8", "g1f3", "g8f6", "f3g1"});
    EXPECT_TRUE(game_has_cycle(&pos.board, 1));
}

TEST(Draw, CycleNeedsAClearPathAndReversibleHistory)
{
    // The rook went a1-a3 while the knight stepped away and back to a2:
    // Ra1 would restore the old position but the knight blocks it.
    TestPosition blocked("4k3/8/8/8/8/8/n7/R3K3 b - - 0 1");
    blocked.play_line({"a2b4", "a1a3", "b4a2"});
    EXPECT_FALSE(game_has_cycle(&blocked.board, 10));

    TestPosition open("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
    open.play_line({"e8d8", "a1a3", "d8e8"});
    EXPECT_TRUE(game_has_cycle(&open.board, 10));

    // Fewer than three reversible plies: nothing to find.
    TestPosition capture("4k3/8/8/8/8/8/p7/R3K3 b - - 0 1");
    capture.play_line({"e8d8", "a1a2", "d8e8"});
    EXPECT_FALSE(game_has_cycle(&capture.board, 10));

    // A null move cuts the chain: the king step e7-e8 would match the position
    // three plies back only by counting across it.
    TestPosition null_move("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    null_move.play_line({"a1a3", "e8d8"});
    null_move.states.emplace_back();
    do_null_move(&null_move.board, &null_move.states.back());
    null_move.play("d8e7");
    EXPECT_FALSE(game_has_cycle(&null_move.board, 10));
}

TEST(Draw, ScoreFollowsNodeCount)
{
    TestPosition pos(StartFen);
    for (auto [nodes, score] : {std::pair{4, -1}, {6, 1}, {0, -1}, {3, 1}}) {
        pos.worker->nodes = uint64_t(nodes);
        EXPECT_EQ(draw_score(pos.worker.get()), score) << nodes;
    }
}

} // namespace
