// SPDX-License-Identifier: GPL-3.0-or-later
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
    Lines out =
        run_engine(GetParam(), {Mated, "go depth 3", Stalemated, "go wtime 1000 btime 1000"}, &status);
    EXPECT_EQ(out, (Lines{"info depth 0 score mate 0", "bestmove 0000", "info depth 0 score cp 0",
                          "bestmove 0000"}));
    EXPECT_EQ(status, 0);
}

// An empty searchmoves list, or one without a legal move, restricts nothing.
TEST_P(GoCommandsTest, SearchmovesWithoutALegalMoveSearchesEveryMove)
{
    const std::pair<Lines, std::string> sessions[] = {
        {{"position startpos", "go depth 2 searchmoves"}, ""},
        {{"position startpos", "go searchmoves"}, ""},
        {{"position startpos", "go depth 2 searchmoves e7e5 e2e5 none"}, ""},
        {{"position startpos", "go depth 2 searchmoves e7e5 b1a3"}, "bestmove b1a3"},
        {{Stalemated, "go depth 2 searchmoves"}, "bestmove 0000"},
    };
    for (const auto &[input, expected] : sessions) {
        const Lines out = run_engine(GetParam(), input);
        ASSERT_FALSE(out.empty()) << input[1];
        const std::string &last = out.back();
        if (expected.empty()) {
            EXPECT_EQ(last.rfind("bestmove ", 0), 0u) << input[1];
            EXPECT_NE(last.rfind("bestmove 0000", 0), 0u) << input[1];
        } else
            EXPECT_EQ(last.rfind(expected, 0), 0u) << input[1] << " -> " << last;
    }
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

// A count that would outlast the universe is bounded by the ply limit, and stop,
// quit and the end of input all end it at once, without a count line.
TEST_P(GoCommandsTest, StopQuitAndEndOfInputEndAPerftAtOnce)
{
    for (const char *end : {"stop", "quit", ""}) {
        UciProcess engine(GetParam());
        engine.send("go perft 2147483647");
        engine.send("isready");
        EXPECT_EQ(engine.read_line(), "readyok") << end;
        if (*end)
            engine.send(end);
        else
            engine.close_stdin();
        if (std::string(end) == "stop") {
            engine.send("go perft 2");
            auto line = engine.read_line();
            EXPECT_EQ(line.value_or("").rfind("info nodes 400 ", 0), 0u) << line.value_or("");
            engine.send("quit");
        }
        EXPECT_EQ(engine.wait_exit(5000), 0) << end;
        EXPECT_TRUE(engine.read_all().empty()) << end;
    }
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
}

// A go without any limit (or with a number missing, or only a mate limit that
// cannot be met) never ends by itself either.
TEST_P(GoCommandsTest, CommandsThatWaitStopASearchWithoutLimits)
{
    UciProcess engine(GetParam());
    for (const char *go : {"go", "go wtime", "go nodes", "go mate 3", "go perft 0"}) {
        engine.send(go);
        engine.send("position startpos");
        engine.send("isready");
        Lines out = engine.read_until_prefix("readyok");
        ASSERT_GE(out.size(), 2u) << go;
        EXPECT_EQ(out[out.size() - 2].rfind("bestmove ", 0), 0u) << go;
    }
}

// However the session ends (quit, the end of input, the end of the program
// arguments), the last go still answers with its bestmove and the program
// ends normally; the end of input or quit ends a search with a limit, however
// far away, at once.
TEST_P(GoCommandsTest, EverySessionEndStillAnswersTheLastGo)
{
    enum end_t { QUIT, END_OF_INPUT, ARGUMENTS };
    struct Case {
        std::string go;
        end_t end;
    };
    const Case cases[] = {
        {"go infinite", QUIT},
        {"go ponder", QUIT},
        {"go depth 3", QUIT},
        {"go ponder", END_OF_INPUT},
        {"go", END_OF_INPUT},
        {"go depth 5", END_OF_INPUT},
        {"go movetime 60000", END_OF_INPUT},
        {"go nodes 100000000000", END_OF_INPUT},
        {"go wtime 3600000 btime 3600000 movestogo 1", END_OF_INPUT},
        {"go depth 240", END_OF_INPUT},
        {"go depth 3", ARGUMENTS},
    };
    for (const Case &c : cases) {
        const std::string label = c.go + (c.end == QUIT ? ", quit" : c.end == ARGUMENTS ? ", arguments" : "");
        const std::string position = "position startpos moves e2e4";
        UciProcess engine(GetParam(), c.end == ARGUMENTS ? Lines{position, c.go} : Lines{});
        if (c.end != ARGUMENTS) {
            engine.send(position);
            engine.send(c.go);
            if (c.end == QUIT) engine.send("quit");
            engine.close_stdin();
        }
        EXPECT_EQ(engine.wait_exit(c.end == ARGUMENTS ? 60000 : 5000), 0) << label;
        const Lines out = engine.read_all();
        ASSERT_FALSE(out.empty()) << label;
        EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u) << label;
    }
}

// Numbers from a GUI are read whole and saturated: none wraps into "no limit",
// "at once" or a shallow search, and an empty clock is still a clock.
TEST_P(GoCommandsTest, HostileGoValuesAreAnsweredAsTheyMean)
{
    UciProcess engine(GetParam());
    // Searches that must answer by themselves, and soon.
    for (const char *go :
         {"go wtime 0 btime 0", "go wtime 0", "go btime 0 winc 100 binc 100",
          "go wtime 0 btime 0 winc 1000 binc 1000", "go movetime -2147483648", "go movetime 0",
          "go movestogo -5 wtime 1000 btime 1000", "go movestogo 2147483647 wtime 500 btime 500",
          "go depth -7", "go depth 0", "go nodes 1 mate -1"}) {
        engine.send(go);
        Lines out = engine.read_until_prefix("bestmove", 3000);
        ASSERT_FALSE(out.empty()) << go;
    }
    // Searches that must go on until stopped, past depth 1.
    for (const char *go :
         {"go movetime 4294967296", "go wtime 4294967296 btime 4294967296", "go depth 4294967297",
          "go mate 1073741824", "go mate 2147483647 nodes 18446744073709551616"}) {
        engine.send(go);
        Lines out = engine.read_until_prefix("info depth 4 ", 5000);
        ASSERT_FALSE(out.empty()) << go;
        engine.send("stop");
        out = engine.read_until_prefix("bestmove", 3000);
        ASSERT_FALSE(out.empty()) << go;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}
