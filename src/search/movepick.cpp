// SPDX-License-Identifier: GPL-3.0-or-later
// The staged move picker: lazy generation, history scores and selection.
#include "search/movepick.h"

#include <utility>

#include "core/move.h"
#include "core/movegen.h"
#include "core/see.h"
#include "search/tuning.h"

// Generates nothing: it copies the ordering hints and picks the first stage, and
// movepick_next_move fills moves when it needs them. Reads ss - 1 and ss - 2, which must be valid
// entries.
void movepick_init(movepick_t *mp, bool in_qsearch, const board_t *board, worker_t *worker, move_t tt_move,
                   searchstack_t *ss)
{
    mp->in_qsearch = in_qsearch;
    mp->board = board;
    mp->worker = worker;
    mp->killer1 = ss->killers[0];
    mp->killer2 = ss->killers[1];
    mp->prev_history = (ss - 1)->piece_history;
    mp->prev2_history = (ss - 2)->piece_history;

    if (mp->prev_history != nullptr) {
        const square_t last_to = to_sq((ss - 1)->current_move);

        mp->counter = worker->counter_moves[piece_on(board, last_to)][last_to];
    } else
        mp->counter = NO_MOVE;

    mp->tt_move = tt_move;

    // The table move is handed out before any generation, so it must pass the pseudo-legality test
    // here; a move that fails starts the picker at generation instead. In check a quiet table move
    // is accepted even in quiescence search, because every evasion is searched there.
    if (board->stack->checkers)
        mp->stage = (tt_move != NO_MOVE && move_is_pseudo_legal(board, tt_move)) ? STAGE_EVASION_TT_MOVE
                                                                                 : STAGE_GEN_EVASIONS;
    else if (tt_move == NO_MOVE || (in_qsearch && !is_noisy(board, tt_move)))
        mp->stage = STAGE_GEN_CAPTURES;
    else
        mp->stage = move_is_pseudo_legal(board, tt_move) ? STAGE_TT_MOVE : STAGE_GEN_CAPTURES;

    mp->end = mp->current = mp->bad_end = mp->moves;
}

// The victim's value sets the base and the capture history shifts it. The history cell is indexed
// just as update_single_capture writes it, and a promotion counts its promotion piece as the
// victim.
static void score_captures(movepick_t *mp)
{
    const board_t *board = mp->board;

    for (extmove_t *slot = mp->current; slot < mp->end; ++slot) {
        const move_t move = slot->move;
        const piecetype_t captured = captured_type(board, move);
        const int history = mp->worker->capture_history[moved_piece(board, move)][to_sq(move)][captured];

        slot->score = score_t(MVV_LVA[captured] + history / CaptureHistoryDivisor);
    }
}

// A missing continuation row reads as a row of zeros, so that scoring a move
// tests nothing.
static const piece_history_t ZeroHistory = {};

// The history rows that score the quiet moves of a position.
struct quiet_rows_t {
    const int16_t *butterfly;
    const piece_history_t &prev;
    const piece_history_t &prev2;
};

// Every generated move belongs to the side to move, so one butterfly row serves the whole list.
// The references stay valid because ZeroHistory is static.
static quiet_rows_t quiet_rows(const movepick_t *mp)
{
    return {mp->worker->butterfly_history[mp->board->side_to_move],
            mp->prev_history != nullptr ? *mp->prev_history : ZeroHistory,
            mp->prev2_history != nullptr ? *mp->prev2_history : ZeroHistory};
}

static int quiet_score(const quiet_rows_t &rows, const board_t *board, move_t move)
{
    const piece_t piece = moved_piece(board, move);
    const square_t to = to_sq(move);

    // Each term is divided before the sum, so the divisors set the weight of the butterfly table
    // against the two continuation tables.
    return rows.butterfly[move & 4095] / ButterflyDivisor + rows.prev[piece][to] / ContinuationDivisor +
           rows.prev2[piece][to] / ContinuationDivisor;
}

