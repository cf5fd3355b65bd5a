// SPDX-License-Identifier: GPL-3.0-or-later
// The staged move picker: the order of its stages, scores, the handling of the
// table move, killers and counter, the quiescence and evasion pickers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/see.h"
#include "search/movepick.h"
#include "support/test_position.h"

namespace {

const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// A move as handed out, with the stage the picker was left in.
struct picked_t {
    move_t move;
    int stage;
};

struct PickerTest : ::testing::Test {
    TestPosition pos{Kiwipete};
    searchstack_t stack[4] = {};
    searchstack_t *ss = stack + 2;

    std::vector<picked_t> drain(bool in_qsearch, move_t tt_move, bool skip_quiets = false)
    {
        movepick_t mp;
        std::vector<picked_t> out;
        movepick_init(&mp, in_qsearch, &pos.board, pos.worker.get(), tt_move, ss);
        for (move_t m; (m = movepick_next_move(&mp, skip_quiets)) != NO_MOVE;) out.push_back({m, mp.stage});
        EXPECT_EQ(movepick_next_move(&mp, skip_quiets), NO_MOVE) << "an exhausted picker stays exhausted";
        return out;
    }

    std::vector<move_t> pseudo_legal_moves()
    {
        extmove_t list[MAX_MOVES];
        extmove_t *end = pos.board.stack->checkers ? generate_evasions(list, &pos.board)
                                                   : generate_classic(list, &pos.board);
        std::vector<move_t> moves;
        for (extmove_t *m = list; m < end; ++m) moves.push_back(m->move);
        return moves;
    }

