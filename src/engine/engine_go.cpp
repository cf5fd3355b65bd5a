// The search driver: serves one go request on a worker's board. Step 1 is the
// perft report, step 2 the answer when there is no root move, step 12 the release
// of the worker's state copy; the search itself sits between them.
#include <ctime>

#include "core/notation.h"
#include "core/output.h"
#include "core/perft.h"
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

// 3-11. The search of the root moves, ending with bestmove on the main worker.
// Until the search exists a plain go answers at once with the first root move
// (after stop or ponderhit when infinite or pondering).
static void search_root(board_t *board)
{
    wait_for_release();
    out_printf("bestmove %s\n", move_to_str(SearchMoves.moves[0].move, board->chess960));
}

void engine_go(board_t *board)
{
    worker_t *worker = board->worker;

    // 1. go perft N counts instead of searching; a stop does not cut it short.
    if (SearchParams.perft)
        perft_report(board, SearchParams.perft);

    // 2. No root move: checkmate, stalemate, or none legal among searchmoves.
    else if ((worker->root_count = uint64_t(searchmoves_count())) == 0)
        report_no_legal_move(board);

    else
        search_root(board);

    // 12. The worker's private copy of the history.
    free_boardstack(worker->stack);
    worker->stack = nullptr;
}
