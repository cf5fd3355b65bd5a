// SPDX-License-Identifier: GPL-3.0-or-later
// The bench command: its go text, its positions, the report, and the signature,
// the node count at the default depth with one thread, recorded in
// tests/data/bench.txt and equal for both programs.
#include <gtest/gtest.h>

#include "core/board.h"
#include "support/engine_setup.h"
#include "support/uci_process.h"
#include "uci/bench.h"
#include "uci/position.h"

using Lines = std::vector<std::string>;

TEST(BenchText, DepthAndTheRestOfTheArgumentReachGo)
{
    const std::pair<const char *, std::string> cases[] = {
        {nullptr, "depth 13"}, {"", "depth 13"},     {"0", "depth 13"},
        {"foo 5", "depth 13"}, {"5\n", "depth 5\n"}, {"  7  infinite", "depth 7  infinite"},
        {"-3", "depth -3"},    {"12x", "depth 12"},  {"+8 x", "depth 8 x"},
    };
    for (const auto &[args, expected] : cases)
        EXPECT_EQ(bench_go_text(args), expected) << (args ? args : "null");

    // No length limit: a long argument is passed whole.
    std::string long_argument = "9";
    long_argument.append(100000, ' ');
    long_argument += "nodes 5";
    std::string expected = "depth ";
    expected += long_argument;
    EXPECT_EQ(bench_go_text(long_argument.c_str()), expected);
}

TEST(BenchText, DepthMustBeOneToThePlyLimit)
{
    const std::pair<const char *, bool> cases[] = {
        {nullptr, true},
        {"", true},
        {"foo 5", true},
        {"0", true},
        {"1", true},
        {"240", true},
        {" 13 \n", true},
        {"241", false},
        {"300", false},
        {"-1", false},
        {"-0", true},
        {"12x", true},
        {"99999999999999999999", false},
    };
    for (const auto &[args, valid] : cases)
        EXPECT_EQ(bench_depth_valid(args), valid) << (args ? args : "null");
}

TEST(BenchText, EveryPositionIsAccepted)
{
    engine_setup();
    int count = 0;
    for (const char *const *position = BenchPositions; *position != nullptr; ++position, ++count) {
        uci_position("startpos moves e2e4");
        uci_position(*position);
        const std::string placement =
            std::string(*position).substr(4, std::string(*position).find(' ', 4) - 4);
        EXPECT_EQ(position_history_size(), 1) << *position;
        EXPECT_EQ(std::string(board_fen(&Board)).substr(0, placement.size()), placement) << *position;
    }
    EXPECT_EQ(count, 50);
    uci_position("startpos");
}

namespace {

// True if line is prefix, a decimal number, then suffix.
bool is_number_between(const std::string &line, const std::string &prefix, const std::string &suffix)
{
    if (line.size() <= prefix.size() + suffix.size() || line.rfind(prefix, 0) != 0 ||
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (size_t i = prefix.size(); i < line.size() - suffix.size(); ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    return true;
}

// The bench output: 50 searches, each ending with bestmove, then the report.
uint64_t check_bench_output(const Lines &out)
{
    int bestmoves = 0;
    for (const auto &line : out) bestmoves += line.rfind("bestmove ", 0) == 0;
    EXPECT_EQ(bestmoves, 50);
    EXPECT_GE(out.size(), 4u);
    if (out.size() < 4) return 0;
    const size_t n = out.size();
    EXPECT_EQ(out[n - 4], "Benchmark report:");
    EXPECT_TRUE(is_number_between(out[n - 3], "TIME:  ", " milliseconds")) << out[n - 3];
    EXPECT_TRUE(is_number_between(out[n - 2], "NODES: ", "")) << out[n - 2];
    EXPECT_TRUE(is_number_between(out[n - 1], "NPS:   ", "")) << out[n - 1];
    return std::stoull(out[n - 2].substr(7));
}

} // namespace

class BenchTest : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_FOR_PROGRAMS(BenchTest);

TEST_P(BenchTest, ShallowBenchIsRepeatableAsACommand)
{
    UciProcess engine(GetParam());
    engine.send("bench 3");
    const uint64_t first = check_bench_output(engine.read_until_prefix("NPS:", 120000));
    engine.send("bench   3 ");
    const uint64_t second = check_bench_output(engine.read_until_prefix("NPS:", 120000));
    // Text after the digits does not cost the depth limit.
    engine.send("bench 3x");
    const uint64_t third = check_bench_output(engine.read_until_prefix("NPS:", 120000));
    EXPECT_GT(first, 0u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, third);
    // The last bench position stays set.
    engine.send("go perft 1");
    EXPECT_EQ(engine.read_line().value_or("").rfind("info nodes 38 ", 0), 0u);
}

// Out of range, the searches would have no depth limit and each would be ended
// at once by the next position: bench refuses and searches nothing.
TEST_P(BenchTest, DepthOutOfRangeIsRefused)
{
    int status = -1;
    const Lines out = run_engine(
        GetParam(), {"bench -1", "bench 300", "bench  99999999999999999999 x", "isready"}, &status);
    EXPECT_EQ(out,
              (Lines{"info string bench refused: depth -1 is not 1 to 240 (none for 13)",
                     "info string bench refused: depth 300 is not 1 to 240 (none for 13)",
                     "info string bench refused: depth 99999999999999999999 is not 1 to 240 (none for 13)",
                     "readyok"}));
    EXPECT_EQ(status, 0);
}

TEST(BenchSignature, BothProgramsMatchTheRecordedCount)
{
    const uint64_t recorded = recorded_bench_signature();
    ASSERT_GT(recorded, 0u);

    for (const std::string &program : engine_programs()) {
        // The only program argument: the benchmark runs and the program ends.
        UciProcess engine(program, {"bench"});
        EXPECT_EQ(engine.wait_exit(600000), 0) << program;
        EXPECT_EQ(check_bench_output(engine.read_all()), recorded) << program;
    }
}
