// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the engine's reports: each record becomes one whole UCI line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/report.h"
#include "core/tt.h"
#include "search/request.h"
#include "support/engine_setup.h"
#include "uci/go.h"
#include "uci/position.h"
#include "uci/report.h"

namespace {

// Mate scores count plies down from MATE, and the text gives whole moves. For the winning side the
// count rounds up, so MATE - 3 is three plies and prints mate 2. For the losing side it rounds
// down, so -MATE + 3 prints mate -1 and -MATE itself mate 0.
TEST(ScoreText, CentipawnsAndMovesToMate)
{
    const struct {
        int score;
        const char *text;
    } cases[] = {
        {0, "cp 0"},          {-57, "cp -57"},        {31759, "cp 31759"},    {-31759, "cp -31759"},
        {MATE - 1, "mate 1"}, {MATE - 2, "mate 1"},   {MATE - 3, "mate 2"},   {MATE_FOUND, "mate 120"},
        {-MATE, "mate 0"},    {-MATE + 2, "mate -1"}, {-MATE + 3, "mate -1"}, {-MATE + 4, "mate -2"}};
    for (const auto &c : cases) EXPECT_STREQ(score_to_str(score_t(c.score)), c.text) << c.score;
}

TEST(ReportText, NodesPerSecondNeverDividesByZero)
{
    // A time of zero counts as one millisecond, so 1500 nodes give 1500 * 1000 / 1 = 1500000, the
    // same as for a time of 1.
    EXPECT_EQ(nodes_per_second(0, 0), 0u);
    EXPECT_EQ(nodes_per_second(1500, 0), 1500000u);
    EXPECT_EQ(nodes_per_second(1500, 1), 1500000u);
    EXPECT_EQ(nodes_per_second(3000, 2000), 1500u);
    EXPECT_EQ(nodes_per_second(999, 1000), 999u);
    // Multiplying this count by 1000 before dividing would overflow 64 bits, yet the result must
    // come out exact.
    EXPECT_EQ(nodes_per_second(UINT64_MAX / 100, 1000), UINT64_MAX / 100);
}

// Every report is one whole line (or one line per principal variation).
TEST(ReportText, EachRecordIsOneLine)
{
    const move_t e2e4 = create_move(SQ_E2, SQ_E4), e7e5 = create_move(SQ_E7, SQ_E5);
    // Castling is held as the king's square and the rook's. The last argument of the reporter
    // calls picks the text: e1g1 when false, e1h1 when true.
    const move_t castle = create_castling(SQ_E1, SQ_H1);
    // NO_MOVE ends a variation, so the records below can share this array: line + 2 holds the
    // castling move alone, and line + 3 is empty and prints a bare pv.
    const move_t line[] = {e2e4, e7e5, castle, NO_MOVE};
    const pv_report_t lines[] = {
        {7, 11, 1, 25, EXACT_BOUND, 12345, 10, 3, false, 0, line},
        {7, 9, 2, -MATE + 4, UPPER_BOUND, 12345, 0, 0, false, 0, line + 2},
        {6, 6, 3, 31, LOWER_BOUND, 4000, 2000, 999, false, 0, line + 3},
        // With tables loaded the probes are counted, as 64-bit numbers.
        {9, 12, 1, tb_win_in(0), NO_BOUND, 5000, 1000, 20, true, 5000000000ull, line},
    };

    testing::internal::CaptureStdout();
    Reporter.perft(119060324, 1000);
    Reporter.currmove(12, e2e4, 3, false);
    Reporter.lines(lines, 3, false);
    Reporter.lines(lines + 2, 1, true);
    Reporter.lines(lines + 3, 1, false);
    Reporter.bestmove(e2e4, e7e5, false);
    Reporter.bestmove(castle, NO_MOVE, false);
    Reporter.bestmove(castle, NO_MOVE, true);
    // Without a best move the answer is 0000, and the ponder move given with it is dropped.
    Reporter.bestmove(NO_MOVE, e7e5, false);
    Reporter.no_legal_move(true);
    Reporter.no_legal_move(false);
    Reporter.message("no position to search");
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "info nodes 119060324 nps 119060324 time 1000\n"
        "info depth 12 currmove e2e4 currmovenumber 3\n"
        "info depth 7 seldepth 11 multipv 1 score cp 25 nodes 12345 nps 1234500 hashfull 3 time 10 pv "
        "e2e4 e7e5 e1g1\n"
        "info depth 7 seldepth 9 multipv 2 score mate -2 upperbound nodes 12345 nps 12345000 hashfull 0 "
        "time 0 pv e1g1\n"
        "info depth 6 seldepth 6 multipv 3 score cp 31 lowerbound nodes 4000 nps 2000 hashfull 999 time "
        "2000 pv\n"
        "info depth 6 seldepth 6 multipv 3 score cp 31 lowerbound nodes 4000 nps 2000 hashfull 999 time "
        "2000 pv\n"
        "info depth 9 seldepth 12 multipv 1 score cp 31759 nodes 5000 nps 5000 hashfull 20 tbhits 5000000000 "
        "time 1000 pv e2e4 e7e5 e1g1\n"
        "bestmove e2e4 ponder e7e5\n"
        "bestmove e1g1\n"
        "bestmove e1h1\n"
        "bestmove 0000\n"
        "info depth 0 score mate 0\n"
        "info depth 0 score cp 0\n"
        "info string no position to search\n");
}

// The engine reports records, so a test can read what a search reported
// without its text.
TEST(Reports, ASearchReportsRecordsEndingInItsBestmove)
{
    struct seen_t {
        int depth;
        int multipv;
        move_t first;
    };
    // Static, because the lambdas below capture nothing and can still reach these two. They
    // outlive a run of the test, hence the reset before use.
    static std::vector<seen_t> seen;
    static move_t answered;
    seen.clear();
    answered = NO_MOVE;

    engine_thread_start();
    uci_position("startpos");
    // Reporter is shared by the whole program, so the hooks replaced here must be put back for
    // later tests.
    const reporter_t saved = Reporter;
    Reporter.lines = [](const pv_report_t *lines, int count, bool) {
        for (int k = 0; k < count; ++k) seen.push_back({lines[k].depth, lines[k].multipv, lines[k].pv[0]});
    };
    Reporter.bestmove = [](move_t move, move_t, bool) { answered = move; };
    uci_go(" depth 4");
    // The search reports from the engine's thread. Restoring Reporter or reading the results
    // before it has ended would race with the hooks.
    wait_search_end();
    Reporter = saved;

    // One record for each depth from 1 to 4, so seen[0] holds depth 1. The assertion also guards
    // the seen.back() below against an empty list.
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].depth, int(i) + 1);
        EXPECT_EQ(seen[i].multipv, 1);
        EXPECT_NE(seen[i].first, NO_MOVE);
    }
    EXPECT_EQ(answered, seen.back().first);
}

} // namespace
