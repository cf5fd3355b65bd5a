// SPDX-License-Identifier: GPL-3.0-or-later
// The reader while the engine is busy: stop, ponderhit, quit, the end of input
// and isready are never held up by a command that has to wait for a search.
#include <gtest/gtest.h>

#include <chrono>

#include "support/uci_process.h"

using Lines = std::vector<std::string>;

class ReaderTest : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_FOR_PROGRAMS(ReaderTest);

namespace {

// Ends by itself, but long after any of these tests.
constexpr const char *LongSearch = "go depth 60";

// The commands that wait for the engine: each is read behind a search that
// ends by itself, and must not keep the reader from what follows it.
const char *const Waiting[] = {"position startpos moves e2e4", "setoption name Hash value 2", "ucinewgame",
                               LongSearch, "bench 2"};

// Every line the engine prints within the time.
Lines read_for(UciProcess &engine, int ms)
{
    Lines lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return lines;
        if (auto line = engine.read_line(int(left.count()))) lines.push_back(*line);
    }
}

int count_prefix(const Lines &lines, const std::string &prefix)
{
    int count = 0;
    for (const auto &line : lines) count += line.rfind(prefix, 0) == 0;
    return count;
}

} // namespace

TEST_P(ReaderTest, StopIsReadBehindAWaitingCommand)
{
    for (const char *waiting : Waiting) {
        UciProcess engine(GetParam());
        engine.send(LongSearch);
        engine.send(waiting);
        engine.send("stop");
        // The search and, for a second go, the one queued behind it both answer.
        const int answers = std::string(waiting) == LongSearch ? 2 : 1;
        for (int i = 0; i < answers; ++i)
            EXPECT_FALSE(engine.read_until_prefix("bestmove ", 3000).empty()) << waiting << " answer " << i;
        engine.send("isready");
        const Lines out = engine.read_until_prefix("readyok", 5000);
        ASSERT_FALSE(out.empty()) << waiting;
        // A bench stopped before its report prints none.
        EXPECT_EQ(count_prefix(out, "Benchmark report"), 0) << waiting;
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(5000), 0) << waiting;
    }
}

TEST_P(ReaderTest, QuitAndTheEndOfInputAreReadBehindAWaitingCommand)
{
    for (const bool quit : {true, false})
        for (const char *waiting : Waiting) {
            UciProcess engine(GetParam());
            engine.send(LongSearch);
            engine.send(waiting);
            if (quit)
                engine.send("quit");
            else
                engine.close_stdin();
            EXPECT_EQ(engine.wait_exit(5000), 0) << waiting << (quit ? " quit" : " end of input");
            // Every go sent still gets its answer; a bench ends without its report.
            const Lines out = engine.read_all();
            const int gos = std::string(waiting) == LongSearch ? 2 : 1;
            EXPECT_GE(count_prefix(out, "bestmove "), gos) << waiting;
            EXPECT_EQ(count_prefix(out, "Benchmark report"), 0) << waiting;
        }
}

// isready is a ping during a search, bench included, and otherwise comes after
// the answers to everything sent before it.
TEST_P(ReaderTest, IsreadyIsAnsweredAtOnceDuringASearch)
{
    for (const char *search : {LongSearch, "bench 30"}) {
        UciProcess engine(GetParam());
        engine.send(search);
        engine.send("isready");
        const Lines out = engine.read_until_prefix("readyok", 2000);
        ASSERT_FALSE(out.empty()) << search;
        EXPECT_EQ(count_prefix(out, "bestmove "), 0) << search;
        EXPECT_EQ(count_prefix(out, "Benchmark report"), 0) << search;

        engine.send("position startpos moves d2d4");
        engine.send("isready");
        EXPECT_EQ(count_prefix(read_for(engine, 300), "readyok"), 0) << search;
        engine.send("stop");
        const Lines rest = engine.read_until_prefix("readyok", 5000);
        ASSERT_FALSE(rest.empty()) << search;
        EXPECT_EQ(count_prefix(rest, "Benchmark report"), 0) << search;
        engine.send("d");
        EXPECT_FALSE(engine.read_until_prefix("FEN: rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b").empty())
            << search;
        engine.close_stdin();
        EXPECT_EQ(engine.wait_exit(5000), 0) << search;
    }
}

// A ponderhit that comes while its go ponder still waits behind another search
// belongs to that go: the search then ends on its own limits, with no stop.
TEST_P(ReaderTest, PonderhitReachesAGoStillWaitingForItsTurn)
{
    UciProcess engine(GetParam());
    engine.send("go movetime 300");
    engine.send("go ponder depth 3");
    engine.send("ponderhit");
    EXPECT_FALSE(engine.read_until_prefix("bestmove ", 3000).empty());
    EXPECT_FALSE(engine.read_until_prefix("bestmove ", 3000).empty());
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(5000), 0);
}
