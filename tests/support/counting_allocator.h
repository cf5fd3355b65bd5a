// SPDX-License-Identifier: GPL-3.0-or-later
// A counting allocator for the test programs that check that something
// allocates nothing: operator new in all its forms and, where the C library
// lets a program replace them (glibc, outside the sanitizers, which bring
// allocators of their own), the malloc family report each allocation to
// count_allocation, which the including program defines. Include it in one
// source file of a program only.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// Called before each allocation with its size, on the allocating thread.
void count_allocation(size_t size);

#if defined(__GLIBC__) && !defined(ZELVO_SANITIZED)
// glibc lets a program replace malloc and friends; its own allocator stays
// reachable under these names. (Sanitizers bring allocators of their own, so
// their builds count operator new alone.)
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *memory, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *memory);

void *malloc(size_t size)
{
    count_allocation(size);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    count_allocation(count * size);
    return __libc_calloc(count, size);
}

void *realloc(void *memory, size_t size)
{
    if (size != 0) count_allocation(size);
    return __libc_realloc(memory, size);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    count_allocation(size);
    return __libc_memalign(alignment, size);
}

void *memalign(size_t alignment, size_t size)
{
    count_allocation(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **memory, size_t alignment, size_t size)
{
    count_allocation(size);
    void *block = __libc_memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *memory = block;
    return 0;
}

void free(void *memory) { __libc_free(memory); }
}
#define ZELVO_COUNTS_MALLOC 1
static void *raw_malloc(size_t size) { return __libc_malloc(size); }
static void *raw_memalign(size_t alignment, size_t size) { return __libc_memalign(alignment, size); }
static void raw_free(void *memory) { __libc_free(memory); }
#else
static void *raw_malloc(size_t size) { return std::malloc(size); }
static void *raw_memalign(size_t alignment, size_t size)
{
    void *block = nullptr;
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}
static void raw_free(void *memory) { std::free(memory); }
#endif

// The replaced operators below hand out and take back blocks of the C
// library's allocator, so new paired with free is what they mean.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

static void *counted_new(size_t size)
{
    count_allocation(size);
    return raw_malloc(size == 0 ? 1 : size);
}

static void *counted_new_aligned(size_t size, std::align_val_t alignment)
{
    count_allocation(size);
    const size_t align = size_t(alignment) < sizeof(void *) ? sizeof(void *) : size_t(alignment);
    return raw_memalign(align, size == 0 ? 1 : size);
}

void *operator new(size_t size)
{
    void *block = counted_new(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void *operator new[](size_t size) { return operator new(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return counted_new(size); }
void *operator new[](size_t size, const std::nothrow_t &) noexcept { return counted_new(size); }
void *operator new(size_t size, std::align_val_t alignment)
{
    void *block = counted_new_aligned(size, alignment);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void *operator new[](size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void *operator new(size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return counted_new_aligned(size, alignment);
}
void *operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return counted_new_aligned(size, alignment);
}
void operator delete(void *memory) noexcept { raw_free(memory); }
void operator delete[](void *memory) noexcept { raw_free(memory); }
void operator delete(void *memory, size_t) noexcept { raw_free(memory); }
void operator delete[](void *memory, size_t) noexcept { raw_free(memory); }
void operator delete(void *memory, std::align_val_t) noexcept { raw_free(memory); }
void operator delete[](void *memory, std::align_val_t) noexcept { raw_free(memory); }
void operator delete(void *memory, size_t, std::align_val_t) noexcept { raw_free(memory); }
void operator delete[](void *memory, size_t, std::align_val_t) noexcept { raw_free(memory); }
void operator delete(void *memory, const std::nothrow_t &) noexcept { raw_free(memory); }
void operator delete[](void *memory, const std::nothrow_t &) noexcept { raw_free(memory); }
