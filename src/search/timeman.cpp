// SPDX-License-Identifier: GPL-3.0-or-later
// Time allotment from the go limits, its rescaling between iterations by the
// kind and stability of the best move and the score trend, and the in-search check.
#include "search/timeman.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/board.h"
#include "core/movegen.h"
#include "core/platform.h"
#include "core/psq.h"
#include "core/see.h"
#include "search/params.h"
#include "search/request.h"
#include "search/rootmove.h"
#include "search/tuning.h"
#include "search/worker.h"

timeman_t Timeman;

// By consecutive iterations with the same best move (at most 4).
static constexpr double BestmoveStabilityScale[5] = {2.5, 1.2, 0.9, 0.8, 0.75};

// By kind of best move: only move, promotion, winning capture, check,
// other capture, quiet move, losing quiet check, losing quiet move.
static constexpr double BestmoveTypeScale[8] = {0.2, 0.45, 0.5, 0.85, 0.95, 1.0, 1.2, 1.4};

clock_ms_t chess_clock()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int classify_bestmove(const board_t *board, move_t move)
{
    if (count_legal_moves(board) == 1) return 0;

    if (move_type(move) == PROMOTION) return 1;

    const bool check = move_gives_check(board, move);

    if (move_type(move) == CASTLING || move_type(move) == EN_PASSANT)
        return check ? 3 : move_type(move) == EN_PASSANT ? 4 : 5;

    if (board->mailbox[to_sq(move)] != NO_PIECE) {
        if (see_greater_than(board, move, KnightMgScore)) return 2;
        return check && see_greater_than(board, move, 0) ? 3 : 4;
    }
    if (check) return see_greater_than(board, move, 0) ? 3 : 6;
    return see_greater_than(board, move, 0) ? 5 : 7;
}

static void sudden_death_allotment(timeman_t *tm, clock_ms_t time, clock_ms_t inc)
{
    clock_ms_t average = clock_ms_t(double(time) / SuddenDeathMoves + double(inc));
    const clock_ms_t maximal =
        clock_ms_t(double(time) / std::pow(SuddenDeathMoves, SuddenDeathMaxPower) + double(inc));
    if (tm->pondering) average += average / PonderTimeDivisor;

    // A clock that lives on its increment would otherwise be spent down to the
    // overhead at every move; keep half of the rest (up to LowClockKeep) for
    // an answer that comes late on a loaded machine. Clocks of a few
    // increments and more are not touched.
    const clock_ms_t usable = time - std::min(time / 2, LowClockKeep);
    tm->average_time = std::min(average, usable);
    tm->maximal_time = std::min(maximal, usable);
}

// The clock at the start of the mover's period before its control. A go
// continues the period it remembers when it has no more moves to go, comes at
// the ply those moves put it at, and finds no more time on the clock than the
// increments since could have brought; any other go starts a period.
static clock_ms_t period_clock(control_period_t *period, int movestogo, int ply, clock_ms_t clock,
                               clock_ms_t inc)
{
    if (period == nullptr) return clock;
    const int played = period->moves - movestogo;
    if (played < 0 || ply != period->ply + 2 * played || clock > period->clock + played * inc)
        *period = {movestogo, ply, clock};
    return period->clock;
}

// Before a time control the control is reached with a reserve of
// ControlReserveOverheads overheads and 1 / ControlReserveDivisor of the
// period's first clock, whichever is more. The pool is the clock and the
// increments still to come, less the reserve and an overhead for each move
// to go; a move thinks on average its share of the pool and at most twice
// that, never more than the pool, nor more than the clock keeps the reserve
// after this move. Whatever each move takes of that, the pool never goes
// below 0, so the control is reached with the reserve.
static void control_allotment(timeman_t *tm, clock_ms_t clock, clock_ms_t inc, int movestogo, int overhead,
                              clock_ms_t start_clock)
{
    const clock_ms_t reserve =
        std::max(ControlReserveOverheads * clock_ms_t(overhead), start_clock / ControlReserveDivisor);
    const clock_ms_t pool = clock + (movestogo - 1) * inc - reserve - movestogo * clock_ms_t(overhead);
    const clock_ms_t now = clock - overhead - reserve;
    if (pool <= 0 || now <= 0) {
        tm->average_time = tm->maximal_time = 0;
        return;
    }
    clock_ms_t average = pool / movestogo;
    tm->maximal_time = std::min({2 * average, pool, now});
    if (tm->pondering) average += average / PonderTimeDivisor;
    tm->average_time = std::min(average, tm->maximal_time);
}

