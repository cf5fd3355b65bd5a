// SPDX-License-Identifier: GPL-3.0-or-later
// The engine thread: takes each posted go, hands a private copy of the position
// and its history to the main worker, and reports idle when the answer is out.
#include "engine/engine_thread.h"
#include "engine/iterative_deepening.h"

#include "search/request.h"
#include "search/worker.h"

void *engine_thread(void *)
{
    // Board does not change while a search runs: every command that sets it
    // waits for the engine to be idle, and it is busy from the go on.
    while (request_next_go()) {
        worker_t *worker = &WPool.workers[0];
        worker_copy_position(worker, &Board);
        engine_go(worker);
    }
    return nullptr;
}

#ifdef ZELVO_SINGLE_THREAD
void engine_serve_posted(void)
{
    while (request_take_go()) {
        worker_t *worker = &WPool.workers[0];
        worker_copy_position(worker, &Board);
        engine_go(worker);
    }
}
#endif
