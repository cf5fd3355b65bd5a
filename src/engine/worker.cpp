// The worker pool, the request state and the stop, quit and ponderhit handlers.
#include "engine/worker.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/output.h"
#include "engine/params.h"

// Keeps the workers with their pawn caches and the request state through which the command
// handlers steer a search. The handlers store a request in EngineSend under EngineMutex and
// broadcast EngineCond, while wait_search_end sleeps on the same condition until EngineMode is
// MODE_IDLE. The pool is rebuilt as a whole, so pointers to its workers do not outlive a call to
// wpool_init or wpool_quit.
worker_pool_t WPool;

pthread_mutex_t EngineMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t EngineCond = PTHREAD_COND_INITIALIZER;
int EngineMode = MODE_BUSY;
std::atomic<int> EngineSend{SEND_NONE};
std::atomic<int> EnginePonderhit{0};
bool EngineGoPending = false;
bool EngineSearchLimited = true;

pthread_attr_t WorkerSettings;

// False if either step fails; WorkerSettings is ready for use only after true.
bool worker_settings_init(void)
{
    return pthread_attr_init(&WorkerSettings) == 0 &&
           pthread_attr_setstacksize(&WorkerSettings, WORKER_STACK_SIZE) == 0;
}

// Frees the caches before the array that holds their pointers. The null pointer and zero size left
// behind make a second call harmless.
static void release_workers(void)
{
    for (int i = 0; i < WPool.size; ++i) free(WPool.workers[i].pawn_cache);
    delete[] WPool.workers;
    WPool.workers = nullptr;
    WPool.size = 0;
}

void wpool_init(int n)
{
    release_workers();

    WPool.workers = new (std::nothrow) worker_t[n];
    if (WPool.workers == nullptr) fatal_error("Unable to allocate worker pool");
    WPool.size = n;

    for (int i = 0; i < n; ++i) {
        worker_t *worker = &WPool.workers[i];
        worker->idx = i;
        worker->stack = nullptr;
        worker->nodes.store(0, std::memory_order_relaxed);
        worker->root_moves = nullptr;
        worker->root_count = 0;
        worker->pawn_cache = static_cast<pawn_entry_t *>(aligned_alloc(64, PAWN_CACHE_BYTES));
        if (worker->pawn_cache == nullptr) fatal_error("Unable to allocate pawn table");
    }
    wpool_reset();
    // The old array is gone, so Board must be pointed at the new first worker.
    Board.worker = &WPool.workers[0];
}

void wpool_reset(void)
{
    for (int i = 0; i < WPool.size; ++i) memset(WPool.workers[i].pawn_cache, 0, PAWN_CACHE_BYTES);
}

void wpool_quit(void) { release_workers(); }

// The counters are read one after another, so during a search the sum is not a snapshot of one
// instant.
uint64_t wpool_total_nodes(void)
{
    uint64_t total = 0;
    for (int i = 0; i < WPool.size; ++i) total += WPool.workers[i].nodes.load(std::memory_order_relaxed);
    return total;
}

// A search that only a stop can end: infinite, ponder still waiting for
// ponderhit, or one without any limit. Called with EngineMutex held.
static bool search_is_unbounded(void)
{
    // A pending go is judged by its own parameters, otherwise the stored flag decides.
    const bool limited = EngineGoPending ? params_have_limit(&SearchParams) : EngineSearchLimited;

    return !limited || SearchParams.infinite ||
           (SearchParams.ponder && !EnginePonderhit.load(std::memory_order_relaxed));
}

// Blocks until the engine is idle. A search that ends by itself is left to finish; an unbounded
// one is told to stop, unless a quit is already pending, which the stop must not overwrite.
void wait_search_end(void)
{
    pthread_mutex_lock(&EngineMutex);
    if (EngineMode != MODE_IDLE && search_is_unbounded() && EngineSend.load() != SEND_QUIT) {
        EngineSend.store(SEND_STOP);
        pthread_cond_broadcast(&EngineCond);
    }
    while (EngineMode != MODE_IDLE) pthread_cond_wait(&EngineCond, &EngineMutex);
    pthread_mutex_unlock(&EngineMutex);
}

void uci_stop(const char *)
{
    pthread_mutex_lock(&EngineMutex);
    EngineSend.store(SEND_STOP);
    pthread_cond_broadcast(&EngineCond);
    pthread_mutex_unlock(&EngineMutex);
}

void uci_quit(const char *)
{
    pthread_mutex_lock(&EngineMutex);
    EngineSend.store(SEND_QUIT);
    pthread_cond_broadcast(&EngineCond);
    pthread_mutex_unlock(&EngineMutex);
}

void uci_ponderhit(const char *) { EnginePonderhit.store(1, std::memory_order_relaxed); }
