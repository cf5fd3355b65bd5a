// SPDX-License-Identifier: GPL-3.0-or-later
// The workers (one per search thread, each with a private board, histories
// and pawn cache) and their pool.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>

#include "core/board.h"
#include "core/types.h"
#include "eval/pawns.h"
#include "search/searchstack.h"

struct root_move_t;

inline constexpr uint64_t PawnCacheBytes = PAWN_CACHE_SIZE * sizeof(pawn_entry_t);
// The game states a worker keeps for a search to look back to: more than the
// fifty-move rule lets a repetition reach.
inline constexpr int WorkerStateRecords = 128;

// Cache-line aligned, so that one worker's counters and the next worker's board,
// written by two threads at every node, never share a line.
struct alignas(64) worker_t {
    int idx;
    board_t board;
    // The copy of the game's last states that board starts from, in records
    // of the worker's own (WorkerStateRecords of them).
    boardstack_t *stack;
    boardstack_t *states;
    int16_t butterfly_history[2][SQUARE_NB * SQUARE_NB];
    piece_history_t continuation_history[PIECE_NB][SQUARE_NB];
    move_t counter_moves[PIECE_NB][SQUARE_NB];
    int16_t capture_history[PIECE_NB][SQUARE_NB][PIECETYPE_NB];
    pawn_entry_t *pawn_cache;
    int seldepth;
    int verif_plies;
    // Written by the worker's own thread only; others read them relaxed for reports and limits.
    std::atomic<uint64_t> nodes;
    std::atomic<uint64_t> tbhits;
    // Room for every legal move of a position; the search uses the first
    // root_count, 0 between searches.
    root_move_t *root_moves;
    uint64_t root_count;
    int pv_line;
    // The line pv_line chooses among the root moves from pv_line up to here:
    // those of its table rank, every one left when the root is not in the tables.
    uint64_t line_end;
    pthread_t thread;
    // The last search this helper took part in (guarded by the pool's mutex).
    uint64_t search_id;
};

// On a line of its own: the main worker writes checks at every node, and the
// other workers must not lose the lines they read meanwhile.
struct alignas(64) worker_pool_t {
    int size;
    int checks;
    worker_t *workers;
};

extern worker_pool_t WPool;

// Lends the worker's board the worker's pawn cache, which the evaluation of
// the board reads.
inline void worker_attach_board(worker_t *worker) { worker->board.pawn_cache = worker->pawn_cache; }

// Each searching thread counts the moves it makes and is the only writer of its
// counter, so a relaxed load and store is enough for the readers.
inline void worker_count_node(worker_t *worker)
{
    worker->nodes.store(worker->nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

inline void worker_count_tbhits(worker_t *worker, uint64_t probes)
{
    worker->tbhits.store(worker->tbhits.load(std::memory_order_relaxed) + probes, std::memory_order_relaxed);
}

// Gives the worker a private copy of the position and of the states before it.
inline void worker_copy_position(worker_t *worker, const board_t *board)
{
    worker->board = *board;
    worker->stack = copy_recent_states(board->stack, worker->states, WorkerStateRecords);
    worker->board.stack = worker->stack;
    worker_attach_board(worker);
}

// Attributes of every searching thread: 4 MiB stacks.
extern pthread_attr_t WorkerSettings;
inline constexpr size_t WorkerStackSize = 4194304;

// Prepares WorkerSettings; false if the attributes cannot be set.
bool worker_settings_init(void);

// ---------------------------------------------------------------- pool
// Zero-fills every worker's pawn cache.
void wpool_reset(void);
// Zero-fills the worker's history tables, as every search does first.
void worker_clear_histories(worker_t *worker);

// Sum of the workers' node counters (an estimate while a search runs).
uint64_t wpool_total_nodes(void);
// Sum of the workers' table probes, the same way.
uint64_t wpool_total_tbhits(void);
