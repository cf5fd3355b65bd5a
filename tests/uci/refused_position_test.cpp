// SPDX-License-Identifier: GPL-3.0-or-later
// A position the engine refuses, end to end: the position command says why, and
// every go until the next accepted position answers with the reason and no move,
// never with a move of the position before.
#include <gtest/gtest.h>

#include "support/uci_process.h"

using Lines = std::vector<std::string>;

class RefusedPositionTest : public ::testing::TestWithParam<std::string> {
  protected:
    // The lines answered to the commands, up to the readyok of a final isready
    // (after ucinewgame, which waits for the answer of a go first).
    Lines answer_game(UciProcess &engine, Lines commands)
    {
        commands.push_back("ucinewgame");
        return answer(engine, commands);
    }
};

INSTANTIATE_FOR_PROGRAMS(RefusedPositionTest);

namespace {

const std::string Refused = "info string position refused: ";
const std::string NoPosition = "info string no position to search, the last one was refused: ";

} // namespace

// Each refused position command, after a game of three states, and what it prints;
// the go after it answers with the same reason and bestmove 0000.
TEST_P(RefusedPositionTest, EachProblemIsNamedAndNoMoveIsPlayed)
{
    UciProcess engine(GetParam());
    const std::pair<std::string, std::string> cases[] = {
        {"fen 7k/8/8/8/8/8/1Q6/K7 w - - 100 80",
         "Black is in check but not to move in FEN 7k/8/8/8/8/8/1Q6/K7 w - - 100 80"},
        {"fen 8/8/8/8/8/8/8/4K3 w - - 0 1", "Black has no king in FEN 8/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"fen 4k3/8/8/8/8/8/8/8 b - - 0 1", "White has no king in FEN 4k3/8/8/8/8/8/8/8 b - - 0 1"},
        {"fen 4k3/8/8/8/8/8/8/3KK3 w - - 0 1",
         "White has more than one king in FEN 4k3/8/8/8/8/8/8/3KK3 w - - 0 1"},
        {"fen  4k3/8/8/8/8/8/8/P3K3   w - - 0 1",
         "a pawn stands on the first or last rank in FEN 4k3/8/8/8/8/8/8/P3K3 w - - 0 1"},
        {"fen p3k3/8/8/8/8/8/8/4K3 w - - 0 1",
         "a pawn stands on the first or last rank in FEN p3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"fen 4k3/8/8/8/8/7Q/PPPPPPPP/RNBQKBNR w - - 0 1",
         "White has more than 16 men in FEN 4k3/8/8/8/8/7Q/PPPPPPPP/RNBQKBNR w - - 0 1"},
        {"fen 4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1",
         "Black has more than 8 pawns in FEN 4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1"},
        {"fen 4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1",
         "White has more promoted pieces than missing pawns in FEN 4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1"},
        {"fen 4k3/8/8/8/8/8/PPPPPPPP/NNN1K3 w - - 0 1",
         "White has more promoted pieces than missing pawns in FEN 4k3/8/8/8/8/8/PPPPPPPP/NNN1K3 w - - 0 1"},
        {"fen", "FEN expected after fen"},
        {"fen moves e2e4", "FEN expected after fen"},
        // A FEN that does not say what it seems to: each field is read as written or not at all.
        {"fen 4k3/8/8/8/8/8/8/4K4 w - - 0 1", "rank 1 has 9 squares in FEN 4k3/8/8/8/8/8/8/4K4 w - - 0 1"},
        {"fen 4k3/8/8/8/8/8/8/4K2 w - - 0 1", "rank 1 has 7 squares in FEN 4k3/8/8/8/8/8/8/4K2 w - - 0 1"},
        {"fen 4k3/8/8/8/8/8/4K3 w - - 0 1", "the placement has 7 ranks in FEN 4k3/8/8/8/8/8/4K3 w - - 0 1"},
        {"fen 4k3/8/8/8/8/8/8/8/4K3 w - - 0 1",
         "the placement has more than 8 ranks in FEN 4k3/8/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"fen 4k3/8/8/3x4/8/8/8/4K3 w - - 0 1",
         "unknown piece letter x in FEN 4k3/8/8/3x4/8/8/8/4K3 w - - 0 1"},
        {"fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1",
         "side to move x is neither w nor b in FEN 4k3/8/8/8/8/8/8/4K3 x - - 0 1"},
        {"fen 4k3/8/8/8/8/8/8/4K3 7 - - 0 1",
         "side to move 7 is neither w nor b in FEN 4k3/8/8/8/8/8/8/4K3 7 - - 0 1"},
        {"fen 4k3/8/8/8/8/8/8/4K3 w K+ - 0 1",
         "castling field K+ is not one in FEN 4k3/8/8/8/8/8/8/4K3 w K+ - 0 1"},
        {"fen 4k3/8/8/8/8/8/8/4K3 w - e0 0 1",
         "en passant field e0 is no square in FEN 4k3/8/8/8/8/8/8/4K3 w - e0 0 1"},
        {"fen 4k3/8/8/8/8/8/8/4K3 w - - x 1",
         "halfmove clock x is no number in FEN 4k3/8/8/8/8/8/8/4K3 w - - x 1"},
        {"fen 4k3/8/8/8/8/8/8/4K3 w - - 0 -3",
         "move number -3 is no number in FEN 4k3/8/8/8/8/8/8/4K3 w - - 0 -3"},
        // Moves without the moves word would be dropped.
        {"fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 e1e2", "text after the six FEN fields: e1e2"},
        {"startpos e2e4 e7e5", "\"moves\" expected after startpos, not e2e4"},
        {"", "startpos or fen expected"},
        {"   ", "startpos or fen expected"},
        {"start", "startpos or fen expected"},
        // The first illegal move of the list; the rest is not read.
        {"startpos moves e2e4 e7e5 e1e3 g8f6", "illegal move e1e3 (move 3 of the list)"},
        {"startpos moves e2e4 none", "illegal move none (move 2 of the list)"},
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 E1G1", "illegal move E1G1 (move 7 of the list)"},
        // King takes rook is no castling in standard chess.
        {"fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1h1", "illegal move e1h1 (move 1 of the list)"},
    };
    for (const auto &[args, reason] : cases) {
        EXPECT_EQ(
            answer_game(engine, {"position startpos moves e2e4 e7e5", "position " + args, "go depth 1"}),
            (Lines{Refused + reason, NoPosition + reason, "bestmove 0000"}))
            << args;
        // Every go until the next accepted position, perft too; d has nothing to show.
        EXPECT_EQ(answer_game(engine, {"d", "go perft 1"}),
                  (Lines{"info string no position to show, the last one was refused: " + reason,
                         NoPosition + reason, "bestmove 0000"}))
            << args;
    }
}

TEST_P(RefusedPositionTest, PlayablePositionsAreAcceptedAfterARefusal)
{
    UciProcess engine(GetParam());
    const std::pair<std::string, std::string> cases[] = {
        {"position startpos moves e2e4", "info nodes 20 "},
        // The side to move may be in check; one promotion for one missing pawn.
        {"position fen 4k3/8/8/8/8/8/8/4K2r w - - 0 1", "info nodes 3 "},
        {"position fen 4k3/8/8/8/8/8/PPPPPPP1/QQ2K3 w - - 0 1", "info nodes 18 "},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w", "info nodes 5 "},
        {"position fen 4k3/8/8/8/8/8/8/4K3", "info nodes 5 "},
        {"position fen 4k3/8/8/8/8/8/8/4K3 b - e3 0 1", "info nodes 5 "},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", "info nodes 29 "},
    };
    for (const auto &[position, report] : cases) {
        const Lines refused = answer_game(engine, {"position fen 4k3/8/8/8/8/8/8/8 w - - 0 1"});
        EXPECT_EQ(refused.size(), 1u);
        const Lines lines = answer_game(engine, {position, "go perft 1"});
        ASSERT_EQ(lines.size(), 1u) << position;
        EXPECT_EQ(lines[0].rfind(report, 0), 0u) << position << " -> " << lines[0];
    }
    // And a search plays a move of the new position.
    const Lines search = answer_game(engine, {"position fen 7k/8/8/8/8/8/1Q6/K7 b - - 0 1", "go depth 3"});
    ASSERT_FALSE(search.empty());
    EXPECT_EQ(search.back().rfind("bestmove h8g8", 0) == 0 || search.back().rfind("bestmove h8h7", 0) == 0,
              true)
        << search.back();
}

// A go that the GUI ends itself still gets no bestmove before stop or ponderhit.
TEST_P(RefusedPositionTest, InfiniteAndPonderWaitForTheGui)
{
    UciProcess engine(GetParam());
    const std::string reason = "illegal move e2e5 (move 1 of the list)";
    EXPECT_EQ(answer_game(engine, {"position startpos moves e2e5"}), Lines{Refused + reason});

    engine.send("go infinite");
    EXPECT_EQ(engine.read_line(), NoPosition + reason);
    EXPECT_TRUE(engine.silent_for(300));
    engine.send("stop");
    EXPECT_EQ(engine.read_line(), "bestmove 0000");

    engine.send("go ponder wtime 1000 btime 1000");
    EXPECT_EQ(engine.read_line(), NoPosition + reason);
    EXPECT_TRUE(engine.silent_for(300));
    engine.send("ponderhit");
    EXPECT_EQ(engine.read_line(), "bestmove 0000");

    // A command that waits ends it as well, as it ends any unbounded search.
    engine.send("go infinite");
    EXPECT_EQ(engine.read_line(), NoPosition + reason);
    EXPECT_EQ(answer_game(engine, {"position startpos"}), Lines{"bestmove 0000"});
    engine.close_stdin();
    EXPECT_EQ(engine.wait_exit(), 0);
}
