// SPDX-License-Identifier: GPL-3.0-or-later
// The time a go takes end to end, where its limits say how long: a movetime
// beside a clock, and the last moves before a time control.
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

// One or two moves to go on 2400 ms think at most about 490 and 420 ms: the
// rest is the control's reserve.
TEST_P(TimeControlTest, LastMovesBeforeAControlKeepAReserve)
{
    UciProcess engine(GetParam());
    for (const char *go : {"wtime 60000 btime 2400 movestogo 1", "wtime 60000 btime 2400 movestogo 2"}) {
        SCOPED_TRACE(go);
        const long long ms = think_ms(engine, "startpos moves e2e4", go);
        EXPECT_GE(ms, 0);
        EXPECT_LT(ms, 1200);
    }
}

} // namespace
