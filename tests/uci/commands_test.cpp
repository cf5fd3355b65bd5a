// SPDX-License-Identifier: GPL-3.0-or-later
// uci, setoption, ucinewgame, position and go end to end through the real programs.
#include <gtest/gtest.h>

#include "support/uci_process.h"

using Lines = std::vector<std::string>;

class CommandsTest : public ::testing::TestWithParam<std::string> {
  protected:
    // The node count of go perft N in the position set by the command.
    std::string perft_nodes(UciProcess &engine, const std::string &position, int depth)
    {
        engine.send(position);
        engine.send("go perft " + std::to_string(depth));
        auto line = engine.read_line();
        if (!line || line->rfind("info nodes ", 0) != 0) return "no report";
        return line->substr(11, line->find(' ', 11) - 11);
    }
};

INSTANTIATE_FOR_PROGRAMS(CommandsTest);

TEST_P(CommandsTest, UciAnswerIsExact)
{
    UciProcess engine(GetParam());
    const Lines expected = {
        "id name Zelvo v33.0",
        "id author Kestrand",
        "option name Clear Hash type button",
        "option name Hash type spin default 16 min 1 max 33554432",
        "option name Move Overhead type spin default 100 min 0 max 30000",
        "option name MultiPV type spin default 1 min 1 max 500",
        "option name Ponder type check default false",
        "option name Syzygy50MoveRule type check default true",
        "option name SyzygyPath type string default <empty>",
        "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
        "option name SyzygyProbeLimit type spin default 7 min 0 max 7",
        "option name Threads type spin default 1 min 1 max 256",
        "option name UCI_Chess960 type check default false",
        "option name UCI_Elo type spin default 1350 min 1350 max 2850",
        "option name UCI_LimitStrength type check default false",
        "uciok",
    };
    EXPECT_EQ(answer(engine, {"uci"}), expected);
    // The registration defaults stay whatever the current values are.
    EXPECT_EQ(
        answer(engine, {"setoption name Hash value 64", "setoption name Threads value 2", "uci"}).size(),
        expected.size() + 2);
    EXPECT_EQ(answer(engine, {"uci"}), expected);
}

TEST_P(CommandsTest, SetoptionAnswers)
{
    UciProcess engine(GetParam());
    const std::pair<Lines, Lines> cases[] = {
        // A refused size keeps the current one, and the table is still rebuilt.
        {{"setoption name Hash value 0"}, {"info string set Hash to 16 MB"}},
        {{"setoption name Hash value 64"}, {"info string set Hash to 64 MB"}},
        {{"setoption name Hash value 33554433"}, {"info string set Hash to 64 MB"}},
        {{"setoption name  Hash   value 2"}, {"info string set Hash to 2 MB"}},
        // Names in any case; a value that is not one whole number leaves the
        // option as it was, and the callback still reports it.
        {{"setoption name hash value 64", "setoption name HASH value 8"},
         {"info string set Hash to 64 MB", "info string set Hash to 8 MB"}},
        {{"setoption name Hash value 64MB"}, {"info string set Hash to 8 MB"}},
        {{"setoption name Hash value99"}, {}},
        {{"setoption name Hash value 9 9"}, {"info string set Hash to 8 MB"}},
        {{"setoption name threads value 3x"}, {"info string set Threads to 1"}},
        {{"setoption name THREADS value 3"}, {"info string set Threads to 3"}},
        {{"setoption name clear hash"}, {"info string cleared hash"}},
        {{"setoption name Clear Hash"}, {"info string cleared hash"}},
        {{"setoption name Clear   Hash value now\r"}, {"info string cleared hash"}},
        {{"setoption name Threads value 4"}, {"info string set Threads to 4"}},
        {{"setoption name Threads value 0"}, {"info string set Threads to 4"}},
        {{"setoption name Threads value 1"}, {"info string set Threads to 1"}},
        {{"setoption", "setoption name", "setoption Hash value 3", "setoption name Nothing value 3"}, {}},
        {{"setoption name UCI_Chess960 value True", "setoption name Ponder value true",
          "setoption name MultiPV value 3", "setoption name Move Overhead value 10"},
         {}},
    };
    for (const auto &[commands, expected] : cases)
        EXPECT_EQ(answer(engine, commands), expected) << commands[0];

    // Threads 4 takes effect: the pool is rebuilt and requests are still answered.
    EXPECT_EQ(answer(engine, {"setoption name Threads value 4"}), Lines{"info string set Threads to 4"});
    EXPECT_EQ(perft_nodes(engine, "position startpos", 3), "8902");
    engine.send("go depth 1");
    EXPECT_FALSE(engine.read_until_prefix("bestmove ").empty());
}

