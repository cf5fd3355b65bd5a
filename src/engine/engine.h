// The engine thread, which runs every search off the input thread, and the search
// driver it calls.
#pragma once

#include "core/board.h"

// Body of the engine thread: sleeps until go posts a request, copies Board and its
// history into the main worker, runs engine_go on it, and ends on quit.
void *engine_thread(void *);

// Returns once the engine is idle. A search that cannot end by itself (infinite,
// ponder before ponderhit, or no limit at all) is stopped first, since no stop
// would be read meanwhile.
void wait_search_end(void);

// Serves one request on the board of a worker (worker 0 is the main worker):
// a perft report, the no-legal-move answer, or a search ending with bestmove.
void engine_go(board_t *board);

// "cp N" or "mate N" (moves, negative when being mated) in a static buffer.
const char *score_to_str(score_t score);
