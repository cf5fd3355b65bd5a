// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-line output to the GUI and the fatal error exit. Every answer is composed
// first and written with one call, then flushed, so lines of the search threads and
// of the input thread never interleave.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>

// Formats the text (one or more whole lines, line feeds included) and writes it
// to standard output in one call, then flushes.
void out_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes ready-made text (whole lines) in one call, then flushes.
void out_write(std::string_view text);

// Prints "message: system error text" for the error number (the message alone
// for 0, a failure of the program's own) on standard error and exits with
// status 1: the one way the program ends on a failure.
[[noreturn]] void fatal_error(const char *message, int error = errno);
