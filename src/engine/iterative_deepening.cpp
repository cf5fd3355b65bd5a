// SPDX-License-Identifier: GPL-3.0-or-later
// The search driver of one worker: root moves, iterative deepening with
// aspiration windows and MultiPV, the info lines, bestmove and ponder; the main
// worker also starts and joins the helpers.
#include "engine/iterative_deepening.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/move.h"
#include "core/movegen.h"
#include "core/notation.h"
#include "core/perft.h"
#include "core/platform.h"
#include "core/report.h"
#include "core/tt.h"
#include "engine/pool.h"
#include "engine/strength.h"
#include "search/history.h"
#include "search/params.h"
#include "search/request.h"
#include "search/rootmove.h"
#include "search/search.h"
#include "search/timeman.h"
#include "search/tuning.h"
#include "search/worker.h"
#include "syzygy/tbprobe.h"

// The report of root move r as the k-th line (from 1). A root in the tables
// shows the move's result by them, unless the search has found a mate.
static pv_report_t line_report(const root_move_t *r, int iteration, int k, int bound, clock_ms_t elapsed)
{
    const bool has_score = r->score != -INF_SCORE;
    score_t score = has_score ? r->score : r->prev_score;
    if (r->tb_score != NO_SCORE && std::abs(score) < MATE_FOUND) {
        score = r->tb_score;
        bound = NO_BOUND;
    }
    return {has_score ? iteration + 1 : std::max(1, iteration),
            r->seldepth,
            k,
            score,
            bound,
            wpool_total_nodes(),
            uint64_t(elapsed),
            tt_hashfull(),
            SearchParams.tb_largest > 0,
            wpool_total_tbhits(),
            r->pv};
}

// A line without a score in this or the last iteration (a search stopped
// before its first result) has nothing to report.
static bool has_result(const root_move_t *r) { return r->score != -INF_SCORE || r->prev_score != -INF_SCORE; }

// The first move of the multipv 1 line printed last in this search, which the
// bestmove must repeat. Only the main worker prints.
static move_t ReportedMove = NO_MOVE;

// For a limited strength: the move each multipv number showed last in this
// search, as a GUI that shows every line keeps them, and the multipv 1 line
// as it was printed, so that the played line can take the first place at the
// end without showing a move twice.
static move_t ReportedSlots[MAX_MOVES];
static int ReportedSlotCount = 0;
static root_move_t ReportedFirst;
static int ReportedFirstIteration = 0, ReportedFirstBound = NO_BOUND;

static void note_reported(const root_move_t *r, int k, int iteration, int bound)
{
    while (ReportedSlotCount <= k) ReportedSlots[ReportedSlotCount++] = NO_MOVE;
    ReportedSlots[k] = r->move;
    if (k > 0) return;
    std::memcpy(&ReportedFirst, r, sizeof(root_move_t));
    ReportedFirstIteration = iteration;
    ReportedFirstBound = bound;
}

// Reports the lines of the first count root moves that have a result. Only
// the main worker reports.
static void print_pv(const board_t *board, const root_move_t *first, int count, int iteration, int bound,
                     clock_ms_t elapsed)
{
    static pv_report_t lines[MAX_MOVES];
    int reported = 0;

    for (int k = 0; k < count; ++k) {
        if (!has_result(&first[k])) continue;
        lines[reported++] = line_report(&first[k], iteration, k + 1, bound, elapsed);
        if (k == 0) ReportedMove = first[0].move;
        if (SearchParams.strength_elo && k < MAX_MOVES) note_reported(&first[k], k, iteration, bound);
    }
    if (reported) Reporter.lines(lines, reported, board->chess960);
}

static void join_helpers()
{
    request_stop_search();
    wpool_wait_helpers();
}

// Waits until a search that may not answer by itself is allowed to: stop or
// quit, or ponderhit for a ponder search, also one that a limit has ended. The
// main worker keeps its node and time limits running meanwhile.
static void wait_for_release(bool main_worker)
{
    if (!SearchParams.infinite && !SearchParams.ponder) return;
#ifndef ZELVO_SINGLE_THREAD
    const timespec pause = {0, 500000};
#endif
    for (;;) {
        if (request_released(SearchParams.ponder)) return;
        if (main_worker) check_time();
#ifdef ZELVO_SINGLE_THREAD
        // Without threads the stop can only come while the host has its turn.
        platform_pause();
#else
        nanosleep(&pause, nullptr);
#endif
    }
}

