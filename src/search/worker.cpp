// SPDX-License-Identifier: GPL-3.0-or-later
// The worker pool and the searching threads' attributes.
#include "search/worker.h"

#include <cstring>

#include "core/platform.h"

// Defines the shared pool and thread attributes, and walks the pool's first `size` workers to wipe
// pawn caches or sum counters. Being static, the pool starts zeroed, so until it is filled the
// loops do nothing and the totals are 0.
worker_pool_t WPool;

pthread_attr_t WorkerSettings;

bool worker_settings_init(void)
{
    // The order matters: the stack size may only be set on initialised attributes, and && skips it
    // when the init fails.
    return pthread_attr_init(&WorkerSettings) == 0 &&
           pthread_attr_setstacksize(&WorkerSettings, WorkerStackSize) == 0;
}

void worker_clear_histories(worker_t *worker)
{
    // sizeof gives the whole table only while these members are arrays; for a pointer it would
    // cover just the pointer.
    memset(worker->butterfly_history, 0, sizeof worker->butterfly_history);
    memset(worker->continuation_history, 0, sizeof worker->continuation_history);
    memset(worker->counter_moves, 0, sizeof worker->counter_moves);
    memset(worker->capture_history, 0, sizeof worker->capture_history);
}

// The histories are not cleared here: every search clears its own before use.
void wpool_reset(void)
{
    for (int i = 0; i < WPool.size; ++i) platform_zero_uncached(WPool.workers[i].pawn_cache, PawnCacheBytes);
}

uint64_t wpool_total_nodes(void)
{
    uint64_t total = 0;
    // Counters are read one after another while their owners may still add, so the sum need not
    // match any single moment.
    for (int i = 0; i < WPool.size; ++i) total += WPool.workers[i].nodes.load(std::memory_order_relaxed);
    return total;
}

uint64_t wpool_total_tbhits(void)
{
    uint64_t total = 0;
    for (int i = 0; i < WPool.size; ++i) total += WPool.workers[i].tbhits.load(std::memory_order_relaxed);
    return total;
}