// A table set by setoption is in memory when its answer comes, so that the
// first searches do not spend their time faulting its pages in. The default
// table, given back meanwhile, is first made small: measured while it was still
// being faulted in, it would make the count depend on the moment.
TEST_P(CommandsTest, HashIsResidentWhenItsAnswerComes)
{
    UciProcess engine(GetParam());
    EXPECT_EQ(answer(engine, {"setoption name Hash value 1"}), Lines{"info string set Hash to 1 MB"});
    const long before = engine.resident_kib();
    EXPECT_EQ(answer(engine, {"setoption name Hash value 256"}), Lines{"info string set Hash to 256 MB"});
    const long after = engine.resident_kib();
    ASSERT_GE(before, 0);
    EXPECT_GE(after - before, 250L * 1024) << before << " KiB before, " << after << " KiB after";
}

TEST_P(CommandsTest, UcinewgamePrintsNothingAndKeepsThePosition)
{
    UciProcess engine(GetParam());
    EXPECT_EQ(answer(engine, {"position startpos moves e2e4", "ucinewgame", "ucinewgame"}), Lines{});
    EXPECT_EQ(perft_nodes(engine, "ucinewgame", 1), "20");
}

TEST_P(CommandsTest, PositionSetsTheGame)
{
    UciProcess engine(GetParam());
    struct Case {
        std::string position;
        int depth;
        std::string nodes;
    };
    const Case cases[] = {
        {"position startpos", 2, "400"},
        {"position startpos moves e2e4 e7e5", 1, "29"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", 1, "33"},
        {"position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, "2812"},
        {"position fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2, "264"},
        {"position fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8 moves d7c8Q", 1, "31"},
        {"position fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8 moves d7c8q", 1, "31"},
        // Fewer than six fields read as the missing defaults.
        {"position fen 4k3/8/8/8/8/8/8/4K3 w", 1, "5"},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1", 1, "23"},
    };
    for (const Case &c : cases) EXPECT_EQ(perft_nodes(engine, c.position, c.depth), c.nodes) << c.position;
}

TEST_P(CommandsTest, Chess960CastlesKingTakesRook)
{
    UciProcess engine(GetParam());
    const std::string fen = "position fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9";
    EXPECT_EQ(answer(engine, {"setoption name UCI_Chess960 value true"}), Lines{});
    EXPECT_EQ(perft_nodes(engine, fen, 3), "12189");
    // King takes rook castles to the usual squares, and white has no rights left.
    EXPECT_EQ(perft_nodes(engine, "position fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1a1", 1),
              perft_nodes(engine, "position fen rk5r/8/8/8/8/8/8/2KR3R b ha - 1 1", 1));
    EXPECT_EQ(perft_nodes(engine, "position fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1h1", 1),
              perft_nodes(engine, "position fen rk5r/8/8/8/8/8/8/R4RK1 b ha - 1 1", 1));
    // In standard mode the same text is not a move, the two-square form is.
    EXPECT_EQ(answer(engine, {"setoption name UCI_Chess960 value false"}), Lines{});
    EXPECT_EQ(perft_nodes(engine, "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1c1", 1),
              perft_nodes(engine, "position fen r3k2r/8/8/8/8/8/8/2KR3R b kq - 1 1", 1));
}

// Positions that only a FEN can set up: an en passant capture that blocks a
// check, and kings and castling rooks on Chess960 squares in either mode.
TEST_P(CommandsTest, SetUpPositionsPlayAndWriteTheirSpecialMoves)
{
    UciProcess engine(GetParam());
    const auto fen_after = [&](const std::string &position) {
        for (const std::string &line : answer(engine, {position, "d"}))
            if (line.rfind("FEN: ", 0) == 0) return line.substr(5);
        return std::string("no board");
    };
    const std::string block = "position fen 8/8/8/1k6/3Pp3/8/8/4KQ2 b - d3 0 1";
    EXPECT_EQ(perft_nodes(engine, block, 1), "6");
    EXPECT_EQ(perft_nodes(engine, block, 2), "121");
    EXPECT_EQ(fen_after(block + " moves e4d3 f1d3 b5a5"), "8/8/8/k7/8/3Q4/8/4K3 w - - 1 3");

    for (const char *mode : {"false", "true"}) {
        SCOPED_TRACE(std::string("UCI_Chess960 ") + mode);
        EXPECT_EQ(answer(engine, {std::string("setoption name UCI_Chess960 value ") + mode}), Lines{});
        // Queen-side castling would take the b1 rook off the queen's line to c1.
        const std::string shielded = "position fen 4k3/8/8/8/8/8/8/qR4KR w KQ - 0 1";
        EXPECT_EQ(perft_nodes(engine, shielded, 1), "17");
        for (const char *castling : {"g1b1", "g1c1"})
            EXPECT_EQ(answer(engine, {shielded + " moves " + castling}),
                      Lines{std::string("info string position refused: illegal move ") + castling +
                            " (move 1 of the list)"});
        EXPECT_EQ(fen_after("position fen 4k3/8/8/8/8/8/8/1R4KR w KQ - 0 1 moves g1b1"),
                  "4k3/8/8/8/8/8/8/2KR3R b - - 1 1");

        // A king beside its rook, or on its castled square: castling is king takes
        // rook, the one-square text is the king's step.
        const std::string beside = "position fen 4k3/8/8/8/8/8/8/RK6 w Q - 0 1";
        EXPECT_EQ(fen_after(beside + " moves b1a1"), "4k3/8/8/8/8/8/8/2KR4 b - - 1 1");
        EXPECT_EQ(fen_after(beside + " moves b1c1"), "4k3/8/8/8/8/8/8/R1K5 b - - 1 1");
        engine.send(beside);
        engine.send("go depth 1 searchmoves b1a1");
        EXPECT_EQ(engine.read_until_prefix("bestmove ").back(), "bestmove b1a1");
        engine.send("position fen 6k1/8/8/8/8/8/8/6KR w K - 0 1");
        engine.send("go depth 1 searchmoves g1h1");
        EXPECT_EQ(engine.read_until_prefix("bestmove ").back(), "bestmove g1h1");
    }
    // Standard positions read and write as before.
    EXPECT_EQ(answer(engine, {"setoption name UCI_Chess960 value false"}), Lines{});
    engine.send("position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    engine.send("go depth 1 searchmoves e1c1");
    EXPECT_EQ(engine.read_until_prefix("bestmove ").back(), "bestmove e1c1");
}

TEST_P(CommandsTest, EnPassantFieldMustFitTheSideToMove)
{
    UciProcess engine(GetParam());
    // Rank 3 with White to move cannot follow a double step, whatever the pawns around it.
    EXPECT_EQ(perft_nodes(engine, "position fen 4k3/8/8/8/8/8/3pP3/4K3 w - d3 0 1", 1),
              perft_nodes(engine, "position fen 4k3/8/8/8/8/8/3pP3/4K3 w - - 0 1", 1));
    // The real thing: after d7d5 the e5 pawn takes en passant.
    EXPECT_EQ(perft_nodes(engine, "position fen 4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1 moves d7d5", 1), "7");
    EXPECT_EQ(perft_nodes(engine, "position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 1), "7");
    EXPECT_EQ(perft_nodes(engine, "position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", 1), "6");
}

TEST_P(CommandsTest, LongMoveListIsOneLine)
{
    UciProcess engine(GetParam());
    std::string line = "position startpos moves e2e4 e7e5";
    while (line.size() < 100000) line += " g1f3 g8f6 f3g1 f6g8";
    EXPECT_EQ(perft_nodes(engine, line, 1), "29");
}
