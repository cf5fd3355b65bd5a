// Linux and Windows forms of the calls behind core/platform.h.
#include "core/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <malloc.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif
#endif

#ifdef _WIN32

void *platform_aligned_alloc(size_t alignment, size_t bytes)
{
    void *memory = _aligned_malloc(bytes, alignment);
    if (memory == nullptr) errno = ENOMEM;
    return memory;
}

void platform_aligned_free(void *memory) { _aligned_free(memory); }

// Committed pages come zeroed and aligned to 64 KiB. Large pages would need a
// privilege that ordinary accounts lack, so the table uses normal ones.
void *platform_large_alloc(size_t bytes)
{
    void *memory = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr) errno = ENOMEM;
    return memory;
}

void platform_large_free(void *memory)
{
    if (memory != nullptr) VirtualFree(memory, 0, MEM_RELEASE);
}

// The C runtime has no getline. Command lines are short and come slowly, so a
// character at a time is fast enough; it also keeps a stray NUL inside the line.
ssize_t platform_read_line(char **line, size_t *capacity, FILE *stream)
{
    size_t length = 0;
    int c;
    while ((c = fgetc(stream)) != EOF) {
        if (length + 2 > *capacity) {
            const size_t grown = std::max<size_t>(128, *capacity * 2);
            char *bigger = static_cast<char *>(realloc(*line, grown));
            if (bigger == nullptr) {
                errno = ENOMEM;
                return -1;
            }
            *line = bigger;
            *capacity = grown;
        }
        (*line)[length++] = char(c);
        if (c == '\n') break;
    }
    if (length == 0) return -1;
    (*line)[length] = '\0';
    return ssize_t(length);
}

void platform_write_flush(FILE *stream, std::string_view text)
{
    _lock_file(stream);
    fwrite(text.data(), 1, text.size(), stream);
    fflush(stream);
    _unlock_file(stream);
}

void platform_lower_thread_priority(void)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

#else

void *platform_aligned_alloc(size_t alignment, size_t bytes)
{
    // aligned_alloc wants a whole number of alignments.
    return aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

void platform_aligned_free(void *memory) { free(memory); }

void *platform_large_alloc(size_t bytes)
{
    // Whole 2 MiB pages that the kernel may back with huge pages: every probe
    // lands on a random cache line, and 4 KiB pages would add a TLB miss to most.
    const size_t huge = 2 << 20;
    const size_t rounded = (bytes + huge - 1) / huge * huge;
    void *memory = aligned_alloc(huge, rounded);
#ifdef MADV_HUGEPAGE
    if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

void platform_large_free(void *memory) { free(memory); }

ssize_t platform_read_line(char **line, size_t *capacity, FILE *stream)
{
    return getline(line, capacity, stream);
}

void platform_write_flush(FILE *stream, std::string_view text)
{
    flockfile(stream);
    fwrite_unlocked(text.data(), 1, text.size(), stream);
    fflush_unlocked(stream);
    funlockfile(stream);
}

void platform_lower_thread_priority(void)
{
    // Linux gives each thread its own nice value; elsewhere it belongs to the
    // whole process, and lowering it would slow the main thread as well.
#ifdef __linux__
    const id_t thread = id_t(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(nice + 5, 19));
#endif
}

#endif
