// In-process start-up for unit and thread tests: the tables, the table and pool,
// the options and the start position, with or without the engine thread.
#pragma once

// Builds everything the program builds before reading commands, except the engine
// thread; the engine reads as idle. Runs once per test program.
void engine_setup(void);

// Starts the engine thread (after engine_setup) and waits until it is idle.
void engine_thread_start(void);

// Sends quit and waits until the engine thread has ended.
void engine_thread_quit(void);
