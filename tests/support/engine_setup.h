// SPDX-License-Identifier: GPL-3.0-or-later
// In-process start-up for unit and thread tests: the tables, the table and pool,
// the options and the start position, with or without the engine thread.
#pragma once

#include <cstddef>
#include <string>

// Builds everything the program builds before reading commands, except the engine
// thread; the engine reads as idle. Runs once per test program.
void engine_setup(void);

// Starts the engine thread (after engine_setup) and waits until it is idle.
void engine_thread_start(void);

// Sends quit and waits until the engine thread has ended.
void engine_thread_quit(void);

// Whether every byte of the block is zero (an empty table, a cleared cache).
inline bool all_zero_bytes(const void *memory, size_t bytes)
{
    const unsigned char *p = static_cast<const unsigned char *>(memory);
    for (size_t i = 0; i < bytes; ++i)
        if (p[i] != 0) return false;
    return true;
}

// The number of lines of captured output that start with prefix.
inline int count_lines(const std::string &text, const std::string &prefix)
{
    int count = 0;
    for (size_t at = 0; (at = text.find(prefix, at)) != std::string::npos; at += prefix.size())
        count += at == 0 || text[at - 1] == '\n';
    return count;
}
