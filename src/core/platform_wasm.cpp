// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly forms of the calls behind core/platform.h that differ from
// Linux: the table's memory, and standard input, which the host (Node or the
// page's Web Worker) hands over in chunks through zelvo_input. Only the
// Emscripten build compiles anything here.
#ifdef __EMSCRIPTEN__

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <pthread.h>

#include "core/platform.h"

// Emscripten's mmap keeps a block of the heap per mapping and cannot give back
// part of one, so the table is a plain zeroed block; memory refused by the host
// (the module's memory cannot grow further) gives null, never an abort.
void *platform_large_alloc(uint64_t bytes)
{
    if (bytes > SIZE_MAX) {
        errno = ENOMEM;
        return nullptr;
    }
    return platform_zeroed_alloc(64, size_t(bytes));
}

void platform_large_free(void *memory, uint64_t) { platform_zeroed_free(memory); }

// ---------------------------------------------------------------- standard input
// The host runs on the program's main JavaScript thread, which must never wait:
// it appends what it reads, and the engine's reader thread takes whole lines.
// Without threads the reader is on that same thread, and waits by giving the
// thread back to the host until it hands over more (Asyncify unwinds the stack
// and winds it up again).

namespace {

#ifdef ZELVO_SINGLE_THREAD
// The host's side is in wasm/pre.js: Module.zelvoWait resolves when the next
// input comes, Module.zelvoYield after the host's waiting events, or after a
// timer of that many milliseconds.
// clang-format off
EM_ASYNC_JS(void, host_input, (), {
    await new Promise((resolve) => Module['zelvoWait'](resolve));
});
EM_ASYNC_JS(void, host_turn, (int milliseconds), {
    await new Promise((resolve) => Module['zelvoYield'](resolve, milliseconds));
});
// clang-format on
#endif

pthread_mutex_t InputMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t InputCond = PTHREAD_COND_INITIALIZER;
// Guarded by InputMutex: the bytes not yet read, whether the input has ended,
// and whether a chunk was lost for want of memory.
char *Pending = nullptr;
size_t PendingSize = 0;
size_t PendingCapacity = 0;
bool InputEnded = false;
bool InputLost = false;

bool reserve(char **buffer, size_t *capacity, size_t needed)
{
    if (needed <= *capacity) return true;
    size_t grown = *capacity < 128 ? 128 : *capacity;
    while (grown < needed) grown = grown > SIZE_MAX / 2 ? needed : grown * 2;
    char *bigger = static_cast<char *>(realloc(*buffer, grown));
    if (bigger == nullptr) return false;
    *buffer = bigger;
    *capacity = grown;
    return true;
}

} // namespace

// Called by the host with the next bytes of input (null: it could not get the
// memory to pass them), and once at its end.
extern "C" EMSCRIPTEN_KEEPALIVE void zelvo_input(const char *bytes, size_t length)
{
    pthread_mutex_lock(&InputMutex);
    if (bytes == nullptr || !reserve(&Pending, &PendingCapacity, PendingSize + length))
        InputLost = true;
    else {
        memcpy(Pending + PendingSize, bytes, length);
        PendingSize += length;
    }
    pthread_cond_signal(&InputCond);
    pthread_mutex_unlock(&InputMutex);
}

extern "C" EMSCRIPTEN_KEEPALIVE void zelvo_input_end(void)
{
    pthread_mutex_lock(&InputMutex);
    InputEnded = true;
    pthread_cond_signal(&InputCond);
    pthread_mutex_unlock(&InputMutex);
}

// As getline: up to and including the next line feed, or what is left at the
// end of input.
ssize_t platform_read_line(char **line, size_t *capacity, FILE *)
{
    pthread_mutex_lock(&InputMutex);
    const char *newline;
    for (;;) {
        newline = PendingSize > 0 ? static_cast<const char *>(memchr(Pending, '\n', PendingSize)) : nullptr;
        if (newline != nullptr || InputEnded || InputLost) break;
#ifdef ZELVO_SINGLE_THREAD
        host_input();
#else
        pthread_cond_wait(&InputCond, &InputMutex);
#endif
    }

    ssize_t length = -1;
    if (InputLost)
        errno = ENOMEM;
    else if (newline != nullptr || PendingSize > 0) {
        const size_t taken = newline != nullptr ? size_t(newline - Pending) + 1 : PendingSize;
        if (!reserve(line, capacity, taken + 1))
            errno = ENOMEM;
        else {
            memcpy(*line, Pending, taken);
            (*line)[taken] = '\0';
            PendingSize -= taken;
            memmove(Pending, Pending + taken, PendingSize);
            length = ssize_t(taken);
        }
    }
    pthread_mutex_unlock(&InputMutex);
    return length;
}

#ifdef ZELVO_SINGLE_THREAD
// ---------------------------------------------------------------- the host's turns
// A turn of the host every few milliseconds of a search keeps stop and isready
// prompt; each costs the unwinding and winding up of the search's stack and
// one turn of the host's event loop.
namespace {

constexpr double HostTurnInterval = 10;
double LastHostTurn = 0;
void (*InputListener)(void) = nullptr;

void host_turn_then_listen(int milliseconds)
{
    host_turn(milliseconds);
    LastHostTurn = emscripten_get_now();
    if (InputListener != nullptr && platform_input_waiting()) InputListener();
}

} // namespace

void platform_let_host_run(void)
{
    if (emscripten_get_now() - LastHostTurn >= HostTurnInterval) host_turn_then_listen(0);
}

void platform_pause(void) { host_turn_then_listen(1); }

void platform_set_input_listener(void (*listener)(void)) { InputListener = listener; }

bool platform_input_waiting(void)
{
    return InputEnded || InputLost || (PendingSize > 0 && memchr(Pending, '\n', PendingSize) != nullptr);
}
#endif

#endif
