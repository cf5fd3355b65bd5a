// The engine thread: takes each posted go, hands a private copy of the position
// and its history to the main worker, and reports idle when the answer is out.
#include "engine/engine.h"

#include "engine/params.h"
#include "engine/worker.h"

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
        worker->board = Board;
        worker->stack = dup_boardstack(Board.stack);
        worker->board.stack = worker->stack;
        worker_attach_board(worker);

        pthread_mutex_unlock(&EngineMutex);
        engine_go(&worker->board);
        pthread_mutex_lock(&EngineMutex);
    }
}