// The second move of the line, or else the table move of the position after
// the best move when it is legal there.
static move_t find_ponder_move(worker_t *worker, const root_move_t *best)
{
    if (best->pv[0] != NO_MOVE && best->pv[1] != NO_MOVE) return best->pv[1];

    board_t *const board = &worker->board;
    boardstack_t stack;
    move_t ponder = NO_MOVE;
    bool found;

    // The move played to look counts among the search's nodes, as every move the worker makes.
    do_move_gc(board, best->move, &stack, move_gives_check(board, best->move));
    worker_count_node(worker);
    const tt_entry_t *entry = tt_probe(board->stack->board_key, &found);
    if (found) {
        const move_t move = entry->bestmove;
        if (move != NO_MOVE && move_is_pseudo_legal(board, move) && move_is_legal(board, move)) ponder = move;
    }
    undo_move(board, best->move);
    return ponder;
}

// Table files that this search found broken on their first probe are named
// before its answer.
static void print_bestmove(worker_t *worker, const root_move_t *best)
{
    char text[512];
    while (tb_take_error(text, sizeof text)) Reporter.message(text);
    Reporter.bestmove(best->move, find_ponder_move(worker, best), worker->board.chess960);
}

// Checkmate, stalemate, or no position to search. The info line goes
// out at once; bestmove waits while the GUI still expects the search to run.
static void report_no_legal_move(const board_t *board)
{
    if (!request_refusal().empty())
        Reporter.message(request_refusal());
    else
        Reporter.no_legal_move(board->stack->checkers != 0);
    wait_for_release(false);
    Reporter.bestmove(NO_MOVE, NO_MOVE, board->chess960);
}

// One root search of the line pv_line inside an aspiration window that
// widens on failure. Returns true when the search was stopped.
static bool search_line(board_t *board, worker_t *worker, searchstack_t *stack, int iteration, int line_count)
{
    root_move_t *const root_moves = worker->root_moves;
    root_move_t *const root_end = root_moves + worker->root_count;
    root_move_t *const line = root_moves + worker->pv_line;
    const int p = line->prev_score;
    int alpha, beta, delta;

    // The line chooses among the moves left of its table rank.
    worker->line_end = uint64_t(worker->pv_line) + 1;
    while (worker->line_end < worker->root_count && root_moves[worker->line_end].tb_rank == line->tb_rank)
        ++worker->line_end;

    worker->seldepth = 0;
    if (iteration + 1 < AspirationDepth) {
        alpha = -INF_SCORE;
        beta = INF_SCORE;
        delta = 0;
    } else {
        delta = AspirationWindow;
        alpha = std::max(p - AspirationWindow, int(-INF_SCORE));
        beta = std::min(p + AspirationWindow, int(INF_SCORE));
    }

    for (;;) {
        search(worker, iteration + 1, score_t(alpha), score_t(beta), stack, true);
        const bool stopped = search_must_stop();

        sort_root_moves(line, root_end);
        int s = line->score;
        // A stopped attempt that failed low has scored its first move only, and
        // only as an upper bound. That says nothing for the move, so the line
        // keeps the order of the last results.
        const bool failed_low = stopped && std::abs(s) != INF_SCORE && s <= alpha;
        if (failed_low) {
            clear_root_scores(line, root_end);
            sort_root_moves(line, root_end);
            s = line->score;
        }
        int bound;
        if (std::abs(s) == INF_SCORE || (s > alpha && s < beta)) {
            sort_root_moves(root_moves, root_moves + line_count);
            bound = EXACT_BOUND;
        } else
            bound = s >= beta ? LOWER_BOUND : UPPER_BOUND;

        if (worker->idx == 0) {
            const clock_ms_t elapsed = chess_clock() - Timeman.start;
            bool report;
            if (line_count == 1)
                report = bound == EXACT_BOUND || elapsed > BoundLinesAfterMs;
            else
                report = bound == EXACT_BOUND &&
                         (worker->pv_line == line_count - 1 || elapsed > BoundLinesAfterMs);
            // A discarded fail low has nothing new to show. A stop answers with
            // the first root move as it stands: when a partial result has put
            // another move there, the GUI must see its line first.
            if (stopped) report = (report && !failed_low) || root_moves[0].move != ReportedMove;
            if (report)
                print_pv(board, root_moves, line_count, iteration, line_count == 1 ? bound : NO_BOUND,
                         elapsed);
        }

        if (stopped) return true;
        if (bound == EXACT_BOUND) return false;
        if (bound == UPPER_BOUND) {
            // The upper bound of this attempt must not pass for a result of the
            // next one, should it be stopped.
            clear_root_scores(line, root_end);
            beta = (alpha + beta) / 2;
            alpha = std::max(s - delta, int(-INF_SCORE));
        } else
            beta = std::min(s + delta, int(INF_SCORE));
        delta += delta / AspirationGrowthDivisor;
    }
}

// The lines of the last completed iteration, among which a limited strength
// chooses its move, and that iteration's number. Only the main worker keeps
// them.
static root_move_t StrengthLines[MaxStrengthLines];
static int StrengthLineCount = 0;
static int StrengthIteration = 0;
// The iteration begun last, to which the root moves' last results belong.
static int StrengthLastBegun = 0;

