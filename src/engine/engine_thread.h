// SPDX-License-Identifier: GPL-3.0-or-later
// The engine thread, which runs every search off the command thread.
#pragma once

// Body of the engine thread: sleeps until go posts a request, copies Board and its
// history into the main worker, runs engine_go on it, and ends on quit.
void *engine_thread(void *);
