// SPDX-License-Identifier: GPL-3.0-or-later
// Quiescence search: stand pat or resolve the captures that do not lose
// material; in check, search every evasion.
#include "search/qsearch.h"

#include <algorithm>
#include <cassert>

#include "core/board.h"
#include "core/move.h"
#include "core/movegen.h"
#include "core/psq.h"
#include "core/tt.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "search/draw.h"
#include "search/movepick.h"
#include "search/request.h"
#include "search/timeman.h"
#include "search/tuning.h"
#include "search/worker.h"

score_t qsearch(worker_t *worker, score_t alpha_in, score_t beta_in, searchstack_t *ss, bool pv_node)
{
    board_t *const board = &worker->board;
    const int ply = ss->plies;
    int alpha = alpha_in;
    int beta = beta_in;

    // 1. Node entry: time, selective depth, stop request, draws, the ply limit
    // and mate distance.
    if (worker->idx == 0) check_time();
    if (pv_node && worker->seldepth <= ply) worker->seldepth = ply + 1;
    if (search_must_stop()) return draw_score(worker);
    if (game_is_drawn(board, ply)) return draw_score(worker);

    const bool in_check = board->stack->checkers != 0;
    if (ply >= MAX_PLIES) return in_check ? draw_score(worker) : evaluate(board);

    const int old_alpha = alpha;
    alpha = std::max(alpha, int(mated_in(ply)));
    beta = std::min(beta, int(mate_in(ply + 1)));
    if (alpha >= beta) return score_t(alpha);

    // 2. Transposition table.
    const hashkey_t key = board->stack->board_key;
    bool found;
    tt_entry_t *entry = tt_probe(key, &found);
    int tt_score = NO_SCORE;
    int tt_bound = NO_BOUND;
    move_t tt_move = NO_MOVE;
    int entry_eval = NO_SCORE;

    if (found) {
        const score_t stored = entry->score;
        tt_score = score_from_tt(stored, ply);
        // A torn entry may carry a bound without a score; the marker must not
        // pass for a mate.
        tt_bound = stored == NO_SCORE ? NO_BOUND : entry->genbound & 3;
        tt_move = entry->bestmove;
        entry_eval = entry->eval;
        if (!pv_node && (((tt_bound & LOWER_BOUND) && tt_score >= beta) ||
                         ((tt_bound & UPPER_BOUND) && tt_score <= alpha)))
            return score_t(tt_score);
    }

    // 3. Static evaluation: standing pat.
    int eval;
    int best;
    int futility_base = 0;
    bool futility_allowed = false;

    if (in_check) {
        eval = NO_SCORE;
        best = -INF_SCORE;
    } else {
        // An entry torn by a concurrent write may pair this key with the
        // missing evaluation of a position in check.
        if (found && entry_eval != NO_SCORE) {
            eval = entry_eval;
            if (((tt_bound & LOWER_BOUND) && tt_score > eval) ||
                ((tt_bound & UPPER_BOUND) && tt_score <= eval))
                eval = tt_score;
        } else
            eval = evaluate(board);

        if (eval >= beta) return score_t(eval);
        alpha = std::max(alpha, eval);
        best = eval;
        futility_base = eval + QsearchFutilityMargin;
        // With few pieces left a capture can decide the game.
        futility_allowed =
            board->piece_count[WHITE * 8] + board->piece_count[BLACK * 8] > QsearchFutilityPieces;
    }

    // 4. Move loop set-up: captures (or evasions), best first.
    movepick_t picker;
    movepick_init(&picker, true, board, worker, tt_move, ss);
    (ss + 1)->plies = ply + 1;

    move_t pv[256];
    if (pv_node) (ss + 1)->pv = pv;

    move_t best_move = NO_MOVE;
    int move_count = 0;
    boardstack_t stack;
    move_t move;

    // 5. The moves; a fail high ends them.
    while ((move = movepick_next_move(&picker, false)) != NO_MOVE) {
        bool gives_check;

        // Out of check, or once an evasion has been found, bad captures and futile moves are left out.
        const bool prune = best > -MATE_FOUND;

        if (prune && picker.stage == STAGE_BAD_CAPTURES) break;
        if (!move_is_legal(board, move)) continue;
        tt_prefetch(key_after(board, move));
        ++move_count;
        gives_check = move_gives_check(board, move);

        if (prune && futility_allowed && !gives_check && move_type(move) == NORMAL_MOVE &&
            futility_base + PieceScores[EG][board->mailbox[to_sq(move)]] < alpha)
            continue;

        ss->current_move = move;
        ss->piece_history = &worker->continuation_history[board->mailbox[from_sq(move)]][to_sq(move)];
        if (pv_node) pv[0] = NO_MOVE;

        do_move_gc(board, move, &stack, gives_check);
        worker_count_node(worker);
        pawn_prefetch(board);
        assert(board_is_ok(board));
        const int score = -qsearch(worker, score_t(-beta), score_t(-alpha), ss + 1, pv_node);
        undo_move(board, move);
        assert(board_is_ok(board));

        if (search_must_stop()) return 0;

        if (score > best) {
            best = score;
            if (score > alpha) {
                if (pv_node) update_pv(ss->pv, move, pv);
                best_move = move;
                if (score >= beta) break;
                alpha = score;
            }
        }
    }

    // 6. After the last move: mate, then store.
    if (move_count == 0 && in_check) best = mated_in(ply);

    const int bound = best >= beta ? LOWER_BOUND : best > old_alpha ? EXACT_BOUND : UPPER_BOUND;
    tt_save(entry, key, score_to_tt(score_t(best), ply), score_t(eval), 0, bound, best_move);
    return score_t(best);
}
