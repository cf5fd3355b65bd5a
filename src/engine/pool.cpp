// SPDX-License-Identifier: GPL-3.0-or-later
// The threads of the worker pool: building and releasing the pool, and the
// helper threads, parked between searches, that search beside the main worker.
#include "engine/pool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/output.h"
#include "core/platform.h"
#include "engine/iterative_deepening.h"
#include "search/rootmove.h"
#include "search/worker.h"

// Helpers park on HelperCond between searches; a new search_id (or the end of
// the pool) wakes them. All guarded by HelperMutex.
static pthread_mutex_t HelperMutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t HelperCond = PTHREAD_COND_INITIALIZER;
static uint64_t HelperSearchId = 0;
static int HelpersSearching = 0;
static bool HelpersQuit = false;

// Helpers run a little behind the main worker: when there are more threads
// than processors, the one thread that watches the clock and answers must not
// wait for a time slice behind its own helpers. With a processor each, nothing
// changes.
static void lower_priority(void) { platform_lower_thread_priority(); }

static void *helper_loop(void *arg)
{
    worker_t *const worker = static_cast<worker_t *>(arg);
    lower_priority();

    pthread_mutex_lock(&HelperMutex);
    for (;;) {
        while (!HelpersQuit && worker->search_id == HelperSearchId)
            pthread_cond_wait(&HelperCond, &HelperMutex);
        if (HelpersQuit) break;
        worker->search_id = HelperSearchId;
        pthread_mutex_unlock(&HelperMutex);

        // Board does not change while a search runs: every command that sets it
        // waits for the engine to be idle, and it stays busy until we are back.
        worker_copy_position(worker, &Board);
        engine_go(worker);

        pthread_mutex_lock(&HelperMutex);
        if (--HelpersSearching == 0) pthread_cond_broadcast(&HelperCond);
    }
    pthread_mutex_unlock(&HelperMutex);
    return nullptr;
}

static void stop_helper_threads(void)
{
    pthread_mutex_lock(&HelperMutex);
    HelpersQuit = true;
    pthread_cond_broadcast(&HelperCond);
    pthread_mutex_unlock(&HelperMutex);

    // Every worker but the first has a thread: a worker whose thread could not
    // start is not kept in the pool.
    for (int i = 1; i < WPool.size; ++i) pthread_join(WPool.workers[i].thread, nullptr);

    pthread_mutex_lock(&HelperMutex);
    HelpersQuit = false;
    pthread_mutex_unlock(&HelperMutex);
}

// Gives back the memory of a worker's own (what it has of it).
static void free_worker_memory(worker_t *worker)
{
    platform_zeroed_free(worker->pawn_cache);
    platform_zeroed_free(worker->root_moves);
    platform_zeroed_free(worker->states);
    worker->pawn_cache = nullptr;
    worker->root_moves = nullptr;
    worker->states = nullptr;
}

// Gives back the memory of workers begin .. end - 1.
static void free_worker_range(int begin, int end)
{
    for (int i = begin; i < end; ++i) free_worker_memory(&WPool.workers[i]);
}

// Gives back the memory of the first count workers and the worker array.
static void free_workers(int count)
{
    free_worker_range(0, count);
    platform_zeroed_free(WPool.workers);
    WPool.workers = nullptr;
}

static void release_workers(void)
{
    stop_helper_threads();
    free_workers(WPool.size);
    WPool.size = 0;
}

// The worker array, or a smaller one when memory runs short (never fewer than
// one worker, without which nothing can be searched). Workers are plain
// records, and zeroed memory holds them with empty histories.
static int allocate_workers(int n)
{
    for (;;) {
        WPool.workers =
            static_cast<worker_t *>(platform_zeroed_alloc(alignof(worker_t), sizeof(worker_t) * size_t(n)));
        if (WPool.workers != nullptr) return n;
        if (n == 1) fatal_error("Unable to allocate worker pool");
        n = (n + 1) / 2;
    }
}

// Gives the first n workers of the array their pawn caches, root moves, state
// records and fields; returns how many got all of them before memory ran out.
// A search then needs no memory it does not already have.
static int make_workers(int n)
{
    int made = 0;
    for (; made < n; ++made) {
        worker_t *worker = &WPool.workers[made];
        worker->idx = made;
        worker->stack = nullptr;
        worker->nodes.store(0, std::memory_order_relaxed);
        worker->tbhits.store(0, std::memory_order_relaxed);
        worker->root_count = 0;
        worker->search_id = HelperSearchId;
        worker->pawn_cache = static_cast<pawn_entry_t *>(platform_zeroed_alloc(64, PawnCacheBytes));
        worker->root_moves =
            static_cast<root_move_t *>(platform_zeroed_alloc(64, sizeof(root_move_t) * MAX_MOVES));
        worker->states = static_cast<boardstack_t *>(
            platform_zeroed_alloc(alignof(boardstack_t), sizeof(boardstack_t) * WorkerStateRecords));
        if (worker->pawn_cache == nullptr || worker->root_moves == nullptr || worker->states == nullptr) {
            free_worker_memory(worker);
            break;
        }
    }
    return made;
}

int wpool_init(int n)
{
    release_workers();

    // When the pawn caches run short, the array is made again, for half as
    // many workers or for those that got a cache if they are more: its unused
    // slots would take the room of the caches and of the threads.
    int made;
    for (;;) {
        n = allocate_workers(n);
        made = make_workers(n);
        if (made == n) break;
        free_workers(made);
        if (n == 1) fatal_error("Unable to allocate pawn table");
        n = std::max(made, (n + 1) / 2);
    }
    WPool.size = made;

    for (int i = 1; i < WPool.size; ++i) {
        worker_t *worker = &WPool.workers[i];
        if (pthread_create(&worker->thread, &WorkerSettings, helper_loop, worker) != 0) {
            // The workers without a thread are given back.
            free_worker_range(i, WPool.size);
            WPool.size = i;
            break;
        }
    }

    // Fresh zeroed memory: the histories and pawn caches start empty.
    return WPool.size;
}

void wpool_quit(void) { release_workers(); }

void wpool_start_helpers(void)
{
    if (WPool.size < 2) return;
    for (int i = 1; i < WPool.size; ++i) {
        WPool.workers[i].nodes.store(0, std::memory_order_relaxed);
        WPool.workers[i].tbhits.store(0, std::memory_order_relaxed);
    }

    pthread_mutex_lock(&HelperMutex);
    ++HelperSearchId;
    HelpersSearching = WPool.size - 1;
    pthread_cond_broadcast(&HelperCond);
    pthread_mutex_unlock(&HelperMutex);
}

void wpool_wait_helpers(void)
{
    pthread_mutex_lock(&HelperMutex);
    while (HelpersSearching > 0) pthread_cond_wait(&HelperCond, &HelperMutex);
    pthread_mutex_unlock(&HelperMutex);
}
