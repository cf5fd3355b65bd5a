// SPDX-License-Identifier: GPL-3.0-or-later
// go perft over the reference data file, through both programs: every count
// matches and the two programs report the same counts.
#include <gtest/gtest.h>

#include "support/perft_data.h"
#include "support/uci_process.h"

namespace {

// The node counts the program reports for every depth whose count is at most max_leaves.
std::vector<uint64_t> run_perft(const std::string &program, const std::vector<perft_case_t> &lines,
                                uint64_t max_leaves, std::vector<uint64_t> *expected)
{
    UciProcess engine(program);
    return perft_counts(engine, lines, max_leaves, expected);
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