void timeman_setup(timeman_t *tm, const goparams_t *params, color_t us, int overhead, clock_ms_t now,
                   control_period_t *period, int ply)
{
    tm->start = now;
    tm->pondering = false;

    // A move time less the overhead, at least 1 ms.
    const clock_ms_t movetime = std::max<clock_ms_t>(params->movetime - overhead, 1);
    if (!params->has_clock) {
        if (params->has_movetime) {
            tm->mode = TM_MOVETIME;
            tm->average_time = tm->maximal_time = tm->optimal_time = movetime;
        } else
            tm->mode = TM_NONE;
    } else {
        tm->mode = TM_CLOCK;
        tm->pondering = params->ponder != 0;
        const clock_ms_t clock = us == WHITE ? params->wtime : params->btime;
        const clock_ms_t inc = us == WHITE ? params->winc : params->binc;
        if (params->movestogo == 0)
            sudden_death_allotment(tm, std::max<clock_ms_t>(clock - overhead, 0), inc);
        else
            control_allotment(tm, clock, inc, params->movestogo, overhead,
                              period_clock(period, params->movestogo, ply, clock, inc));
        // Every limit given is one: a move time caps the clock's hard limit,
        // and through it the soft one.
        if (params->has_movetime) tm->maximal_time = std::min(tm->maximal_time, movetime);
        tm->optimal_time = tm->maximal_time;
    }

    tm->prev_score = NO_SCORE;
    tm->prev_bestmove = NO_MOVE;
    tm->stability = 0;
    tm->bestmove_type = -1;
}

void timeman_rescale(timeman_t *tm, const board_t *board, move_t bestmove, score_t score)
{
    double scale;

    if (bestmove == tm->prev_bestmove) {
        tm->stability = std::min(tm->stability + 1, 4);
        scale = BestmoveTypeScale[tm->bestmove_type] * BestmoveStabilityScale[tm->stability];
    } else {
        tm->prev_bestmove = bestmove;
        tm->stability = 0;
        tm->bestmove_type = classify_bestmove(board, bestmove);
        scale = BestmoveTypeScale[tm->bestmove_type] * BestmoveStabilityScale[0];
    }

    if (tm->prev_score != NO_SCORE) {
        const int diff = std::clamp(int(int16_t(tm->prev_score - score)), -ScoreTrendLimit, ScoreTrendLimit);
        scale *= std::pow(2.0, diff / double(ScoreTrendLimit));
    }
    tm->prev_score = score;
    tm->optimal_time =
        clock_ms_t(std::min<double>(double(tm->average_time) * scale, double(tm->maximal_time)));
}

// Each side's period before its time control, kept from go to go.
static control_period_t ControlPeriods[2];

void timeman_init(const board_t *board)
{
    const clock_ms_t now = SearchParams.received != 0 ? SearchParams.received : chess_clock();
    const color_t us = board->side_to_move;
    timeman_setup(&Timeman, &SearchParams, us, SearchParams.move_overhead, now, &ControlPeriods[us],
                  board->ply);
}

void timeman_new_game() { ControlPeriods[WHITE] = ControlPeriods[BLACK] = control_period_t{}; }

void timeman_update(const board_t *board, const root_move_t *root_moves)
{
    timeman_rescale(&Timeman, board, root_moves[0].move, root_moves[0].prev_score);
}

bool timeman_time_is_up()
{
    if (Timeman.pondering && !ponderhit_received()) return false;
    if (Timeman.mode == TM_NONE) return false;
    return chess_clock() - Timeman.start >= Timeman.optimal_time;
}

void check_time()
{
    if (--WPool.checks > 0) return;
    WPool.checks = TimeCheckInterval;
    platform_let_host_run();

    if (SearchParams.infinite) return;

    if (search_must_stop()) return;

    if (wpool_total_nodes() >= SearchParams.nodes) {
        request_limit_reached(SearchParams.ponder);
        return;
    }
    if (Timeman.pondering && !ponderhit_received()) return;
    if (Timeman.mode == TM_NONE) return;
    if (chess_clock() - Timeman.start >= Timeman.maximal_time) request_limit_reached(SearchParams.ponder);
}
