// SPDX-License-Identifier: GPL-3.0-or-later
// The search driver of one worker: root moves, iterative deepening with
// aspiration windows and MultiPV, the info lines, bestmove and ponder.
#pragma once

struct worker_t;

// Serves one request on the board of a worker (worker 0 is the main worker):
// a perft report, the no-legal-move answer, or a search ending with bestmove.
void engine_go(worker_t *worker);
