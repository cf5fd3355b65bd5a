// SPDX-License-Identifier: GPL-3.0-or-later
// The engine thread, which runs every search off the command thread.
#pragma once

// Body of the engine thread: sleeps until go posts a request, copies Board and its
// history into the main worker, runs engine_go on it, and ends on quit.
void *engine_thread(void *);

#ifdef ZELVO_SINGLE_THREAD
// Without threads: runs the posted go, if any, on the caller's thread, and
// returns with the engine idle and the answer out.
void engine_serve_posted(void);
#endif
