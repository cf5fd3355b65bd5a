// SPDX-License-Identifier: GPL-3.0-or-later
// History arithmetic and the updates after quiet and noisy cutoffs.
#include <gtest/gtest.h>

#include "search/history.h"
#include "support/test_position.h"

namespace {

TEST(History, BonusAndGravity)
{
    // The values follow 14 * depth * depth with a cap of 2000: depth 11 gives 14 * 121 = 1694,
    // while depth 12 would give 2016 and is cut.
    EXPECT_EQ(history_bonus(1), 14);
    EXPECT_EQ(history_bonus(11), 1694);
    EXPECT_EQ(history_bonus(12), 2000);
    EXPECT_EQ(history_bonus(40), 2000);

    // cell + v - trunc(cell * |v| / 16384), rounding toward zero on both signs.
    struct {
        int16_t cell;
        int amount;
        int16_t expected;
    } cases[] = {{0, 896, 896}, {1000, 896, 1842}, {-1000, 896, -50}, {1000, -896, 50}, {-1000, -896, -1842}};
    // For cell 1000 and amount 896 the pull is 896000 / 16384 = 54.7, truncated to 54, so 1896
    // becomes 1842. From -1000 the pull is +54, and -104 becomes -50.
    for (const auto &c : cases) {
        int16_t cell = c.cell;
        history_update(&cell, c.amount);
        EXPECT_EQ(cell, c.expected) << c.cell << " " << c.amount;
    }

    int16_t up = 0, down = 0;
    // Truncation lets the cell reach the limit exactly: at 16383 the pull is 1999 against a step
    // of 2000, so it still gains 1. At 16384 the two are equal and it stops.
    for (int i = 0; i < 300; ++i) {
        history_update(&up, 2000);
        history_update(&down, -2000);
        ASSERT_LE(up, 16384);
        ASSERT_GE(down, -16384);
    }
    EXPECT_EQ(up, 16384);
    EXPECT_EQ(down, -16384);
}

TEST(History, NoisyAndCapturedType)
{
    TestPosition pos("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    // En passant reports PAWN although d6 is empty. A promotion reports the new piece, even when
    // b7a8q also takes a rook. Castling reports ROOK yet is not noisy, so a non-zero captured type
    // does not imply a noisy move.
    struct {
        const char *move;
        bool noisy;
        piecetype_t captured;
    } cases[] = {{"e5d6", true, PAWN},  {"b7b8n", true, KNIGHT}, {"b7a8q", true, QUEEN}, {"a1a8", true, ROOK},
                 {"e1g1", false, ROOK}, {"e5e6", false, 0},      {"a1a2", false, 0}};
    for (const auto &c : cases) {
        const move_t m = pos.move(c.move);
        ASSERT_NE(m, NO_MOVE) << c.move;
        EXPECT_EQ(is_noisy(&pos.board, m), c.noisy) << c.move;
        EXPECT_EQ(captured_type(&pos.board, m), c.captured) << c.move;
    }
}

// Pointing ss two entries in keeps ss - 1 and ss - 2 inside the array. The zeroed entries leave
// piece_history null until a test sets it, and pos must be declared before w, which reads it.
struct HistoryUpdateTest : ::testing::Test {
    TestPosition pos{"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"};
    searchstack_t stack[4] = {};
    searchstack_t *ss = stack + 2;
    worker_t *w = pos.worker.get();
};

TEST_F(HistoryUpdateTest, QuietCutoff)
{
    const move_t best = pos.move("a2a3"), tried1 = pos.move("e1d1"), tried2 = pos.move("f3g3");
    const move_t tried[] = {tried1, tried2};
    (ss - 1)->current_move = create_move(SQ_B6, SQ_H3);
    (ss - 1)->piece_history = &w->continuation_history[BLACK_PAWN][SQ_H3];
    (ss - 2)->piece_history = &w->continuation_history[WHITE_KNIGHT][SQ_C3];
    // Filling slot 0 first makes the shift visible: best must push tried1 into slot 1.
    ss->killers[0] = tried1;

    // Depth 8 is worth 14 * 64 = 896, and cells starting at zero feel no pull, so the full amount
    // lands.
    update_quiet_history(w, 8, best, tried, 2, ss);

    // The key is the piece now on h3, the previous move's target, not the one on its origin b6.
    EXPECT_EQ(w->counter_moves[BLACK_PAWN][SQ_H3], best);
    EXPECT_EQ(w->butterfly_history[WHITE][best & 4095], 896);
    EXPECT_EQ((*(ss - 1)->piece_history)[WHITE_PAWN][SQ_A3], 896);
    EXPECT_EQ((*(ss - 2)->piece_history)[WHITE_PAWN][SQ_A3], 896);
    EXPECT_EQ(w->butterfly_history[WHITE][tried1 & 4095], -896);
    EXPECT_EQ((*(ss - 1)->piece_history)[WHITE_KING][SQ_D1], -896);
    EXPECT_EQ((*(ss - 2)->piece_history)[WHITE_QUEEN][SQ_G3], -896);
    EXPECT_EQ(ss->killers[0], best);
    EXPECT_EQ(ss->killers[1], tried1);

    // The same killer again does not shift the pair.
    update_quiet_history(w, 1, best, nullptr, 0, ss);
    EXPECT_EQ(ss->killers[1], tried1);
    // The pull 12544 / 16384 truncates to 0, leaving 910.
    EXPECT_EQ(w->butterfly_history[WHITE][best & 4095], 896 + 14 - 896 * 14 / 16384);
}

TEST_F(HistoryUpdateTest, QuietCutoffWithoutContinuationRows)
{
    // At the root and after a null move there is no previous row: no counter move.
    const move_t best = pos.move("a2a3");
    (ss - 1)->current_move = NULL_MOVE;
    update_quiet_history(w, 3, best, nullptr, 0, ss);
    // The whole table is scanned because a null move names no real piece or square to check.
    for (piece_t p = 0; p < PIECE_NB; ++p)
        for (square_t sq = 0; sq < SQUARE_NB; ++sq) ASSERT_EQ(w->counter_moves[p][sq], NO_MOVE);
    EXPECT_EQ(w->butterfly_history[WHITE][best & 4095], 126);
}

TEST_F(HistoryUpdateTest, CaptureCutoff)
{
    const move_t best = pos.move("e2a6"), tried = pos.move("f3f6");
    // Depth 20 would give 5600, so the cap applies. Cells are keyed by moving piece, target square
    // and victim type.
    update_capture_history(w, 20, best, &tried, 1);
    EXPECT_EQ(w->capture_history[WHITE_BISHOP][SQ_A6][BISHOP], 2000);
    EXPECT_EQ(w->capture_history[WHITE_QUEEN][SQ_F6][KNIGHT], -2000);
    EXPECT_EQ(w->butterfly_history[WHITE][best & 4095], 0) << "quiet tables untouched";
}

} // namespace