    // The previous ply moved a piece onto sq; its continuation row becomes available.
    void set_previous_move(move_t move)
    {
        (ss - 1)->current_move = move;
        (ss - 1)->piece_history =
            &pos.worker->continuation_history[piece_on(&pos.board, to_sq(move))][to_sq(move)];
    }
};

std::vector<move_t> moves_of(const std::vector<picked_t> &picked)
{
    std::vector<move_t> moves;
    for (const picked_t &p : picked) moves.push_back(p.move);
    return moves;
}

std::vector<move_t> to_moves(const extmove_t *begin, const extmove_t *end)
{
    std::vector<move_t> moves;
    for (const extmove_t *m = begin; m < end; ++m) moves.push_back(m->move);
    return moves;
}

void expect_same_set(std::vector<move_t> a, std::vector<move_t> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

TEST_F(PickerTest, MainPickerStageOrder)
{
    const move_t tt = pos.move("a1b1"), killer = pos.move("e1d1"), counter = pos.move("d2g5");
    ss->killers[0] = killer;
    ss->killers[1] = create_move(SQ_H4, SQ_H5); // empty origin: not pseudo-legal here
    set_previous_move(create_move(SQ_H4, SQ_H3));
    pos.worker->counter_moves[BLACK_PAWN][SQ_H3] = counter;

    const std::vector<picked_t> out = drain(false, tt);

    expect_same_set(moves_of(out), pseudo_legal_moves());
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out[0].move, tt);
    EXPECT_EQ(out[0].stage, STAGE_GEN_CAPTURES);

    // Good captures by victim value: the bishop first, then the two pawns.
    EXPECT_EQ(move_text(out[1].move), "e2a6");
    EXPECT_EQ(move_text(out[2].move), "g2h3");
    EXPECT_EQ(move_text(out[3].move), "d5e6");
    EXPECT_EQ(out[3].stage, STAGE_GOOD_CAPTURES);
    EXPECT_EQ(out[4].move, killer);
    EXPECT_EQ(out[4].stage, STAGE_KILLER2);
    EXPECT_EQ(out[5].move, counter);
    EXPECT_EQ(out[5].stage, STAGE_GEN_QUIETS);

    // Then the quiet moves, then the captures that lose material, in the order deferred.
    std::vector<std::string> bad;
    int previous_stage = STAGE_GEN_QUIETS;
    for (size_t i = 6; i < out.size(); ++i) {
        EXPECT_GE(out[i].stage, previous_stage);
        previous_stage = out[i].stage;
        EXPECT_EQ(is_noisy(&pos.board, out[i].move), out[i].stage == STAGE_BAD_CAPTURES)
            << move_text(out[i].move);
        if (out[i].stage == STAGE_BAD_CAPTURES) {
            EXPECT_FALSE(see_greater_than(&pos.board, out[i].move, 0));
            bad.push_back(move_text(out[i].move));
        }
    }
    EXPECT_EQ(bad, (std::vector<std::string>{"f3f6", "e5g6", "e5d7", "e5f7", "f3h3"}));
}

TEST_F(PickerTest, QuietScoresFromHistories)
{
    worker_t *w = pos.worker.get();
    set_previous_move(create_move(SQ_B6, SQ_D5));
    ss[-2].piece_history = &w->continuation_history[WHITE_PAWN][SQ_A4];

    // butterfly / 4 + previous row / 2 + row two back / 2, ties to the earlier slot.
    w->butterfly_history[WHITE][pos.move("a2a3") & 4095] = 4000;      // 1000
    (*ss[-1].piece_history)[WHITE_QUEEN][SQ_G3] = 2400;               // 1200
    (*ss[-2].piece_history)[WHITE_KING][SQ_F1] = 2402;                // 1201
    w->butterfly_history[WHITE][pos.move("h1g1") & 4095] = -400;      // -100
    (*ss[-1].piece_history)[WHITE_ROOK][SQ_G1] = 100;                 // +50
    w->butterfly_history[BLACK][pos.move("a2a4") & 4095] = 30000 / 2; // other side: ignored

    const std::vector<picked_t> out = drain(false, NO_MOVE);
    std::vector<std::string> quiets;
    for (const picked_t &p : out)
        if (p.stage == STAGE_QUIETS) quiets.push_back(move_text(p.move));

    ASSERT_GE(quiets.size(), 4u);
    EXPECT_EQ(quiets[0], "e1f1");
    EXPECT_EQ(quiets[1], "f3g3");
    EXPECT_EQ(quiets[2], "a2a3");
    EXPECT_EQ(quiets.back(), "h1g1");
}

TEST_F(PickerTest, CaptureScoresUseCaptureHistory)
{
    // Half the capture history lifts a pawn capture over the bishop capture.
    pos.worker->capture_history[WHITE_PAWN][SQ_E6][PAWN] = 1400;
    const std::vector<picked_t> out = drain(false, NO_MOVE);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(move_text(out[0].move), "d5e6");
    EXPECT_EQ(move_text(out[1].move), "e2a6");
}

TEST_F(PickerTest, TableMoveOnceOrNever)
{
    for (const char *text : {"e2a6", "f3f6", "a2a3", "e1g1"}) {
        const move_t tt = pos.move(text);
        const std::vector<move_t> out = moves_of(drain(false, tt));
        EXPECT_EQ(out.front(), tt) << text;
        EXPECT_EQ(std::count(out.begin(), out.end(), tt), 1) << text;
        expect_same_set(out, pseudo_legal_moves());
    }

    // A stale or colliding move is never handed out.
    for (move_t stale : {create_move(SQ_E2, SQ_E4), create_move(SQ_H4, SQ_H5), move_t(NULL_MOVE)}) {
        movepick_t mp;
        movepick_init(&mp, false, &pos.board, pos.worker.get(), stale, ss);
        EXPECT_EQ(mp.stage, STAGE_GEN_CAPTURES);
        expect_same_set(moves_of(drain(false, stale)), pseudo_legal_moves());
    }
}

TEST_F(PickerTest, SkipQuietsFromTheStart)
{
    const move_t tt = pos.move("a2a3"), killer = pos.move("e1d1");
    ss->killers[0] = killer;
    const std::vector<picked_t> out = drain(false, tt, true);

    std::vector<std::string> texts;
    for (const picked_t &p : out) texts.push_back(move_text(p.move));
    EXPECT_EQ(texts, (std::vector<std::string>{"a2a3", "e2a6", "g2h3", "d5e6", "e1d1", "f3f6", "e5g6", "e5d7",
                                               "e5f7", "f3h3"}));
}

// Drains a main picker that raises skip_quiets once raise_after quiet moves
// have come out (at once when 0, never when negative).
std::vector<picked_t> drain_raising(TestPosition &pos, searchstack_t *ss, move_t tt_move, int raise_after)
{
    movepick_t mp;
    std::vector<picked_t> out;
    int quiets = 0;
    bool skip = raise_after == 0;
    movepick_init(&mp, false, &pos.board, pos.worker.get(), tt_move, ss);
    for (move_t m; (m = movepick_next_move(&mp, skip)) != NO_MOVE;) {
        out.push_back({m, mp.stage});
        if (mp.stage == STAGE_QUIETS && ++quiets == raise_after) skip = true;
    }
    EXPECT_EQ(movepick_next_move(&mp, skip), NO_MOVE) << "an exhausted picker stays exhausted";
    return out;
}

// The moves handed out at the quiet stages, or at the others.
std::vector<std::string> texts_of(const std::vector<picked_t> &picked, bool quiet_stages)
{
    std::vector<std::string> out;
    for (const picked_t &p : picked)
        if ((p.stage == STAGE_QUIETS || p.stage == STAGE_QUIET_CHECKS) == quiet_stages)
            out.push_back(move_text(p.move));
    return out;
}

TEST(PickerSkipQuiets, FromTheStartOnlyTheQuietChecksComeOut)
{
    // Quiet checks Rg4 and Qg4, Qg5, Qg6, Qf7 among quiet moves, good and losing captures.
    TestPosition pos("r1bq1r2/pp4k1/4p2p/3pPp1Q/3N1R1P/2PB4/6P1/6K1 w - - 0 1");
    searchstack_t stack[4] = {};
    searchstack_t *ss = stack + 2;
    const move_t tt = pos.move("g1h2");
    ss->killers[0] = pos.move("h5g6"); // a check: out at its own stage, not again
    ss->killers[1] = pos.move("d3e2"); // not a check: still out at its own stage
    const std::vector<picked_t> full = drain_raising(pos, ss, tt, -1);
    const std::vector<picked_t> skipped = drain_raising(pos, ss, tt, 0);

    // Everything but the quiet stage comes out as before, in the same order.
    EXPECT_EQ(texts_of(skipped, false), texts_of(full, false));
    EXPECT_EQ(texts_of(skipped, true), (std::vector<std::string>{"f4g4", "h5g4", "h5g5", "h5f7"}));
    ASSERT_FALSE(skipped.empty());
    EXPECT_EQ(skipped.front().move, tt);
}

TEST(PickerSkipQuiets, RaisedPartWayTheQuietChecksLeftComeOut)
{
    const char *fens[] = {
        "r1bq1r2/pp4k1/4p2p/3pPp1Q/3N1R1P/2PB4/6P1/6K1 w - - 0 1",
        // Discovered checks by a pawn, knights and the king; a check by castling.
        "4k3/8/2P5/8/B3N3/8/8/4R1K1 w - - 0 1",
        "4r1k1/8/8/8/4n3/8/8/4K3 b - - 0 1",
        "8/8/8/8/1k6/8/3K4/4B3 w - - 0 1",
        "5k2/8/8/8/8/8/6PP/4K2R w K - 0 1",
    };
    for (const char *fen : fens) {
        TestPosition pos(fen);
        searchstack_t stack[4] = {};
        extmove_t list[MAX_MOVES];
        const std::vector<move_t> checks = to_moves(list, generate_quiet_checks(list, &pos.board));
        const std::vector<picked_t> full = drain_raising(pos, stack + 2, NO_MOVE, -1);
        const std::vector<std::string> all_quiets = texts_of(full, true);

        for (int raise_after : {1, 3, 8}) {
            SCOPED_TRACE(std::string(fen) + ", raised after " + std::to_string(raise_after));
            if (size_t(raise_after) > all_quiets.size()) continue;
            const std::vector<picked_t> out = drain_raising(pos, stack + 2, NO_MOVE, raise_after);
            EXPECT_EQ(texts_of(out, false), texts_of(full, false));

            // The first quiet moves by score, then each check not yet out, once.
            const std::vector<std::string> quiets = texts_of(out, true);
            ASSERT_GE(quiets.size(), size_t(raise_after));
            EXPECT_TRUE(std::equal(quiets.begin(), quiets.begin() + raise_after, all_quiets.begin()));
            std::vector<std::string> rest(quiets.begin() + raise_after, quiets.end()), expected_rest;
            for (move_t m : checks)
                if (std::find(all_quiets.begin(), all_quiets.begin() + raise_after, move_text(m)) ==
                    all_quiets.begin() + raise_after)
                    expected_rest.push_back(move_text(m));
            std::sort(rest.begin(), rest.end());
            std::sort(expected_rest.begin(), expected_rest.end());
            EXPECT_EQ(rest, expected_rest);
        }
    }
}

TEST_F(PickerTest, KillersAndCounterDeduplicated)
{
    const move_t tt = pos.move("a2a3"), k = pos.move("e1d1");
    ss->killers[0] = tt; // equal to the table move: not repeated
    ss->killers[1] = k;
    set_previous_move(create_move(SQ_H4, SQ_H3));
    pos.worker->counter_moves[BLACK_PAWN][SQ_H3] = k; // equal to a killer: not repeated

    const std::vector<move_t> out = moves_of(drain(false, tt));
    expect_same_set(out, pseudo_legal_moves());
    EXPECT_EQ(out[4], k);
}

TEST_F(PickerTest, QuiescencePicker)
{
    // A quiet table move is ignored; bad captures come last, at their own stage.
    const std::vector<picked_t> out = drain(true, pos.move("e1g1"));
    std::vector<std::string> texts;
    for (const picked_t &p : out) texts.push_back(move_text(p.move));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"e2a6", "g2h3", "d5e6", "f3f6", "e5g6", "e5d7", "e5f7", "f3h3"}));
    EXPECT_EQ(out[2].stage, STAGE_GOOD_CAPTURES);
    EXPECT_EQ(out[3].stage, STAGE_BAD_CAPTURES);

    // A losing capture from the table comes first and only once.
    const std::vector<move_t> with_tt = moves_of(drain(true, pos.move("f3f6")));
    EXPECT_EQ(move_text(with_tt[0]), "f3f6");
    EXPECT_EQ(std::count(with_tt.begin(), with_tt.end(), pos.move("f3f6")), 1);
    EXPECT_EQ(with_tt.size(), 8u);
}

