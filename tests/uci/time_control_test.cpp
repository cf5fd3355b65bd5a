// The time a go takes end to end, where its limits say how long: the last
// moves before a time control.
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
