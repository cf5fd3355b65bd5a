// SPDX-License-Identifier: GPL-3.0-or-later
// Principal variation search: transposition-table cutoffs, shallow-node
// pruning, null move with verification, extensions, late-move reductions,
// and the bookkeeping of the root moves.
#include "search/search.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "core/board.h"
#include "core/move.h"
#include "core/movegen.h"
#include "core/notation.h"
#include "core/report.h"
#include "core/see.h"
#include "core/tt.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "search/draw.h"
#include "search/history.h"
#include "search/movepick.h"
#include "search/params.h"
#include "search/qsearch.h"
#include "search/request.h"
#include "search/rootmove.h"
#include "search/timeman.h"
#include "search/tuning.h"
#include "search/worker.h"
#include "syzygy/tbprobe.h"

// Walks the game tree by making and unmaking moves on one board. Scores are from the side to
// move's view, so a child gets the window negated and swapped, and its result is negated back.
// init_reduction_table has to run before the first search, because the move loop reads both
// tables. Each node works in its own stack record, looks two records back for the evaluation trend
// and prepares the ones ahead. Histories, root moves and counters belong to the worker that holds
// the board, while the transposition table carries results between nodes.
int Reductions[64][64];
int Pruning[2][7];

void init_reduction_table()
{
    // Rounds toward zero: depth 10, move 10 gives 5.30 / 1.26 - 1.34 = 2.87, stored as 2. Small
    // products go negative (depth 1 gives -1), so the reader has to clamp.
    for (int d = 0; d < 64; ++d)
        for (int m = 0; m < 64; ++m)
            Reductions[d][m] =
                (d == 0 || m == 0) ? 0 : int(std::log(d) * std::log(m) / ReductionDivisor - ReductionBase);

    Pruning[0][0] = Pruning[1][0] = 0;
    // The second dimension of Pruning must stay at least LateMovePruningDepth + 1.
    for (int d = 1; d <= LateMovePruningDepth; ++d) {
        // Depth 1 gives 6.83, so 6 moves, against 1 in the row for nodes that are not improving;
        // at depth 6 the limits are 28 and 8.
        Pruning[1][d] =
            int(std::pow(d, PruningImprovingPower) * PruningImprovingScale + PruningImprovingBase);
        Pruning[0][d] = int(std::pow(d, PruningPower) * PruningScale + PruningBase);
    }
}

// Quiet and noisy moves searched at a node, for the history penalties.
struct searched_moves_t {
    move_t moves[64];
    int count;
};

static inline void remember_move(searched_moves_t *list, move_t move)
{
    // Moves past the 64th are dropped; they merely miss their history penalty.
    if (list->count < 64) list->moves[list->count++] = move;
}

// Stores the node's result in the root move record, or marks it as not
// better than alpha; a mate against the move is remembered either way.
static void update_root_move(worker_t *worker, move_t move, int score, bool has_result,
                             const move_t *child_pv)
{
    root_move_t *r = find_root_move(worker, move);
    // Also a fail low: its score is an upper bound, and a mate there is proof enough.
    if (score <= -MATE_FOUND) r->seen_mated = true;
    if (!has_result) {
        r->score = -INF_SCORE;
        return;
    }
    r->seldepth = worker->seldepth;
    r->score = score_t(score);
    r->pv[0] = move;
    int i = 0;
    while (child_pv[i] != NO_MOVE && i + 2 < int(std::size(r->pv))) {
        r->pv[i + 1] = child_pv[i];
        ++i;
    }
    r->pv[i + 1] = NO_MOVE;
}

// The tables' verdict on the position after a capture or pawn move, as a
// score and its bound (NO_BOUND when they are not asked or do not know): a
// win or loss bounds the score in the table band, a draw is exact, and a
// cursed win or blessed loss is a near draw of its sign while the
// fifty-move rule counts. A mated side is left to the search, which knows
// the mate's distance.
static int probe_tables(worker_t *worker, int depth, int ply, int *bound)
{
    board_t *const board = &worker->board;
    const int men = popcount(occupancy_bb(board));
    *bound = NO_BOUND;
    if (board->stack->castlings || men > SearchParams.tb_men ||
        (men == SearchParams.tb_largest && depth < SearchParams.tb_probe_depth))
        return 0;

    bool ok;
    const int wdl = tb_probe_wdl(board, &ok);
    if (!ok) return 0;
    worker_count_tbhits(worker, 1);

    const int drawn = SearchParams.tb_rule50 ? TB_CURSED_WIN : TB_DRAW;
    if (wdl > drawn) return *bound = LOWER_BOUND, tb_win_in(ply);
    if (wdl < -drawn) {
        if (board->stack->checkers && count_legal_moves(board) == 0) return 0;
        return *bound = UPPER_BOUND, tb_loss_in(ply);
    }
    *bound = EXACT_BOUND;
    return wdl == TB_DRAW ? draw_score(worker) : 2 * wdl;
}

