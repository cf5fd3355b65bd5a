// SPDX-License-Identifier: GPL-3.0-or-later
// The main and quiescence searches called directly: mates, stalemates, the
// fifty-move rule, the ply limit, the singular search without another move,
// and what the quiescence search leaves in the table.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "core/board.h"
#include "core/notation.h"
#include "core/tt.h"
#include "eval/evaluate.h"
#include "search/history.h"
#include "search/qsearch.h"
#include "search/search.h"
#include "search/worker.h"
#include "support/engine_setup.h"

namespace {

class SearchTest : public ::testing::Test {
  protected:
    // The search runs on the board inside its worker.
    worker_t *const worker = (engine_setup(), &WPool.workers[0]);
    board_t &board = worker->board;
    std::deque<boardstack_t> states;
    searchstack_t stack[MAX_PLIES + 16];

    void SetUp() override
    {
        tt_bzero(1);
        std::memset(worker->butterfly_history, 0, sizeof worker->butterfly_history);
        std::memset(worker->continuation_history, 0, sizeof worker->continuation_history);
        std::memset(worker->counter_moves, 0, sizeof worker->counter_moves);
        std::memset(worker->capture_history, 0, sizeof worker->capture_history);
        worker->verif_plies = 0;
        worker->seldepth = 0;
        worker->nodes = 0;
        WPool.checks = 1 << 30;
        std::memset(stack, 0, sizeof stack);
    }

    void set(const char *fen)
    {
        std::string text(fen);
        states.clear();
        states.emplace_back();
        set_board(&board, text.data(), false, &states.back());
        worker_attach_board(worker);
    }

    // The record of a node at the given ply (never the root, unless ply is 0).
    searchstack_t *node(int ply)
    {
        searchstack_t *ss = stack + 2 + ply;
        ss->plies = ply;
        return ss;
    }

    move_t pv_buffer[256] = {NO_MOVE};

    // A PV node writes its line into the buffer its parent lends it.
    score_t run_search(int ply, int depth, int alpha, int beta, bool pv = false)
    {
        searchstack_t *ss = node(ply);
        ss->pv = pv_buffer;
        return search(worker, depth, score_t(alpha), score_t(beta), ss, pv);
    }

    score_t run_qsearch(int ply, int alpha, int beta, bool pv = false)
    {
        searchstack_t *ss = node(ply);
        ss->pv = pv_buffer;
        return qsearch(worker, score_t(alpha), score_t(beta), ss, pv);
    }
};

// White to move is mated on the back rank.
constexpr const char *Mated = "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1";
// Black to move has no move and is not in check.
constexpr const char *Stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

TEST_F(SearchTest, CheckmateScoresByPlyAndStalemateScoresZero)
{
    set(Mated);
    EXPECT_EQ(run_search(3, 4, -INF_SCORE, INF_SCORE, true), mated_in(3));
    EXPECT_EQ(run_qsearch(5, -INF_SCORE, INF_SCORE), mated_in(5));

    // The main search scores stalemate exactly 0; the quiescence search only
    // stands pat.
    set(Stalemate);
    EXPECT_EQ(run_search(1, 3, -INF_SCORE, INF_SCORE, true), 0);
    EXPECT_EQ(run_qsearch(1, -INF_SCORE, INF_SCORE), evaluate(&board));
}

TEST_F(SearchTest, MateInOneIsFoundAtTheRightDistance)
{
    set("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    // Deep enough (after the internal reduction) that late-move pruning does
    // not drop the mating move.
    EXPECT_EQ(run_search(1, 9, -INF_SCORE, INF_SCORE, true), mate_in(2));
    EXPECT_EQ(pv_buffer[0], str_to_move(&board, "d1d8"));
}

TEST_F(SearchTest, FiftyMoveRuleGivesWayToCheckmate)
{
    set("6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 100 80");
    EXPECT_EQ(run_search(2, 3, -INF_SCORE, INF_SCORE, true), mated_in(2));

    set("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 100 80");
    EXPECT_EQ(std::abs(run_search(2, 3, -INF_SCORE, INF_SCORE, true)), 1);
    EXPECT_EQ(std::abs(run_qsearch(2, -INF_SCORE, INF_SCORE)), 1);
}

TEST_F(SearchTest, PlyLimitReturnsTheStaticEvaluation)
{
    set("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    EXPECT_EQ(run_search(MAX_PLIES, 5, -INF_SCORE, INF_SCORE, true), evaluate(&board));
    EXPECT_EQ(run_qsearch(MAX_PLIES, -INF_SCORE, INF_SCORE), evaluate(&board));
    // In check it is a draw.
    set("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    EXPECT_EQ(std::abs(run_qsearch(MAX_PLIES, -INF_SCORE, INF_SCORE)), 1);
}

TEST_F(SearchTest, SingularSearchWithoutAnotherMoveReturnsAlpha)
{
    // In check, the bishop's block on a5 is the only legal move.
    set("r6k/1r6/8/8/8/2B5/8/K7 w - - 0 1");
    searchstack_t *ss = node(3);
    ss->excluded_move = str_to_move(&board, "c3a5");
    ASSERT_NE(ss->excluded_move, NO_MOVE);
    EXPECT_EQ(search(worker, 9, -100, -99, ss, false), -100);
}

TEST_F(SearchTest, QuiescenceStandPatStoresNothingButAQuietNodeStoresItsScore)
{
    set("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    const hashkey_t key = board.stack->board_key;
    const score_t eval = evaluate(&board);
    bool found = true;

    // Standing pat at or above beta leaves the table alone.
    EXPECT_EQ(run_qsearch(1, -30000, -29999), eval);
    tt_probe(key, &found);
    EXPECT_FALSE(found);

    // No capture in a quiet position beats standing pat: an exact score without a move.
    set("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const score_t start_eval = evaluate(&board);
    EXPECT_EQ(run_qsearch(1, -1000, 1000, true), start_eval);
    const tt_entry_t *entry = tt_probe(board.stack->board_key, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(entry->genbound & 3, EXACT_BOUND);
    EXPECT_EQ(entry->depth, 0);
    EXPECT_EQ(entry->bestmove, NO_MOVE);
    EXPECT_EQ(entry->score, start_eval);
    EXPECT_EQ(entry->eval, start_eval);
}

TEST_F(SearchTest, QuiescenceResolvesCaptures)
{
    // White wins the hanging queen; the PV starts with the capture.
    set("4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1");
    move_t pv[256] = {NO_MOVE};
    searchstack_t *ss = node(1);
    ss->pv = pv;
    const score_t score = qsearch(worker, -INF_SCORE, INF_SCORE, ss, true);
    EXPECT_GT(score, evaluate(&board) + 800);
    EXPECT_EQ(pv[0], str_to_move(&board, "d2d5"));
}

} // namespace
