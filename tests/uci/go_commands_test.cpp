// go, stop, ponderhit and quit end to end: the answers a GUI waits for, and that
// every go gets exactly one of them.
#include <gtest/gtest.h>

#include "support/uci_process.h"

using Lines = std::vector<std::string>;

class GoCommandsTest : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_FOR_PROGRAMS(GoCommandsTest);

static const char *const Mated = "position fen 7k/5QQ1/8/8/8/8/8/K7 b - - 0 1";
static const char *const Stalemated = "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

TEST_P(GoCommandsTest, NoLegalMoveAnswers)
{
    int status = -1;
    Lines out = run_engine(GetParam(),
                           {Mated, "go depth 3", Stalemated, "go wtime 1000 btime 1000", "position startpos",
                            "go searchmoves e7e5 e2e5 depth 2"},
                           &status);
    EXPECT_EQ(out, (Lines{"info depth 0 score mate 0", "bestmove 0000", "info depth 0 score cp 0",
                          "bestmove 0000", "info depth 0 score cp 0", "bestmove 0000"}));
    EXPECT_EQ(status, 0);
}

TEST_P(GoCommandsTest, InfiniteOrPonderWithoutMovesAnswersOnlyWhenReleased)
{
    UciProcess engine(GetParam());
    engine.send(Mated);
    engine.send("go infinite");
    EXPECT_EQ(engine.read_line(), "info depth 0 score mate 0");
    EXPECT_TRUE(engine.silent_for(300));
    engine.send("stop");
    EXPECT_EQ(engine.read_line(), "bestmove 0000");

    engine.send(Stalemated);
    engine.send("go ponder wtime 1000 btime 1000");
    EXPECT_EQ(engine.read_line(), "info depth 0 score cp 0");
    EXPECT_TRUE(engine.silent_for(300));
    engine.send("ponderhit");
    EXPECT_EQ(engine.read_line(), "bestmove 0000");

    // A ponderhit sent while idle is forgotten by the next go.
    engine.send("ponderhit");
    engine.send("go ponder");
    EXPECT_EQ(engine.read_line(), "info depth 0 score cp 0");
    EXPECT_TRUE(engine.silent_for(200));
    engine.send("stop");
    EXPECT_EQ(engine.read_line(), "bestmove 0000");

    // So is a stop.
    engine.send("stop");
    engine.send("go infinite");
    EXPECT_EQ(engine.read_line(), "info depth 0 score cp 0");
    EXPECT_TRUE(engine.silent_for(200));
    engine.send("stop");
    EXPECT_EQ(engine.read_line(), "bestmove 0000");
    engine.close_stdin();
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST_P(GoCommandsTest, PerftReportsWithoutBestmove)
{
    UciProcess engine(GetParam());
    engine.send("go perft 1");
    auto line = engine.read_line();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->rfind("info nodes 20 nps ", 0), 0u) << *line;
    engine.send("go perft 3");
    line = engine.read_line();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->rfind("info nodes 8902 nps ", 0), 0u) << *line;
    engine.send("isready");
    EXPECT_EQ(engine.read_line(), "readyok");
}

TEST_P(GoCommandsTest, IsreadyIsAnsweredWhilePerftRuns)
{
    UciProcess engine(GetParam());
    engine.send("go perft 6");
    engine.send("isready");
    EXPECT_EQ(engine.read_line(), "readyok");
    auto line = engine.read_line(120000);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->rfind("info nodes 119060324 nps ", 0), 0u) << *line;
}

TEST_P(GoCommandsTest, QuitDuringPerftEndsWithStatusZero)
{
    UciProcess engine(GetParam());
    engine.send("go perft 6");
    engine.send("isready");
    EXPECT_EQ(engine.read_line(), "readyok");
    engine.send("quit");
    engine.send("isready");
    EXPECT_EQ(engine.wait_exit(120000), 0);
    // The count runs to its end and nothing after the quit is answered.
    Lines rest = engine.read_all();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].rfind("info nodes 119060324 ", 0), 0u);
}

TEST_P(GoCommandsTest, EveryGoIsAnsweredOnceEvenWhenStoppedAtOnce)
{
    UciProcess engine(GetParam());
    const int rounds = 200;
    std::string burst;
    for (int i = 0; i < rounds; ++i) burst += i % 2 ? "go infinite\nstop\n" : "go depth 2\nstop\n";
    engine.send_raw(burst);
    // ucinewgame waits for the last search; only then is readyok after every answer.
    engine.send("ucinewgame");
    engine.send("isready");
    Lines out = engine.read_until_prefix("readyok", 60000);
    ASSERT_FALSE(out.empty());
    int answers = 0;
    for (const auto &line : out) answers += line.rfind("bestmove ", 0) == 0;
    EXPECT_EQ(answers, rounds);
}

TEST_P(GoCommandsTest, QuitRightAfterGoStillAnswersIt)
{
    for (const char *go : {"go infinite", "go ponder", "go depth 3"}) {
        int status = -1;
        Lines out = run_engine(GetParam(), {go, "quit"}, &status);
        ASSERT_FALSE(out.empty()) << go;
        EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u) << go;
        EXPECT_EQ(status, 0);
    }
}

TEST_P(GoCommandsTest, CommandsThatWaitStopAnUnboundedSearch)
{
    UciProcess engine(GetParam());
    engine.send("go infinite");
    engine.send("position startpos moves e2e4");
    engine.send("isready");
    Lines out = engine.read_until_prefix("readyok");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[out.size() - 2].rfind("bestmove ", 0), 0u);
    engine.send("go perft 1");
    auto line = engine.read_line();
    EXPECT_EQ(line.value_or("").rfind("info nodes 20 ", 0), 0u);

    // End of input stops it as well, and the program ends normally.
    engine.send("go ponder");
    engine.close_stdin();
    EXPECT_EQ(engine.wait_exit(), 0);
    out = engine.read_all();
    ASSERT_EQ(out.empty(), false);
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u);
}

// A go without any limit (or with a number missing, or only a mate limit that
// cannot be met) never ends by itself either.
TEST_P(GoCommandsTest, CommandsThatWaitStopASearchWithoutLimits)
{
    UciProcess engine(GetParam());
    for (const char *go : {"go", "go wtime", "go depth 0 nodes", "go mate 3"}) {
        engine.send(go);
        engine.send("position startpos");
        engine.send("isready");
        Lines out = engine.read_until_prefix("readyok");
        ASSERT_GE(out.size(), 2u) << go;
        EXPECT_EQ(out[out.size() - 2].rfind("bestmove ", 0), 0u) << go;
    }
    engine.send("go");
    engine.close_stdin();
    EXPECT_EQ(engine.wait_exit(), 0);
    Lines out = engine.read_all();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u);
}

TEST_P(GoCommandsTest, ProgramArgumentsDriveASearch)
{
    UciProcess engine(GetParam(), {"position startpos moves e2e4", "go depth 3"});
    EXPECT_EQ(engine.wait_exit(60000), 0);
    Lines out = engine.read_all();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u);
}

TEST_P(GoCommandsTest, EndOfInputAfterGoWaitsForBestmove)
{
    int status = -1;
    Lines out = run_engine(GetParam(), {"go depth 5"}, &status, {}, 60000);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u);
    EXPECT_EQ(status, 0);
}