// A limited strength keeps the lines of each completed iteration, and starts
// no new one once half its budget is spent: the next would hardly be finished,
// and only finished ones count.
static bool strength_iteration_done(const worker_t *worker, int line_count, int iteration)
{
    StrengthLineCount = std::min(line_count, MaxStrengthLines);
    StrengthIteration = iteration;
    std::memcpy(StrengthLines, worker->root_moves, sizeof(root_move_t) * size_t(StrengthLineCount));
    return wpool_total_nodes() >= strength_node_budget(SearchParams.strength_elo) / 2;
}

// The line to play, and where it comes from: the index among StrengthLines,
// or -1 for a root move as the search left it.
struct played_line_t {
    const root_move_t *line;
    int index;
};

// Whether a search of this go, a later or an interrupted iteration too, found
// the move mated. The kept lines are copies; the root moves know the latest.
static bool seen_mated(const worker_t *worker, move_t move)
{
    for (uint64_t i = 0; i < worker->root_count; ++i)
        if (worker->root_moves[i].move == move) return worker->root_moves[i].seen_mated;
    return false;
}

// The search's own best line, or for a limited strength that chooses among
// several one of the last completed iteration's. A limited strength never
// plays a move it has seen mated while it knows another: among the lines
// chosen from it skips them, and when none is left (or the first iteration
// stopped) it plays the first root move not seen mated, one with a result
// before one without.
static played_line_t played_line(const board_t *board, const worker_t *worker)
{
    const int elo = SearchParams.strength_elo;
    const root_move_t *const root_moves = worker->root_moves;
    if (elo == 0) return {&root_moves[0], -1};

    if (strength_lines(elo) > 1) {
        score_t scores[MaxStrengthLines];
        int index[MaxStrengthLines], count = 0;
        for (int i = 0; i < StrengthLineCount; ++i) {
            if (seen_mated(worker, StrengthLines[i].move)) continue;
            scores[count] = StrengthLines[i].prev_score;
            index[count++] = i;
        }
        if (count > 0) {
            const uint64_t random = strength_random(board->stack->board_key);
            const int i = index[strength_pick(scores, count, elo, random)];
            return {&StrengthLines[i], i};
        }
    }
    const root_move_t *fallback = nullptr;
    for (uint64_t i = 0; i < worker->root_count; ++i) {
        const root_move_t *r = &root_moves[i];
        if (r->seen_mated) continue;
        if (has_result(r)) return {r, -1};
        if (!fallback) fallback = r;
    }
    return {fallback ? fallback : &root_moves[0], -1};
}

// A limited strength repeats the played line last, as multipv 1, from the
// iteration it was chosen from, so that a GUI that keeps the last line shows
// its score. A GUI that shows every line sees the played line and the one it
// showed first trade places, so that no move appears twice. Nothing is added
// when the last line printed already was the played move's.
static void print_played_line(const board_t *board, played_line_t played, int line_count)
{
    int slot = -1;
    for (int k = 0; k < ReportedSlotCount && slot < 0; ++k)
        if (ReportedSlots[k] == played.line->move) slot = k;
    if ((line_count == 1 && slot == 0) || !has_result(played.line)) return;

    pv_report_t lines[2];
    int count = 0;
    const clock_ms_t elapsed = chess_clock() - Timeman.start;
    if (slot > 0 && ReportedSlots[0] != NO_MOVE)
        lines[count++] =
            line_report(&ReportedFirst, ReportedFirstIteration, slot + 1, ReportedFirstBound, elapsed);
    lines[count++] = line_report(played.line, played.index >= 0 ? StrengthIteration : StrengthLastBegun, 1,
                                 NO_BOUND, elapsed);
    Reporter.lines(lines, count, board->chess960);
}

// MultiPV, and for a limited strength at least the lines it chooses among.
static int lines_to_search()
{
    const int lines = SearchParams.multi_pv;
    return SearchParams.strength_elo ? std::max(lines, strength_lines(SearchParams.strength_elo)) : lines;
}

