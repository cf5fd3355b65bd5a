// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-line output to the GUI and the fatal error exit.
#include "core/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/platform.h"

void out_write(std::string_view text)
{
    // The stream lock keeps the write and the flush together against every other
    // stdio user of the process.
    platform_write_flush(stdout, text);
}

void out_printf(const char *format, ...)
{
    // Most answers fit the stack buffer; a long principal variation takes the slow path.
    char buffer[4096];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length < 0) return;
    if (size_t(length) < sizeof(buffer)) {
        out_write(std::string_view(buffer, size_t(length)));
        return;
    }
    std::string text(size_t(length) + 1, '\0');
    va_start(args, format);
    vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.pop_back();
    out_write(text);
}

void fatal_error(const char *message, int error)
{
    if (error == 0) {
        fputs(message, stderr);
        fputc('\n', stderr);
        exit(EXIT_FAILURE);
    }
    errno = error;
    perror(message);
    exit(EXIT_FAILURE);
}
