// SPDX-License-Identifier: GPL-3.0-or-later
// The threads of the worker pool: one helper thread for every worker but the
// first, parked between searches.
#pragma once

// Rebuilds the pool with n workers and zeroed pawn caches, and starts a thread
// for every worker but the first. The helper threads live until the pool is
// rebuilt or released, parked between searches. When memory or threads run
// short for all n, the pool keeps the workers it could make (at least one) and
// returns their number.
int wpool_init(int n);
void wpool_quit(void);

// Sends every helper to search Board with the current limits (the main worker
// calls it once the search is set up), and waits until all of them are back
// from their search.
void wpool_start_helpers(void);
void wpool_wait_helpers(void);
