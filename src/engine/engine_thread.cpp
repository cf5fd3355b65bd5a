// The engine thread: takes each posted go, hands a private copy of the position
// and its history to the main worker, and reports idle when the answer is out;
// and the wait of the commands for it to be idle.
#include "engine/engine_thread.h"
#include "engine/iterative_deepening.h"

#include "search/params.h"
#include "search/worker.h"

void *engine_thread(void *)
{
    pthread_mutex_lock(&EngineMutex);
    for (;;) {
        EngineMode = MODE_IDLE;
        pthread_cond_broadcast(&EngineCond);

        while (!EngineGoPending) {
            if (EngineSend.load() == SEND_QUIT) {
                pthread_mutex_unlock(&EngineMutex);
                return nullptr;
            }
            pthread_cond_wait(&EngineCond, &EngineMutex);
        }

        // A stop or quit that came after the go is kept: the search then starts
        // and ends at once, so the go is still answered.
        EngineGoPending = false;
        EngineSearchLimited = params_have_limit(&SearchParams);
        if (EngineSend.load() == SEND_GO) EngineSend.store(SEND_NONE);

        worker_t *worker = &WPool.workers[0];
        worker_copy_position(worker, &Board);

        pthread_mutex_unlock(&EngineMutex);
        engine_go(&worker->board);
        pthread_mutex_lock(&EngineMutex);
    }
}

// A search that only a stop can end: infinite, ponder still waiting for
// ponderhit, or one without any limit. Called with EngineMutex held.
static bool search_is_unbounded(void)
{
    const bool limited = EngineGoPending ? params_have_limit(&SearchParams) : EngineSearchLimited;

    return !limited || SearchParams.infinite ||
           (SearchParams.ponder && !EnginePonderhit.load(std::memory_order_relaxed));
}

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