static void score_quiets(movepick_t *mp)
{
    const quiet_rows_t rows = quiet_rows(mp);
    extmove_t *const end = mp->end;

    // Starts at current, not at moves, because the slots before it hold the captures already dealt
    // with.
    for (extmove_t *slot = mp->current; slot < end; ++slot)
        slot->score = score_t(quiet_score(rows, mp->board, slot->move));
}

// Every noisy evasion goes before every quiet one: biggest victim first, then smallest attacker.
static void score_evasions(movepick_t *mp)
{
    const board_t *board = mp->board;
    const quiet_rows_t rows = quiet_rows(mp);

    for (extmove_t *slot = mp->current; slot < mp->end; ++slot) {
        const move_t move = slot->move;

        // The factor 8 lets one step in victim type outweigh any attacker type: victim 5 taken by
        // attacker 2 adds 38, victim 4 taken by attacker 1 adds 31. En passant and promotions
        // without capture find an empty destination and add no victim term.
        if (is_noisy(board, move))
            slot->score = score_t(NoisyEvasionBase + 8 * piece_type(piece_on(board, to_sq(move))) -
                                  piece_type(moved_piece(board, move)));
        else
            slot->score = score_t(quiet_score(rows, board, move));
    }
}

// Expects current to have been reset to moves. The captures come out in the order they were
// deferred, without a new sort.
static move_t next_bad_capture(movepick_t *mp)
{
    while (mp->current < mp->bad_end) {
        const move_t move = (mp->current++)->move;

        if (move != mp->tt_move) return move;
    }
    return NO_MOVE;
}

// Once the other quiet moves are pruned, the checks still go out: a mate in
// one is nearly always a quiet check, and a skipped one goes unseen.
static move_t next_quiet_check(movepick_t *mp)
{
    while (mp->current < mp->end) {
        const move_t move = (mp->current++)->move;

        // These four moves had their own stages earlier, so handing them out here would search
        // them twice.
        if (move != mp->tt_move && move != mp->killer1 && move != mp->killer2 && move != mp->counter)
            return move;
    }
    mp->current = mp->moves;
    mp->stage = STAGE_BAD_CAPTURES;
    return next_bad_capture(mp);
}

// The quiet checks among the moves not yet handed out, moved to the front in
// generation order; returns the new end. Generating the few checks and finding
// them costs less than testing each of the many moves left.
static extmove_t *keep_checks(const board_t *board, extmove_t *begin, extmove_t *end)
{
    extmove_t checks[MAX_MOVES];
    const extmove_t *const checks_end = generate_quiet_checks(checks, board);
    extmove_t *kept = begin;

    // The search for each check starts at kept, so placed checks stay put, and a check already
    // handed out is not found and drops out. With slots A B C D and checks C, A, the first swap
    // gives C B A D, the second C A B D, and kept ends two past begin.
    for (const extmove_t *c = checks; c < checks_end; ++c)
        for (extmove_t *slot = kept; slot < end; ++slot)
            if (slot->move == c->move) {
                std::swap(*slot, *kept++);
                break;
            }
    return kept;
}