TEST(PickerPromotions, QueenOnlyInQuiescence)
{
    TestPosition pos("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    searchstack_t stack[4] = {};
    auto texts = [&](bool qs, move_t tt) {
        movepick_t mp;
        std::vector<std::string> out;
        movepick_init(&mp, qs, &pos.board, pos.worker.get(), tt, stack + 2);
        for (move_t m; (m = movepick_next_move(&mp, true)) != NO_MOVE;) out.push_back(move_text(m));
        return out;
    };
    EXPECT_EQ(texts(true, NO_MOVE), (std::vector<std::string>{"b7b8q", "b7a8q"}));
    EXPECT_EQ(texts(false, NO_MOVE).size(), 8u);
    // An under-promotion from the table is noisy, so the quiescence picker uses it.
    EXPECT_EQ(texts(true, pos.move("b7a8n")), (std::vector<std::string>{"b7a8n", "b7b8q", "b7a8q"}));
}

TEST(PickerEvasions, NoisyFirstThenQuiet)
{
    // The rook checks from d1; queen and king can take it, or the king steps aside.
    TestPosition pos("4k3/8/8/8/8/8/8/1Q1rK3 w - - 0 1");
    searchstack_t stack[4] = {};
    const move_t tt = pos.move("e1e2");
    movepick_t mp;
    movepick_init(&mp, true, &pos.board, pos.worker.get(), tt, stack + 2);
    EXPECT_EQ(mp.stage, STAGE_EVASION_TT_MOVE);

    std::vector<std::string> out;
    for (move_t m; (m = movepick_next_move(&mp, false)) != NO_MOVE;) out.push_back(move_text(m));

    extmove_t list[MAX_MOVES];
    const int evasions = int(generate_evasions(list, &pos.board) - list);
    ASSERT_EQ(int(out.size()), evasions);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0], "e1e2");
    // Same victim: the cheaper attacker first.
    EXPECT_EQ(out[1], "b1d1");
    EXPECT_EQ(out[2], "e1d1");
    for (size_t i = 3; i < out.size(); ++i) EXPECT_FALSE(is_noisy(&pos.board, pos.move(out[i].c_str())));
    EXPECT_EQ(std::count(out.begin(), out.end(), "e1e2"), 1);
}

