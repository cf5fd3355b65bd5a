// SPDX-License-Identifier: GPL-3.0-or-later
// Linux and Windows forms of the calls behind core/platform.h; the WebAssembly
// program takes these but for its own memory and input (core/platform_wasm.cpp).
#include "core/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif
#endif

// calloc knows when its memory is fresh from the system and then leaves it
// as it comes (glibc does so for big blocks), so only the alignment is added
// here: the block starts a little into the zeroed allocation, with the start
// of the allocation stored just before it.
void *platform_zeroed_alloc(size_t alignment, size_t bytes)
{
    if (alignment < alignof(void *)) alignment = alignof(void *);
    const size_t header = alignment + sizeof(void *);
    if (bytes > SIZE_MAX - header) {
        errno = ENOMEM;
        return nullptr;
    }
    char *raw = static_cast<char *>(calloc(1, bytes + header));
    if (raw == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    const uintptr_t start = (uintptr_t(raw) + sizeof(void *) + alignment - 1) & ~uintptr_t(alignment - 1);
    void **block = reinterpret_cast<void **>(start);
    block[-1] = raw;
    return block;
}

void platform_zeroed_free(void *memory)
{
    if (memory != nullptr) free(static_cast<void **>(memory)[-1]);
}

void platform_zero_uncached(void *memory, size_t bytes)
{
#if defined(__x86_64__) || defined(_M_X64)
    // From about this size on, memset streams by itself and is as fast.
    constexpr size_t StreamLimit = size_t(128) << 20;
    if (bytes >= StreamLimit) {
        memset(memory, 0, bytes);
        return;
    }
    char *p = static_cast<char *>(memory);
    char *const end = p + bytes;
    // Whole 64-byte lines are streamed; the ragged ends, if any, are set as usual.
    char *const first =
        reinterpret_cast<char *>(std::min(uintptr_t(end), (uintptr_t(p) + 63) & ~uintptr_t(63)));
    char *const last = reinterpret_cast<char *>(std::max(uintptr_t(first), uintptr_t(end) & ~uintptr_t(63)));
    const __m128i zero = _mm_setzero_si128();

    memset(p, 0, size_t(first - p));
    for (p = first; p < last; p += 64) {
        _mm_stream_si128(reinterpret_cast<__m128i *>(p), zero);
        _mm_stream_si128(reinterpret_cast<__m128i *>(p + 16), zero);
        _mm_stream_si128(reinterpret_cast<__m128i *>(p + 32), zero);
        _mm_stream_si128(reinterpret_cast<__m128i *>(p + 48), zero);
    }
    memset(last, 0, size_t(end - last));
    // The streamed stores are weakly ordered: they must be done before anyone else reads the block.
    _mm_sfence();
#else
    memset(memory, 0, bytes);
#endif
}

#ifdef _WIN32

// Committed pages come zeroed and aligned to 64 KiB. Large pages would need a
// privilege that ordinary accounts lack, so the table uses normal ones.
void *platform_large_alloc(uint64_t bytes)
{
    void *memory = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr) errno = ENOMEM;
    return memory;
}

void platform_large_free(void *memory, uint64_t)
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

bool platform_map_file(const char *path, mapped_file_t *file)
{
    *file = mapped_file_t{};
    HANDLE fd = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (fd == INVALID_HANDLE_VALUE) return false;

    LARGE_INTEGER size;
    HANDLE mapping = nullptr;
    if (GetFileSizeEx(fd, &size) && size.QuadPart > 0 && uint64_t(size.QuadPart) <= SIZE_MAX)
        mapping = CreateFileMappingA(fd, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // The mapping keeps the file open by itself.
    CloseHandle(fd);
    if (mapping == nullptr) return false;

    const void *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        CloseHandle(mapping);
        return false;
    }
    *file = mapped_file_t{static_cast<const uint8_t *>(view), size_t(size.QuadPart), mapping};
    return true;
}

void platform_unmap_file(mapped_file_t *file)
{
    if (file->data == nullptr) return;
    UnmapViewOfFile(file->data);
    CloseHandle(static_cast<HANDLE>(file->handle));
    *file = mapped_file_t{};
}

void platform_lower_thread_priority(void)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

#else

#ifndef __EMSCRIPTEN__
// Whole 2 MiB pages that the kernel may back with huge pages: every probe
// lands on a random cache line, and 4 KiB pages would add a TLB miss to most.
static constexpr size_t HugePage = 2 << 20;

static size_t huge_pages_for(size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }

void *platform_large_alloc(uint64_t bytes)
{
    const size_t rounded = huge_pages_for(bytes);
    if (rounded < bytes || rounded > SIZE_MAX - HugePage) {
        errno = ENOMEM;
        return nullptr;
    }

    // Mapped one huge page longer than needed, then cut to an aligned start.
    void *mapped =
        mmap(nullptr, rounded + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        errno = ENOMEM;
        return nullptr;
    }
    char *const raw = static_cast<char *>(mapped);
    const size_t head = (HugePage - uintptr_t(raw) % HugePage) % HugePage;
    char *const start = raw + head;
    if (head != 0) munmap(raw, head);
    munmap(start + rounded, HugePage - head);
#ifdef MADV_HUGEPAGE
    madvise(start, rounded, MADV_HUGEPAGE);
#endif
    return start;
}

void platform_large_free(void *memory, uint64_t bytes)
{
    if (memory != nullptr) munmap(memory, huge_pages_for(bytes));
}

ssize_t platform_read_line(char **line, size_t *capacity, FILE *stream)
{
    return getline(line, capacity, stream);
}
#endif

void platform_write_flush(FILE *stream, std::string_view text)
{
    flockfile(stream);
    fwrite_unlocked(text.data(), 1, text.size(), stream);
    fflush_unlocked(stream);
    funlockfile(stream);
}

bool platform_map_file(const char *path, mapped_file_t *file)
{
    *file = mapped_file_t{};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd == -1) return false;

    struct stat status;
    void *view = MAP_FAILED;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        uint64_t(status.st_size) <= SIZE_MAX)
        view = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_SHARED, fd, 0);
    // The mapping keeps the file open by itself.
    close(fd);
    if (view == MAP_FAILED) return false;

#ifdef MADV_RANDOM
    // Probes land anywhere in the file: reading ahead would only load pages nobody asked for.
    madvise(view, size_t(status.st_size), MADV_RANDOM);
#endif
    *file = mapped_file_t{static_cast<const uint8_t *>(view), size_t(status.st_size), nullptr};
    return true;
}

void platform_unmap_file(mapped_file_t *file)
{
    if (file->data == nullptr) return;
    munmap(const_cast<uint8_t *>(file->data), file->size);
    *file = mapped_file_t{};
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