// Resumes at the saved stage and falls through stages that yield nothing. The stage is stored
// before each return, so the next call continues after the move just given. Moves are only
// pseudo-legal; the caller tests legality. skip_quiets acts only in the two quiet stages, so
// killers and the counter move still come out.
move_t movepick_next_move(movepick_t *mp, bool skip_quiets)
{
    switch (mp->stage) {
    case STAGE_TT_MOVE:
    case STAGE_EVASION_TT_MOVE:
        // Relies on the enum order: each table-move stage is directly followed by its generation
        // stage.
        ++mp->stage;
        return mp->tt_move;

    case STAGE_GEN_CAPTURES:
        mp->stage = STAGE_GOOD_CAPTURES;
        mp->current = mp->bad_end = mp->moves;
        mp->end = generate_captures(mp->moves, mp->board, mp->in_qsearch);
        score_captures(mp);
        [[fallthrough]];

    case STAGE_GOOD_CAPTURES:
        while (mp->current < mp->end) {
            // Sorts only as far as moves are asked for, so an early cutoff saves the rest of the
            // work.
            const move_t move = place_top_move(mp->current, mp->end);

            ++mp->current;
            if (move == mp->tt_move) continue;
            // Only normal moves face the exchange test; promotions, en passant and castling moves
            // pass straight through. A failing capture is kept for STAGE_BAD_CAPTURES. If the
            // first and third of three captures fail, they end up in slots 0 and 1, still best
            // first.
            if (move_type(move) != NORMAL_MOVE || see_greater_than(mp->board, move, 0)) return move;

            *mp->bad_end++ = mp->current[-1];
        }

        // Quiescence search takes no killers or quiet moves. The stage must change before the
        // return, since qsearch reads it to decide whether to stop at this move.
        if (mp->in_qsearch) {
            mp->current = mp->moves;
            mp->stage = STAGE_BAD_CAPTURES;
            return next_bad_capture(mp);
        }
        mp->stage = STAGE_KILLER1;
        [[fallthrough]];

    case STAGE_KILLER1:
        mp->stage = STAGE_KILLER2;
        // Killers come from the search stack, not from this position's generator, so they may not
        // be playable here.
        if (mp->killer1 != NO_MOVE && mp->killer1 != mp->tt_move &&
            move_is_pseudo_legal(mp->board, mp->killer1))
            return mp->killer1;
        [[fallthrough]];

    case STAGE_KILLER2:
        mp->stage = STAGE_COUNTER;
        if (mp->killer2 != NO_MOVE && mp->killer2 != mp->tt_move && mp->killer2 != mp->killer1 &&
            move_is_pseudo_legal(mp->board, mp->killer2))
            return mp->killer2;
        [[fallthrough]];

    case STAGE_COUNTER:
        mp->stage = STAGE_GEN_QUIETS;
        // The counter move may equal the table move or a killer, and is then passed over as
        // already tried.
        if (mp->counter != NO_MOVE && mp->counter != mp->tt_move && mp->counter != mp->killer1 &&
            mp->counter != mp->killer2 && move_is_pseudo_legal(mp->board, mp->counter))
            return mp->counter;
        [[fallthrough]];

    case STAGE_GEN_QUIETS:
        if (skip_quiets) {
            // current has reached the end of the captures, so the new moves are written behind
            // them and the deferred captures at the front survive.
            mp->end = generate_quiet_checks(mp->current, mp->board);
            mp->stage = STAGE_QUIET_CHECKS;
            return next_quiet_check(mp);
        }
        mp->stage = STAGE_QUIETS;
        mp->end = generate_quiet(mp->current, mp->board);
        score_quiets(mp);
        [[fallthrough]];

    case STAGE_QUIETS:
        if (skip_quiets) {
            // Quiet moves were already generated and partly handed out, so only the unread range
            // is cut down to its checks.
            mp->end = keep_checks(mp->board, mp->current, mp->end);
            mp->stage = STAGE_QUIET_CHECKS;
            return next_quiet_check(mp);
        }
        while (mp->current < mp->end) {
            const move_t move = place_top_move(mp->current, mp->end);

            ++mp->current;
            if (move != mp->tt_move && move != mp->killer1 && move != mp->killer2 && move != mp->counter)
                return move;
        }
        // Quiet moves are used up; go back to the front, where the deferred captures wait up to
        // bad_end.
        mp->current = mp->moves;
        mp->stage = STAGE_BAD_CAPTURES;
        return next_bad_capture(mp);

    case STAGE_QUIET_CHECKS:
        return next_quiet_check(mp);

    case STAGE_BAD_CAPTURES:
        return next_bad_capture(mp);

    case STAGE_GEN_EVASIONS:
        mp->stage = STAGE_EVASIONS;
        mp->current = mp->moves;
        // Evasions form a single list, with no killer stages and no deferred captures; their
        // scores alone set the order.
        mp->end = generate_evasions(mp->moves, mp->board);
        score_evasions(mp);
        [[fallthrough]];

    case STAGE_EVASIONS:
        while (mp->current < mp->end) {
            const move_t move = place_top_move(mp->current, mp->end);

            ++mp->current;
            if (move != mp->tt_move) return move;
        }
        return NO_MOVE;

    default:
        return NO_MOVE;
    }
}
