// SPDX-License-Identifier: GPL-3.0-or-later
// The request state: what the command side asks of the engine (a go, stop,
// ponderhit, quit) and whether the engine is idle, shared by the command
// thread, the engine thread and the searching threads. One mutex and one
// condition variable guard it; the searching threads poll one atomic word.
#pragma once

#include <atomic>
#include <string>

// SEND_PONDER_DONE: a limit reached while pondering. The workers end as on a
// stop, but the answer waits for ponderhit or stop, as the GUI expects none before.
enum : int { SEND_NONE = 0, SEND_GO = 1, SEND_STOP = 2, SEND_QUIT = 3, SEND_PONDER_DONE = 4 };

// Written under the request's mutex, read without it: the word every node polls.
extern std::atomic<int> EngineSend;
// Set by ponderhit without the mutex; read by the main worker's clock.
extern std::atomic<int> EnginePonderhit;

// A stop or quit request, or a limit reached while pondering: every node
// returns at once, its result unused.
inline bool search_must_stop()
{
    const int send = EngineSend.load(std::memory_order_relaxed);
    return send == SEND_STOP || send == SEND_QUIT || send == SEND_PONDER_DONE;
}

inline bool ponderhit_received() { return EnginePonderhit.load(std::memory_order_relaxed) != 0; }

// ---------------------------------------------------------------- the command side
// Posts a go for the limits and root moves in SearchParams and SearchMoves,
// filled while the engine was idle. A refusal (why there is no position to
// search) is answered instead of a move.
void request_go(const std::string &refusal);
void request_stop(void);
void request_quit(void);
void request_ponderhit(void);

// Returns once the engine is idle. A search that cannot end by itself
// (infinite, ponder before ponderhit, or no limit at all) is stopped first,
// since no stop would be read meanwhile.
void wait_search_end(void);

// Whether the engine is idle with nothing posted.
bool request_idle(void);

// A fresh state with nothing posted: idle, or busy until an engine thread
// that is about to start takes over (as at start-up).
void request_reset(bool idle);

// ---------------------------------------------------------------- the engine thread
// Reports the last request answered (the engine idle), then waits for the
// next go: true when one is taken, false on quit. A stop or quit that came
// after the go is kept: the search then starts and ends at once, so the go
// is still answered.
bool request_next_go(void);

#ifdef ZELVO_SINGLE_THREAD
// Without threads there is no engine thread: the command side serves each go
// itself. Takes the posted go (true), or reports the engine idle (false).
bool request_take_go(void);
// A command waits during a search: one that cannot end by itself is stopped,
// as waiting for the engine does with threads.
void request_stop_unbounded(void);
#endif

// Why the go being served has no position to search, or empty.
const std::string &request_refusal(void);

// ---------------------------------------------------------------- the searching threads
// Asks every worker to end its search (a pending quit stays a quit).
void request_stop_search(void);

// A limit is reached: the workers end their search, and before ponderhit a
// ponder search keeps its answer until ponderhit or stop.
void request_limit_reached(bool pondering);

// Whether a search that may not answer by itself may answer now: after stop
// or quit, and for a ponder search after ponderhit.
bool request_released(bool ponder);
