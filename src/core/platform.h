// SPDX-License-Identifier: GPL-3.0-or-later
// The few calls that differ between Linux, Windows and WebAssembly: aligned
// and large allocations, read-only file mappings, line input, locked whole
// writes and the helper thread priority. Everything else the engine needs is
// standard C++ or POSIX threads, which MinGW-w64 and Emscripten provide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <sys/types.h>

// Zero-filled memory aligned to alignment (a power of two), which callers may
// use as it comes instead of clearing it; null (errno ENOMEM) when it cannot be
// had. Big blocks come fresh from the system, whose pages are zero and cost
// nothing until first touched. Give it back with platform_zeroed_free.
void *platform_zeroed_alloc(size_t alignment, size_t bytes);
void platform_zeroed_free(void *memory);

// A big table read at random places (the transposition table), zero-filled
// and page-aligned, straight from the system: on Linux in whole 2 MiB pages
// marked for huge pages. Null (errno ENOMEM) when it cannot be had, also for a
// size beyond the address space (WebAssembly has 32-bit addresses). Give it
// back with platform_large_free and the same size.
void *platform_large_alloc(uint64_t bytes);
void platform_large_free(void *memory, uint64_t bytes);

// Zero-fills a block that is about to be reused rather than read: on x86-64,
// below 128 MiB, with stores that bypass the caches, which need not read each
// line first and leave the caches to the search that follows; memset
// elsewhere and beyond (where memset streams by itself).
void platform_zero_uncached(void *memory, size_t bytes);

// A whole file mapped read-only, shared with every other reader of it; the
// pages load as they are read. handle is what the system needs to unmap it.
struct mapped_file_t {
    const uint8_t *data;
    size_t size;
    void *handle;
};

// Maps the file at path; false, with file cleared, when it cannot be opened or
// mapped or is empty. Allocates nothing on the heap.
bool platform_map_file(const char *path, mapped_file_t *file);

// Unmaps a file mapped by platform_map_file and clears it; a cleared one is left alone.
void platform_unmap_file(mapped_file_t *file);

// getline: the next line of stream, line feed included, into a buffer that
// grows as needed; its length, or -1 at the end of input or on an error (errno
// ENOMEM when the buffer could not grow). The WebAssembly program reads only
// standard input, which its host hands over (core/platform_wasm.cpp).
ssize_t platform_read_line(char **line, size_t *capacity, FILE *stream);

// Writes the text and flushes the stream while holding the stream's lock, so
// that no other writer of the process cuts into it.
void platform_write_flush(FILE *stream, std::string_view text);

// Lowers the calling thread's priority a little below the rest of the process.
void platform_lower_thread_priority(void);

// ---------------------------------------------------------------- a program without threads
// The WebAssembly program for pages without SharedArrayBuffer (built with
// ZELVO_SINGLE_THREAD) has one thread, which reads the input and runs every
// search; its host can hand over input only when that thread lets it run.
#ifdef ZELVO_SINGLE_THREAD
// Called at every time check of a search: every few milliseconds it lets the
// host run for a moment, then gives the input that came to the listener.
void platform_let_host_run(void);
// Waits about a millisecond, the host running meanwhile; the input that came
// goes to the listener.
void platform_pause(void);
// The function that takes the input that comes during a search.
void platform_set_input_listener(void (*listener)(void));
// Whether a whole line or the end of input is waiting, so that
// platform_read_line returns without waiting.
bool platform_input_waiting(void);
#else
// With threads the host runs beside the engine.
inline void platform_let_host_run(void) {}
#endif