score_t search(worker_t *worker, int depth, score_t alpha_in, score_t beta_in, searchstack_t *ss,
               bool pv_node)
{
    board_t *const board = &worker->board;
    const int ply = ss->plies;
    const bool root = ply == 0;
    int alpha = alpha_in;
    int beta = beta_in;

    // 1. Node entry: an upcoming repetition, the quiescence search at depth 0,
    // time, selective depth, stop request, draws, the ply limit and mate distance.
    // A reversible move back to a position of the line is available: at least
    // a draw.
    if (!root && alpha < 0 && board->stack->rule50 >= 3 && game_has_cycle(board, ply)) {
        alpha = draw_score(worker);
        if (alpha >= beta) return score_t(alpha);
    }

    if (depth <= 0) return qsearch(worker, score_t(alpha), score_t(beta), ss, pv_node);

    if (worker->idx == 0) check_time();
    if (pv_node && worker->seldepth <= ply) worker->seldepth = ply + 1;
    if (search_must_stop()) return draw_score(worker);
    // A draw by rule at the root stands only once it is claimed, so the root
    // is still searched for the best move.
    if (!root && game_is_drawn(board, ply)) return draw_score(worker);

    const boardstack_t *st = board->stack;
    const bool in_check = st->checkers != 0;
    if (ply >= MAX_PLIES) return in_check ? draw_score(worker) : evaluate(board);

    if (!root) {
        alpha = std::max(alpha, int(mated_in(ply)));
        beta = std::min(beta, int(mate_in(ply + 1)));
        if (alpha >= beta) return score_t(alpha);
    }

    // A singular-extension search of the same position gets its own entry.
    const hashkey_t key = st->board_key ^ (hashkey_t(ss->excluded_move) << 16);
    bool found;
    tt_entry_t *entry = tt_probe(key, &found);

    // 2. Transposition table.
    int tt_score = NO_SCORE;
    int tt_bound = NO_BOUND;
    int tt_depth = 0;
    move_t tt_move = NO_MOVE;
    int entry_eval = NO_SCORE;

    if (found) {
        const score_t stored = entry->score;
        tt_score = score_from_tt(stored, ply);
        tt_move = entry->bestmove;
        tt_depth = entry->depth;
        // A torn entry may carry a bound without a score; the marker must not
        // pass for a mate.
        tt_bound = stored == NO_SCORE ? NO_BOUND : entry->genbound & 3;
        entry_eval = entry->eval;

        if (!pv_node && tt_depth >= depth) {
            const bool cutoff = tt_score >= beta ? (tt_bound & LOWER_BOUND) != 0
                                                 : tt_score <= alpha && (tt_bound & UPPER_BOUND) != 0;
            if (cutoff) {
                if ((tt_bound & LOWER_BOUND) && tt_move != NO_MOVE && !is_noisy(board, tt_move))
                    update_quiet_history(worker, depth, tt_move, nullptr, 0, ss);
                return score_t(tt_score);
            }
        }
    }

    // Endgame tables, right after a capture or pawn move. A win the window
    // does not cut is the least the node returns, a loss the most (tb_limit
    // above or below 0).
    int tb_limit = 0;
    if (SearchParams.tb_men != 0 && !root && st->rule50 == 0 && ss->excluded_move == NO_MOVE) {
        int bound;
        const int score = probe_tables(worker, depth, ply, &bound);
        if (bound == EXACT_BOUND || (bound == LOWER_BOUND && score >= beta) ||
            (bound == UPPER_BOUND && score <= alpha)) {
            tt_save(entry, key, score_to_tt(score, ply), score_t(entry_eval),
                    std::min(depth + TbProbeDepthBonus, MAX_PLIES - 1), bound, NO_MOVE);
            return score_t(score);
        }
        if (bound == LOWER_BOUND) alpha = std::max(alpha, score);
        tb_limit = score;
    }

    (ss + 2)->killers[0] = (ss + 2)->killers[1] = NO_MOVE;
    (ss + 1)->plies = ply + 1;

    // 3. Static evaluation and the pruning of shallow nodes.
    int eval;
    bool improving;

    if (in_check) {
        ss->static_eval = NO_SCORE;
        eval = NO_SCORE;
        improving = false;
    } else {
        // An entry torn by a concurrent write may pair this key with the
        // missing evaluation of a position in check.
        if (found && entry_eval != NO_SCORE) {
            ss->static_eval = score_t(entry_eval);
            eval = entry_eval;
            if ((tt_score > eval && (tt_bound & LOWER_BOUND)) ||
                (tt_score <= eval && (tt_bound & UPPER_BOUND)))
                eval = tt_score;
        } else {
            ss->static_eval = evaluate(board);
            eval = ss->static_eval;
            // Stored at once, so that later visits and other workers reuse it.
            if (!found) tt_save(entry, key, NO_SCORE, score_t(eval), 0, NO_BOUND, NO_MOVE);
        }

        if (root && worker->pv_line > 0) tt_move = worker->root_moves[worker->pv_line].move;

        improving = ply >= 2 && ss->static_eval > (ss - 2)->static_eval;

        // Razoring.
        if (!pv_node && depth == RazorDepth && ss->static_eval + RazorMargin < alpha)
            return qsearch(worker, score_t(alpha), score_t(beta), ss, false);

        // Reverse futility pruning.
        if (!pv_node && depth <= BetaPruningDepth && eval - BetaMargin * (depth - improving) >= beta &&
            eval < KnownWinScore)
            return score_t(eval);

        // Null move, verified at high depths.
        if (!pv_node && depth >= NullMoveMinDepth && ply >= worker->verif_plies &&
            ss->excluded_move == NO_MOVE && eval >= beta && eval >= ss->static_eval &&
            st->material[board->side_to_move] != 0) {
            const int r = NullMoveReduction + depth / NullMoveDepthDivisor +
                          std::min((eval - beta) / NullMoveEvalDivisor, NullMoveMaxEvalReduction);
            boardstack_t null_stack;

            ss->current_move = NULL_MOVE;
            ss->piece_history = nullptr;
            do_null_move(board, &null_stack);
            worker_count_node(worker);
            assert(board_is_ok(board));
            int score = -search(worker, depth - r, score_t(-beta), score_t(-beta + 1), ss + 1, false);
            undo_null_move(board);
            assert(board_is_ok(board));

            if (score >= beta) {
                if (score >= TbWinFound) score = beta;
                if (worker->verif_plies != 0 ||
                    (depth <= NullMoveUnverifiedDepth && std::abs(beta) < KnownWinScore))
                    return score_t(score);

                worker->verif_plies = ply + NullMoveVerifyScale * (depth - r) / NullMoveVerifyDivisor;
                const int verified = search(worker, depth - r, score_t(beta - 1), score_t(beta), ss, false);
                worker->verif_plies = 0;
                if (verified >= beta) return score_t(score);
            }
        }

        // Internal iterative reduction: without a table move the node is
        // likely to be searched badly anyway.
        if (!root && !found && depth > IirDepth) --depth;
    }

    // 4. Move loop set-up.
    movepick_t picker;
    movepick_init(&picker, false, board, worker, tt_move, ss);

    int move_count = 0;
    int best = -INF_SCORE;
    move_t best_move = NO_MOVE;
    bool skip_quiets = false;
    int bound;

    const int futility_value = eval + FutilityMargin + FutilityMarginPerDepth * depth;
    const int quiet_see_threshold = SeeQuietMarginPerDepth * depth;
    const int capture_see_threshold = score_t(SeeNoisyMarginPerDepthSquared * depth * depth);
    const int singular_beta = tt_score - depth;
    const int singular_depth = depth / SingularDepthDivisor;

    searched_moves_t quiets;
    searched_moves_t noisies;
    quiets.count = noisies.count = 0;

    move_t pv[256];
    boardstack_t stack;
    move_t move;

    // 5. The moves.
    while ((move = movepick_next_move(&picker, skip_quiets)) != NO_MOVE) {
        if (root) {
            if (!find_root_move(worker, move)) continue;
        } else if (move == ss->excluded_move || !move_is_legal(board, move))
            continue;

        ++move_count;
        const bool noisy = is_noisy(board, move);
        const bool gives_check = move_gives_check(board, move);

        if (!root && best > -MATE_FOUND) {
            if (depth <= LateMovePruningDepth && move_count > Pruning[improving][depth]) skip_quiets = true;
            if (depth <= FutilityPruningDepth && !in_check && !noisy && futility_value <= alpha)
                skip_quiets = true;
            // A check whose piece cannot lawfully be taken may mate, whatever the exchange says.
            if (depth <= SeePruningDepth && move_type(move) == NORMAL_MOVE &&
                !see_greater_than(board, move,
                                  score_t(noisy ? capture_see_threshold : quiet_see_threshold)) &&
                !(gives_check && see_misjudges_check(board, move)))
                continue;
        }

        tt_prefetch(key_after(board, move));

        if (root && worker->idx == 0 && chess_clock() - Timeman.start > CurrmoveAfterMs)
            Reporter.currmove(depth, move, move_count + worker->pv_line, board->chess960);

        const int history_score =
            noisy ? 0 : worker->butterfly_history[board->side_to_move][move & 4095] / LmrButterflyDivisor;

        int extension = 0;
        if (!root) {
            if (depth > SingularDepth && move == tt_move && ss->excluded_move == NO_MOVE &&
                (tt_bound & LOWER_BOUND) && std::abs(tt_score) < KnownWinScore &&
                tt_depth >= depth - SingularTtDepthMargin) {
                ss->excluded_move = move;
                const int singular_score = search(worker, singular_depth, score_t(singular_beta - 1),
                                                  score_t(singular_beta), ss, false);
                ss->excluded_move = NO_MOVE;
                if (singular_score < singular_beta)
                    extension = 1;
                else if (singular_beta >= beta)
                    return score_t(singular_beta);
            } else
                extension = gives_check;
        }

        ss->current_move = move;
        ss->piece_history = &worker->continuation_history[board->mailbox[from_sq(move)]][to_sq(move)];
        do_move_gc(board, move, &stack, gives_check);
        worker_count_node(worker);
        pawn_prefetch(board);
        assert(board_is_ok(board));

        const int new_depth = depth - 1;
        int score;
        bool full_search;

        if (depth > LmrDepth && move_count > (root ? LmrFullMovesRoot : LmrFullMoves)) {
            int r;
            if (!noisy) {
                r = Reductions[std::min(depth, 63)][std::min(move_count, 63)] + !pv_node;
                if (move == picker.killer1 || move == picker.killer2 || move == picker.counter) --r;
                r -= history_score / LmrHistoryDivisor;
                r = r < 0 ? 0 : std::min(r, depth - 2);
            } else
                r = 1;

            full_search = true;
            if (r > 0) {
                score = -search(worker, new_depth - r, score_t(-alpha - 1), score_t(-alpha), ss + 1, false);
                full_search = score > alpha;
            }
            if (full_search) {
                score = -search(worker, new_depth + extension, score_t(-alpha - 1), score_t(-alpha), ss + 1,
                                false);
                full_search = pv_node && score > alpha;
            }
        } else if (pv_node && move_count == 1)
            full_search = true;
        else {
            score =
                -search(worker, new_depth + extension, score_t(-alpha - 1), score_t(-alpha), ss + 1, false);
            full_search = pv_node && score > alpha;
        }

        if (full_search) {
            (ss + 1)->pv = pv;
            pv[0] = NO_MOVE;
            score = -search(worker, new_depth + extension, score_t(-beta), score_t(-alpha), ss + 1, true);
        }

        undo_move(board, move);
        assert(board_is_ok(board));
        if (search_must_stop()) return 0;

        if (root) update_root_move(worker, move, score, move_count == 1 || score > alpha, pv);

        if (score > best) {
            best = score;
            if (score > alpha) {
                if (!root && pv_node) update_pv(ss->pv, move, pv);

                if (score >= beta) {
                    // 6. Fail high.
                    if (!noisy)
                        update_quiet_history(worker, depth, move, quiets.moves, quiets.count, ss);
                    else if (move_count > 1)
                        update_capture_history(worker, depth, move, noisies.moves, noisies.count);

                    if (root && worker->pv_line > 0) return score_t(score);

                    best_move = move;
                    bound = LOWER_BOUND;
                    goto store;
                }
                best_move = move;
                alpha = score;
            }
        }

        remember_move(noisy ? &noisies : &quiets, move);
    }

    // 7. After the last move: mate or stalemate, then store.
    if (move_count == 0) best = ss->excluded_move != NO_MOVE ? alpha : in_check ? mated_in(ply) : 0;

    if (root && worker->pv_line > 0) return score_t(best);

    bound = best >= beta ? LOWER_BOUND : (best_move != NO_MOVE && pv_node) ? EXACT_BOUND : UPPER_BOUND;
    if (tb_limit != 0) {
        if (tb_limit > 0 && best < tb_limit) best = tb_limit, bound = LOWER_BOUND;
        if (tb_limit < 0 && best > tb_limit) best = tb_limit, bound = UPPER_BOUND;
    }

store:
    tt_save(entry, key, score_to_tt(score_t(best), ply), ss->static_eval, depth, bound, best_move);
    return score_t(best);
}
