// The engine thread, which runs every search off the input thread, and the
// commands' wait for it to be idle.
#pragma once

// Body of the engine thread: sleeps until go posts a request, copies Board and its
// history into the main worker, runs engine_go on it, and ends on quit.
void *engine_thread(void *);

// Returns once the engine is idle. A search that cannot end by itself (infinite,
// ponder before ponderhit, or no limit at all) is stopped first, since no stop
// would be read meanwhile.
void wait_search_end(void);
