// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation driver: known values, the side-to-move bonus, endgame scale
// factors, the phase blend, and colour symmetry over many positions.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval_fixture.h"

namespace {

#define EXPECT_PAIR(actual, expected, what)                                                                  \
    do {                                                                                                     \
        EXPECT_EQ(midgame_score(actual), midgame_score(expected)) << (what) << " (midgame)";                 \
        EXPECT_EQ(endgame_score(actual), endgame_score(expected)) << (what) << " (endgame)";                 \
    } while (0)

constexpr const char *StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(Evaluate, StartPositionIsTheSideToMoveBonus)
{
    TestPosition pos(StartFen);
    evaltrace_t trace;
    EXPECT_EQ(evaluate(pos.get()), 12);
    EXPECT_EQ(evaluate_trace(pos.get(), &trace), 12);
    EXPECT_EQ(trace.phase, 24);
    EXPECT_PAIR(trace.total, S(12, 5), "start total");
}

TEST(Evaluate, AfterE4)
{
    TestPosition pos("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_PAIR(pos->psq_score, S(12, -32), "incremental score");
    evaltrace_t trace;
    const score_t value = evaluate_trace(pos.get(), &trace);
    EXPECT_EQ(value, evaluate(pos.get()));
    // Full phase: the value is the midgame half, from Black's view.
    EXPECT_EQ(value, -midgame_score(trace.total));
}

// Only the side to move differs: the running score moves by twice the bonus.
TEST(Evaluate, SideToMoveShiftsTheTotal)
{
    const std::vector<std::string> placements = {
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R",
        "8/5pk1/6p1/7p/5P1P/6P1/4RPK1/r7",
        "2r3k1/pp3ppp/8/3Pn3/8/5N2/PP3PPP/2R3K1",
    };
    for (const std::string &p : placements) {
        TestPosition white(p + " w - - 0 1");
        TestPosition black(p + " b - - 0 1");
        evaltrace_t tw, tb;
        evaluate_trace(white.get(), &tw);
        evaluate_trace(black.get(), &tb);
        EXPECT_PAIR(tw.total - tb.total, S(24, 10), p);
    }
}

// Value = trunc(mg * phase / 24) + trunc(eg' * (24 - phase) / 24), from the mover's view.
TEST(Evaluate, PhaseBlendAndScaling)
{
    const std::vector<std::string> fens = {
        "2r3k1/pp3ppp/8/3Pn3/8/5N2/PP3PPP/2R3K1 b - - 0 1", // phase 6
        "8/5pk1/6p1/7p/5P1P/6P1/4RPK1/r7 w - - 0 1",        // rook ending, factor 64
        "4k3/4b3/8/3p4/3P4/8/2B5/4K3 b - - 0 1",            // opposite bishops
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    };
    for (const std::string &fen : fens) {
        TestPosition pos(fen);
        evaltrace_t trace;
        const score_t value = evaluate_trace(pos.get(), &trace);
        const int mg = midgame_score(trace.total);
        const int eg = endgame_score(trace.total);
        EXPECT_EQ(trace.factor, scale_factor(pos.get(), score_t(eg))) << fen;
        const int scaled = eg * trace.factor / 128;
        const int white = trace.phase >= 24 ? mg : mg * trace.phase / 24 + scaled * (24 - trace.phase) / 24;
        EXPECT_EQ(value, pos->side_to_move == WHITE ? white : -white) << fen;
    }
}

TEST(Evaluate, EndgameHooksAnswerFirst)
{
    evaltrace_t trace;
    // Table draws, whoever is to move and wherever the men stand.
    for (const char *fen : {"8/8/4k3/8/8/2K5/8/8 w - - 0 1", "8/8/4k3/8/8/2K5/5N2/8 b - - 0 1",
                            "8/2b5/4k3/8/8/2K5/8/8 w - - 0 1"}) {
        TestPosition pos(fen);
        EXPECT_EQ(evaluate_trace(pos.get(), &trace), 0) << fen;
        EXPECT_TRUE(trace.specialised) << fen;
    }
    // Rook and pawns against the bare king: the lone-king evaluator of the strong side.
    TestPosition krp("8/8/4k3/8/8/2K5/4P3/R7 b - - 0 1");
    EXPECT_EQ(evaluate(krp.get()), eval_kxk(krp.get(), WHITE));
    TestPosition bkr("8/8/4k3/3r4/8/2K5/8/8 w - - 0 1");
    EXPECT_EQ(evaluate(bkr.get()), eval_kxk(bkr.get(), BLACK));
    // Bishop and knight are in the table, ahead of the lone-king rule.
    TestPosition kbn("8/8/4k3/8/8/2K5/8/1BN5 w - - 0 1");
    const endgame_entry_t *entry = endgame_probe(kbn.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(evaluate(kbn.get()), entry->evaluator(kbn.get(), WHITE));
    // Queen against knight is not registered and gets the full evaluation.
    TestPosition kqkn("8/8/4k3/3n4/8/2K5/8/3Q4 w - - 0 1");
    EXPECT_EQ(evaluate_trace(kqkn.get(), &trace), evaluate(kqkn.get()));
    EXPECT_FALSE(trace.specialised);
}

// Thirteen white queens and minors around the black king: the attack is far beyond
// anything a game reaches, yet every half stays in range and the value below the
// table wins and the mates.
TEST(Evaluate, ExtremeAttackStaysInRange)
{
    const std::string fen = "1Q1Q1Q2/rQ1Q1Q2/8/1QN1kNQ1/2B3B1/1QR1Q1R1/8/K7 b - - 0 1";
    TestPosition pos(fen);
    TestPosition flipped(flip_fen(fen));
    evaltrace_t trace;
    const score_t value = evaluate_trace(pos.get(), &trace);
    EXPECT_PAIR(trace.terms[TERM_SAFETY][WHITE], S(1800 * 1800 / 256, 0), "capped attack");
    EXPECT_GT(value, -TbWinFound);
    EXPECT_LT(value, -20000);
    EXPECT_EQ(evaluate(flipped.get()), value);
}

struct ScaleCase {
    const char *fen;
    int eg;
    int factor;
};

TEST(ScaleEndgame, Factors)
{
    const std::vector<ScaleCase> cases = {
        // Pawnless rook and knight against rook: trunc(348 * 8 / 366) = 7.
        {"4k3/8/8/8/8/8/8/RN2K2r w - - 0 1", 100, 7},
        // Pawnless queen against knight: a difference of 730 takes the default rule.
        {"4k3/8/8/8/8/8/3n4/Q3K3 w - - 0 1", 100, 96},
        // A lone minor without pawns cannot win: 0, also as Black.
        {"4k3/4p3/8/8/8/8/8/1N2K3 w - - 0 1", 50, 0},
        {"1n2k3/8/8/8/8/8/4P3/4K3 w - - 0 1", -50, 0},
        // The same with the pawn side as the stronger one: 96 + 8.
        {"1n2k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 50, 104},
        // Endgame half 0 makes Black the strong side: here Black has no pawns, the lesser material.
        {"4k3/8/8/8/8/8/8/RN2K2r w - - 0 1", 0, 0},
        // Opposite bishops: 36 + 6 per man of the strong side (king, bishop, pawn; then a rook more).
        {"4k3/4b3/8/3p4/3P4/8/2B5/4K3 w - - 0 1", 100, 54},
        {"4k2r/4b3/8/3p4/3P4/8/2B5/4K2R w - - 0 1", 100, 60},
        // Same-coloured bishops: the default 96 + 8.
        {"4k3/5b2/8/3p4/3P4/8/2B5/4K3 w - - 0 1", 100, 104},
        // Rook ending, 4 against 3 on one wing, the weak king beside its pawns: half.
        {"8/5pk1/6p1/7p/5P1P/6P1/4RPK1/r7 w - - 0 1", 100, 64},
        // ... not when the weak king stands away from its pawns, nor with pawns on both wings.
        {"8/5p2/3k2p1/7p/5P1P/6P1/4RPK1/r7 w - - 0 1", 100, 128},
        {"8/5pk1/6p1/7p/7P/6P1/P3RPK1/r7 w - - 0 1", 100, 128},
        // Two pawns more: the default rule.
        {"8/6k1/6p1/7p/5P1P/5PP1/4RPK1/r7 w - - 0 1", 100, 128},
        {"4k3/8/8/8/8/8/PP6/4K3 w - - 0 1", 100, 112},
    };
    for (const ScaleCase &c : cases) {
        TestPosition pos(c.fen);
        EXPECT_EQ(scale_factor(pos.get(), score_t(c.eg)), c.factor) << c.fen << " eg " << c.eg;
    }
    // The scaled half truncates toward zero.
    TestPosition pos("4k3/8/8/8/8/8/8/rn2K2R w - - 0 1");
    EXPECT_EQ(scale_endgame(pos.get(), -100), -5);
    EXPECT_EQ(scale_endgame(pos.get(), 100), 0);
}

// Positions for the symmetry test: the benchmark positions and every line of the data file.
std::vector<std::string> symmetry_positions()
{
    std::vector<std::string> fens = {
        StartFen,
        "r3k2r/2pb1ppp/2pp1q2/p7/1nP1B3/1P2P3/P2N1PPP/R2QK2R w KQkq a6 0 14",
        "4rrk1/2p1b1p1/p1p3q1/4p3/2P2n1p/1P1NR2P/PB3PP1/3R1QK1 b - - 2 24",
        "r3qbrk/6p1/2b2pPp/p3pP1Q/PpPpP2P/3P1B2/2PB3K/R5R1 w - - 16 42",
        "6k1/1R3p2/6p1/2Bp3p/3P2q1/P7/1P2rQ1K/5R2 b - - 4 44",
        "8/8/1p2k1p1/3p3p/1p1P1P1P/1P2PK2/8/8 w - - 3 54",
        "7r/2p3k1/1p1p1qp1/1P1Bp3/p1P2r1P/P7/4R3/Q4RK1 w - - 0 36",
        "r1bq1rk1/pp2b1pp/n1pp1n2/3P1p2/2P1p3/2N1P2N/PP2BPPP/R1BQ1RK1 b - - 2 10",
        "3r3k/2r4p/1p1b3q/p4P2/P2Pp3/1B2P3/3BQ1RP/6K1 w - - 3 87",
        "2r4r/1p4k1/1Pnp4/3Qb1pq/8/4BpPp/5P2/2RR1BK1 w - - 0 42",
        "4q1bk/6b1/7p/p1p4p/PNPpP2P/KN4P1/3Q4/4R3 b - - 0 37",
        "r3kbbr/pp1n1p1P/3ppnp1/q5N1/1P1pP3/P1N1B3/2P1QP2/R3KB1R b KQkq b3 0 17",
        "8/p2B4/PkP5/4p1pK/4Pb1p/5P2/8/8 w - - 29 68",
        "r1bqr1k1/pp1p1ppp/2p5/8/3N1Q2/P2BB3/1PP2PPP/R3K2n b Q - 1 12",
        "2r2k2/8/4P1R1/1p6/8/P4K1N/7b/2B5 b - - 0 55",
        "8/1R6/1p1K1kp1/p6p/P1p2P1P/6P1/1Pn5/8 w - - 0 67",
    };
    std::ifstream in(std::string(ZELVO_DATA_DIR) + "/eval_positions.fen");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') fens.push_back(line);
    return fens;
}

TEST(Evaluate, ColourFlipGivesTheSameValue)
{
    const std::vector<std::string> fens = symmetry_positions();
    EXPECT_GE(fens.size(), 1000u);
    size_t full = 0;
    for (const std::string &fen : fens) {
        TestPosition pos(fen);
        TestPosition flipped(flip_fen(fen));
        ASSERT_EQ(flipped->stack->material_key != 0, pos->stack->material_key != 0);
        evaltrace_t a, b;
        const score_t va = evaluate_trace(pos.get(), &a);
        const score_t vb = evaluate_trace(flipped.get(), &b);
        if (a.specialised) continue; // endgame evaluators may favour one colour's normal form
        ++full;
        char text[2048];
        EXPECT_EQ(va, vb) << fen << "\n"
                          << flip_fen(fen) << "\n"
                          << eval_trace_format(&a, text, sizeof(text));
        EXPECT_PAIR(a.total, -b.total, fen);
    }
    EXPECT_GT(full, fens.size() * 9 / 10);
}

TEST(Evaluate, TraceMatchesEvaluate)
{
    for (const std::string &fen : symmetry_positions()) {
        TestPosition pos(fen);
        evaltrace_t trace;
        EXPECT_EQ(evaluate_trace(pos.get(), &trace), evaluate(pos.get())) << fen;
        char text[2048];
        EXPECT_NE(std::string(eval_trace_format(&trace, text, sizeof(text))).find("Total"),
                  std::string::npos);
    }
}

} // namespace
