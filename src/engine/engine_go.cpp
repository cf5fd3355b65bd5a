// The search driver: serves one go request on a worker's board. Step 1 is the
// perft report, step 2 the answer when there is no root move, step 12 the release
// of the worker's state copy; the search itself sits between them.
#include <ctime>

#include "core/output.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/worker.h"

// Waits until a search that may not answer by itself is allowed to: stop or quit,
// or ponderhit for a ponder search.
static void wait_for_release(void)
{
    if (!SearchParams.infinite && !SearchParams.ponder) return;
    const timespec pause = {0, 1000000};
    for (;;) {
        int send = EngineSend.load(std::memory_order_relaxed);
        if (send == SEND_STOP || send == SEND_QUIT) return;
        if (SearchParams.ponder && EnginePonderhit.load(std::memory_order_relaxed)) return;
        nanosleep(&pause, nullptr);
    }
}

// Checkmate, stalemate, or no legal move among searchmoves. The info line goes out
// at once; bestmove waits while the GUI still expects the search to run.
static void report_no_legal_move(const board_t *board)
{
    out_printf("info depth 0 score %s 0\n", board->stack->checkers ? "mate" : "cp");
    wait_for_release();
    out_write("bestmove 0000\n");
}

void engine_go(board_t *board)
{
    worker_t *worker = board->worker;

    // 2. The root moves.
    const int n = searchmoves_count();
    worker->root_count = uint64_t(n);
    if (n == 0) {
        report_no_legal_move(board);
        goto release;
    }

    // Until the search exists a plain go answers with no move.
    wait_for_release();
    out_write("bestmove 0000\n");

release:
    // 12. The worker's private copy of the history.
    free_boardstack(worker->stack);
    worker->stack = nullptr;
}
