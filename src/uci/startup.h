// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown: the constant tables in their fixed order, then the
// structures sized by the options' defaults, the engine thread and the options.
#pragma once

// Attack tables, piece-square scores, keys and cuckoo tables, the KPK bitbase
// and the endgame table: each is built from the ones before it. Read-only
// afterwards, by every thread.
void init_tables(void);

// Everything before the first command: the constant tables, the transposition
// table and the pool at the sizes the options start with, the reduction
// tables, the engine thread (once idle), the options and the start position.
// A failure here ends the program with a message.
void engine_startup(void);

// After the last command: waits for a running search, ends the engine thread
// and releases the options and the pool.
void engine_shutdown(void);
