// go perft over the reference data file, through both programs: every count
// matches and the two programs report the same counts.
#include <gtest/gtest.h>

#include "support/perft_cases.h"
#include "support/uci_process.h"

namespace {

// The node counts the program reports for every depth whose count is at most max_leaves.
std::vector<uint64_t> run_perft(const std::string &program, const std::vector<perft_case_t> &lines,
                                uint64_t max_leaves, std::vector<uint64_t> *expected)
{
    UciProcess engine(program);
    size_t requests = 0;
    for (const perft_case_t &line : lines) {
        engine.send(std::string("setoption name UCI_Chess960 value ") + (line.chess960 ? "true" : "false"));
        engine.send("position fen " + line.fen);
        for (size_t d = 1; d <= line.counts.size() && line.counts[d - 1] <= max_leaves; ++d) {
            engine.send("go perft " + std::to_string(d));
            if (expected) expected->push_back(line.counts[d - 1]);
            ++requests;
        }
    }
    std::vector<uint64_t> counts;
    while (counts.size() < requests) {
        auto reply = engine.read_line(600000);
        if (!reply) break;
        if (reply->rfind("info nodes ", 0) == 0) counts.push_back(std::stoull(reply->substr(11)));
    }
    return counts;
}

void check_both_programs(uint64_t max_leaves)
{
    const std::vector<perft_case_t> lines = load_perft_cases();
    ASSERT_GE(lines.size(), 30u);
    std::vector<uint64_t> expected;
    const std::vector<uint64_t> generic = run_perft(ZELVO_GENERIC_PATH, lines, max_leaves, &expected);
    const std::vector<uint64_t> popcnt = run_perft(ZELVO_POPCNT_PATH, lines, max_leaves, nullptr);
    EXPECT_EQ(generic, expected);
    EXPECT_EQ(popcnt, generic);
}

} // namespace

TEST(PerftCommands, CheapDepthsThroughBothPrograms) { check_both_programs(200000); }

TEST(PerftCommands, DeepDepthsThroughBothPrograms) { check_both_programs(UINT64_MAX); }