// Over positions with castling, en passant, promotions and checks, with noisy
// histories and quiet killers: every pseudo-legal move comes out exactly once,
// stages never go back, and quiet moves come out by falling score.
TEST(PickerExhaustive, EveryMoveOnceInStageOrder)
{
    const char *fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "r3k2r/8/8/8/8/5n2/8/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        return seed;
    };

    for (const char *fen : fens) {
        TestPosition pos(fen);
        worker_t *w = pos.worker.get();
        for (auto &side : w->butterfly_history)
            for (int16_t &cell : side) cell = int16_t(int(next() % 8001) - 4000);

        extmove_t list[MAX_MOVES];
        const bool in_check = pos.board.stack->checkers != 0;
        extmove_t *end = in_check ? generate_evasions(list, &pos.board) : generate_classic(list, &pos.board);
        std::vector<move_t> all, quiets;
        for (extmove_t *m = list; m < end; ++m) {
            all.push_back(m->move);
            if (!is_noisy(&pos.board, m->move)) quiets.push_back(m->move);
        }
        ASSERT_GE(quiets.size(), 3u) << fen;

        searchstack_t stack[4] = {};
        stack[2].killers[0] = quiets[quiets.size() / 2];
        stack[2].killers[1] = quiets.back();
        movepick_t mp;
        movepick_init(&mp, false, &pos.board, w, quiets.front(), stack + 2);

        std::vector<move_t> out;
        int last_stage = -1, last_quiet = 1 << 20;
        for (move_t m; (m = movepick_next_move(&mp, false)) != NO_MOVE;) {
            out.push_back(m);
            EXPECT_GE(mp.stage, last_stage) << fen;
            last_stage = mp.stage;
            if (mp.stage == STAGE_QUIETS || (mp.stage == STAGE_EVASIONS && !is_noisy(&pos.board, m))) {
                const int score = w->butterfly_history[pos.board.side_to_move][m & 4095] / 4;
                EXPECT_LE(score, last_quiet) << fen << " " << move_text(m);
                last_quiet = score;
            }
        }
        expect_same_set(out, all);
        EXPECT_EQ(out.front(), quiets.front()) << fen;
    }
}

} // namespace
