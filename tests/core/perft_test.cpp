// SPDX-License-Identifier: GPL-3.0-or-later
// Perft against the reference counts of the data file (the cheap depths by
// default, every depth in the deep run), depth edge cases and the report line.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/perft.h"
#include "position_support.h"

namespace {

// Leaf counts above this run only in the deep test, which keeps the default
// (and sanitizer) run quick.
constexpr uint64_t CheapLeaves = 100000;

void check_cases(uint64_t max_leaves)
{
    const std::vector<perft_case_t> cases = load_perft_cases();
    ASSERT_GE(cases.size(), 30u);

    for (const perft_case_t &c : cases) {
        TestPosition pos(c.fen, c.chess960);

        for (size_t d = 1; d <= c.counts.size(); ++d) {
            if (c.counts[d - 1] > max_leaves) break;
            EXPECT_EQ(perft(&pos.board, int(d)), c.counts[d - 1]) << c.fen << " depth " << d;
        }
        EXPECT_EQ(pos.fen(), TestPosition(c.fen, c.chess960).fen()) << "perft must leave the board as it was";
    }
}

// The reader of the data file fails on a line it cannot read rather than skip it.
TEST(PerftTest, DataFileReaderRefusesMalformedLines)
{
    perft_case_t c;
    std::string why;
    EXPECT_TRUE(parse_perft_line("4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 5 ;D2 25 ;chess960", &c, &why)) << why;
    EXPECT_EQ(c.counts, (std::vector<uint64_t>{5, 25}));
    EXPECT_TRUE(c.chess960);

    for (const char *line :
         {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D2 25",
          "4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 5 ;D3 7", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 x5",
          "4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 5 6", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 -5",
          "4k3/8/8/8/8/8/8/4K3 w ;D1 5", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 5 ;chess 960"}) {
        perft_case_t bad;
        EXPECT_FALSE(parse_perft_line(line, &bad, &why)) << line;
    }
}

TEST(PerftTest, CheapDepthsMatchReferenceCounts) { check_cases(CheapLeaves); }

TEST(PerftTest, DeepReferenceCounts) { check_cases(UINT64_MAX); }

TEST(PerftTest, DepthZeroAndBelowCountThePositionItself)
{
    TestPosition pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(perft(&pos.board, 0), 1u);
    EXPECT_EQ(perft(&pos.board, -1), 1u);
    EXPECT_EQ(perft(&pos.board, -1000000), 1u);

    // Mate and stalemate have no moves at any depth, but the position itself at depth 0.
    TestPosition mate("7k/5KQ1/8/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(perft(&mate.board, 0), 1u);
    EXPECT_EQ(perft(&mate.board, 1), 0u);
}

TEST(PerftTest, ReportIsOneLineWithNodesSpeedAndTime)
{
    TestPosition pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

    for (const auto &[depth, nodes] : {std::pair{1, 20ull}, {3, 8902ull}, {-2, 1ull}}) {
        testing::internal::CaptureStdout();
        perft_report(&pos.board, depth);
        const std::string out = testing::internal::GetCapturedStdout();
        unsigned long long n = 0, nps = 0, time = 0;
        int length = 0;

        ASSERT_EQ(
            std::sscanf(out.c_str(), "info nodes %llu nps %llu time %llu\n%n", &n, &nps, &time, &length), 3)
            << out;
        EXPECT_EQ(size_t(length), out.size()) << "one whole line: " << out;
        EXPECT_EQ(out.back(), '\n');
        EXPECT_EQ(n, nodes);
        EXPECT_EQ(nps, nodes / (time ? time : 1) * 1000);
    }
}

} // namespace
