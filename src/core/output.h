// Whole-line output to the GUI and the fatal error exit. Every answer is composed
// first and written with one call, then flushed, so lines of the search threads and
// of the input thread never interleave.
#pragma once

#include <cstddef>
#include <string_view>

// Formats the text (one or more whole lines, line feeds included) and writes it
// to standard output in one call, then flushes.
void out_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes ready-made text (whole lines) in one call, then flushes.
void out_write(std::string_view text);

// Prints "message: system error text" on standard error and exits with status 1.
[[noreturn]] void fatal_error(const char *message);