static void iterative_deepening(board_t *board, worker_t *worker, int line_count)
{
    root_move_t *const root_moves = worker->root_moves;
    root_move_t *const root_end = root_moves + worker->root_count;
    // Entries 0 and 1 are the look-back records of the root.
    searchstack_t stack[256];

    if (worker->idx == 0) {
        ReportedMove = NO_MOVE;
        ReportedSlotCount = 0;
        StrengthLineCount = 0;
    }
    for (int iteration = 0;;) {
        std::memset(stack, 0, sizeof stack);
        bool stopped = false;
        if (worker->idx == 0 && SearchParams.strength_elo) StrengthLastBegun = iteration + 1;

        for (worker->pv_line = 0; worker->pv_line < line_count && !stopped; ++worker->pv_line)
            stopped = search_line(board, worker, stack + 2, iteration, line_count);

        for (root_move_t *r = root_moves; r < root_end; ++r) {
            r->prev_score = r->score;
            r->score = -INF_SCORE;
        }
        if (stopped) return;

        const bool mate_found =
            SearchParams.mate != 0 && root_moves[0].prev_score >= MATE - 2 * SearchParams.mate;
        if (worker->idx == 0) {
            if (SearchParams.strength_elo && strength_iteration_done(worker, line_count, iteration + 1))
                return;
            if (Timeman.mode == TM_CLOCK) timeman_update(board, worker->root_moves);
            if (timeman_time_is_up() || mate_found || ++iteration == SearchParams.depth) return;
        } else {
            if (mate_found) return;
            // A helper repeats the last depth until it is stopped.
            if (iteration + 1 != SearchParams.depth) ++iteration;
        }
    }
}

// Sets the worker's n root moves up: in the order of SearchMoves, or of
// their table ranks when the root is in the tables.
static void set_root_moves(worker_t *worker, int n)
{
    const bool ranked = RootTables.count == n;
    for (int i = 0; i < n; ++i) {
        root_move_t *r = &worker->root_moves[i];
        r->move = ranked ? RootTables.moves[i] : SearchMoves.moves[i].move;
        r->seldepth = 0;
        r->prev_score = r->score = -INF_SCORE;
        r->seen_mated = false;
        r->tb_rank = ranked ? RootTables.ranks[i] : 0;
        r->tb_score = ranked ? RootTables.scores[i] : score_t(NO_SCORE);
        r->pv[0] = NO_MOVE;
    }
    worker->root_count = worker->line_end = uint64_t(n);
}

// The worker's root moves for one search; the search ends with none.
struct root_moves_scope_t {
    worker_t *worker;

    root_moves_scope_t(worker_t *owner, int n) : worker(owner) { set_root_moves(worker, n); }
    ~root_moves_scope_t() { worker->root_count = 0; }
    root_moves_scope_t(const root_moves_scope_t &) = delete;
    root_moves_scope_t &operator=(const root_moves_scope_t &) = delete;
};

// The main worker clears its histories, sets the search up, starts the
// helpers, and answers with bestmove before it joins them.
static void main_worker_go(board_t *board, worker_t *worker, int n)
{
    worker->tbhits.store(0, std::memory_order_relaxed);
    RootTables.count = 0;
    const root_moves_scope_t root(worker, n);
    if (rank_root_moves(board, worker)) set_root_moves(worker, n);
    worker_clear_histories(worker);
    worker->verif_plies = 0;

    tt_new_search();
    timeman_init(board);
    // Also a depth out of range: the iterations could never reach a
    // negative limit, and deeper than the ply limit means nothing.
    if (SearchParams.depth <= 0 || SearchParams.depth > MAX_PLIES) SearchParams.depth = MAX_PLIES;
    if (SearchParams.nodes == 0) SearchParams.nodes = UINT64_MAX;
    if (SearchParams.strength_elo)
        SearchParams.nodes = std::min(SearchParams.nodes, strength_node_budget(SearchParams.strength_elo));
    WPool.checks = TimeCheckInterval;
    worker->nodes.store(0, std::memory_order_relaxed);
    wpool_start_helpers();

    const int line_count = std::min(n, lines_to_search());
    iterative_deepening(board, worker, line_count);
    wait_for_release(true);

    const played_line_t played = played_line(board, worker);
    if (SearchParams.strength_elo) print_played_line(board, played, line_count);
    print_bestmove(worker, played.line);
    join_helpers();
}

// Helpers keep what they learned through the game: clearing every helper at
// every search would cost the main worker's time on a loaded machine. Their
// tables are cleared with the pool (ucinewgame, Threads).
static void helper_go(board_t *board, worker_t *worker, int n)
{
    const root_moves_scope_t root(worker, n);
    worker->verif_plies = 0;

    iterative_deepening(board, worker, std::min(n, lines_to_search()));
    wait_for_release(false);
}

void engine_go(worker_t *worker)
{
    board_t *const board = &worker->board;
    const int n = searchmoves_count();

    // A perft, which stop and quit end without a report; no legal move; or a
    // search from the root moves.
    if (SearchParams.perft)
        perft_report(board, SearchParams.perft, search_must_stop);
    else if (n == 0) {
        worker->root_count = 0;
        report_no_legal_move(board);
    } else if (worker->idx == 0)
        main_worker_go(board, worker, n);
    else
        helper_go(board, worker, n);

    worker->stack = nullptr;
}
