// SPDX-License-Identifier: GPL-3.0-or-later
// The d command end to end: board drawing, FEN, key and evaluation line, on both programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "support/uci_process.h"
#include "uci/display.h"

namespace {

using Lines = std::vector<std::string>;

const std::string Separator = "+---+---+---+---+---+---+---+---+";

class DisplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(DisplayTest, StartPositionReport)
{
    const Lines out = run_engine(GetParam(), {"d"});
    const Lines expected = {Separator,
                            "| r | n | b | q | k | b | n | r |",
                            Separator,
                            "| p | p | p | p | p | p | p | p |",
                            Separator,
                            "|   |   |   |   |   |   |   |   |",
                            Separator,
                            "|   |   |   |   |   |   |   |   |",
                            Separator,
                            "|   |   |   |   |   |   |   |   |",
                            Separator,
                            "|   |   |   |   |   |   |   |   |",
                            Separator,
                            "| P | P | P | P | P | P | P | P |",
                            Separator,
                            "| R | N | B | Q | K | B | N | R |",
                            Separator,
                            "",
                            "FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "Key: 0xc440bf9e01f2466",
                            "Eval (from White's POV): +0.12",
                            ""};
    EXPECT_EQ(out, expected);
}

// Black to move names Black and gives Black's view; the colour-flipped position,
// White to move, prints the same value. d changes nothing.
TEST_P(DisplayTest, BothSidesToMove)
{
    const std::string fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4";
    const Lines out =
        run_engine(GetParam(), {"position fen " + fen, "d", "d", "position fen " + flip_fen(fen), "d"});
    ASSERT_EQ(out.size(), 3 * 22u);
    EXPECT_EQ(out[18], "FEN: " + fen);
    EXPECT_EQ(out[19].rfind("Key: 0x", 0), 0u);
    EXPECT_EQ(out[20].rfind("Eval (from Black's POV): ", 0), 0u) << out[20];
    EXPECT_EQ(Lines(out.begin(), out.begin() + 22), Lines(out.begin() + 22, out.begin() + 44));
    EXPECT_EQ(out[44 + 18], "FEN: " + flip_fen(fen));
    EXPECT_EQ(out[44 + 20], "Eval (from White's POV): " + out[20].substr(25));
    // The value has a sign and two decimals.
    const std::string value = out[20].substr(25);
    ASSERT_GE(value.size(), 5u);
    EXPECT_TRUE(value[0] == '+' || value[0] == '-');
    EXPECT_EQ(value[value.size() - 3], '.');
}

// d while a search runs answers at once with the same report as when idle.
TEST_P(DisplayTest, DuringASearch)
{
    UciProcess engine(GetParam());
    engine.send("position startpos moves e2e4 e7e5 g1f3");
    engine.send("d");
    const Lines idle = engine.read_until_prefix("Eval");
    engine.send("go infinite");
    engine.send("d");
    const Lines busy = engine.read_until_prefix("Eval");
    engine.send("stop");
    const Lines rest = engine.read_until_prefix("bestmove");
    ASSERT_FALSE(idle.empty());
    ASSERT_FALSE(rest.empty());
    // Search output may come between the reports but never inside one; the blank
    // line that ends a report may still be pending when the next one is read.
    auto report_of = [](const Lines &lines) {
        Lines kept;
        for (const std::string &line : lines)
            if (!line.empty() && line.rfind("info", 0) != 0) kept.push_back(line);
        return kept;
    };
    const Lines report = report_of(busy);
    const Lines idle_report = report_of(idle);
    EXPECT_EQ(report.size(), 20u);
    EXPECT_EQ(report, idle_report);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

INSTANTIATE_FOR_PROGRAMS(DisplayTest);

TEST(DisplayReport, MatchesTheEvaluationOfTheBoard)
{
    TestPosition pos("8/5pk1/6p1/7p/5P1P/6P1/4RPK1/r7 b - - 3 40");
    const std::string text = display_report(pos.get());
    char expected[64];
    snprintf(expected, sizeof(expected), "Eval (from Black's POV): %+.2lf\n\n", evaluate(pos.get()) / 100.0);
    EXPECT_NE(text.find(std::string("FEN: 8/5pk1/6p1/7p/5P1P/6P1/4RPK1/r7 b - - 3 40\n")), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - strlen(expected)), expected);
    // The report leaves the board's own cache alone.
    EXPECT_EQ(pos->pawn_cache, test_pawn_cache());
}

} // namespace
