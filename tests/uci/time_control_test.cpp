// SPDX-License-Identifier: GPL-3.0-or-later
// The time a go takes end to end, where its limits say how long: a movetime
// beside a clock, and the last move before a time control.
#include <gtest/gtest.h>

#include <chrono>

#include "support/uci_process.h"

namespace {

class TimeControlTest : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_FOR_PROGRAMS(TimeControlTest);

// Milliseconds from go to bestmove, with the engine ready before go; -1 when no
// bestmove comes within the timeout.
long long think_ms(UciProcess &engine, const std::string &position, const std::string &go)
{
    engine.send("position " + position);
    engine.send("isready");
    if (engine.read_until_prefix("readyok", 10000).empty()) return -1;
    const auto start = std::chrono::steady_clock::now();
    engine.send("go " + go);
    if (engine.read_until_prefix("bestmove", 10000).empty()) return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// The bounds are ten times the limits and more: a loaded machine must not
// fail them, a limit that is ignored must.
TEST_P(TimeControlTest, MovetimeBesideAClockIsALimit)
{
    UciProcess engine(GetParam());
    engine.send("setoption name Move Overhead value 0");
    for (const char *go :
         {"wtime 60000 btime 60000 movetime 100", "wtime 60000 btime 60000 movetime 100 movestogo 1",
          "wtime 60000 btime 60000 winc 1000 binc 1000 movetime 100 movestogo 40",
          "movetime 100 btime 600000 wtime 600000 movestogo 3"}) {
        SCOPED_TRACE(go);
        const long long ms = think_ms(engine, "startpos moves e2e4", go);
        EXPECT_GE(ms, 0);
        EXPECT_LT(ms, 1000);
    }
}

// A clock short of a move time is the limit in its turn.
TEST_P(TimeControlTest, ClockBesideAMovetimeIsALimit)
{
    UciProcess engine(GetParam());
    engine.send("setoption name Move Overhead value 0");
    const long long ms = think_ms(engine, "startpos", "wtime 300 btime 300 movetime 60000");
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 1500);
}

// The reserve before a control is 2% of the clock at the period's first go:
// a period begun on 100 s keeps 2 s, so its last move on 2.4 s thinks at most
// 400 ms (one that began there would think up to 2.35 s).
TEST_P(TimeControlTest, LastMovesBeforeAControlKeepAReserve)
{
    UciProcess engine(GetParam());
    engine.send("setoption name Move Overhead value 0");
    const std::string first = "startpos moves e2e4";
    const std::string last = "fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 40";
    EXPECT_GE(think_ms(engine, first, "wtime 100000 btime 100000 movestogo 40 movetime 50"), 0);
    const long long ms = think_ms(engine, last, "wtime 60000 btime 2400 movestogo 1");
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 1300);
}

} // namespace
