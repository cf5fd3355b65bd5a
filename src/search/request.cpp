// SPDX-License-Identifier: GPL-3.0-or-later
// The request state and its operations, the only code that locks it.
#include "search/request.h"

#include <pthread.h>

#include "search/params.h"

std::atomic<int> EngineSend{SEND_NONE};
std::atomic<int> EnginePonderhit{0};

namespace {

enum : int { MODE_IDLE = 0, MODE_BUSY = 1 };

pthread_mutex_t EngineMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t EngineCond = PTHREAD_COND_INITIALIZER;
// Guarded by EngineMutex; busy until the engine thread first reports idle.
int EngineMode = MODE_BUSY;
// A go posted and not yet taken by the engine thread, kept apart from EngineSend
// so that a stop or quit arriving in between cannot swallow it.
bool EngineGoPending = false;
// Whether the search the engine thread took ends by itself (params_have_limit),
// recorded when it takes the request, since the search rewrites some limits.
bool EngineSearchLimited = true;
// Why the posted go has no position to search, or empty. Written while idle.
std::string EngineRefusal;

// Sends to the workers, under EngineMutex. A quit already posted is never
// turned back into something else.
void send(int request)
{
    if (EngineSend.load(std::memory_order_relaxed) != SEND_QUIT)
        EngineSend.store(request, std::memory_order_relaxed);
}

// A search that only a stop can end: infinite, ponder still waiting for
// ponderhit, or one without any limit. Called with EngineMutex held.
bool search_is_unbounded(void)
{
    const bool limited = EngineGoPending ? params_have_limit(&SearchParams) : EngineSearchLimited;

    return !limited || SearchParams.infinite || (SearchParams.ponder && !ponderhit_received());
}

} // namespace

void request_go(const std::string &refusal)
{
    pthread_mutex_lock(&EngineMutex);
    EngineSend.store(SEND_GO);
    EnginePonderhit.store(0);
    EngineRefusal = refusal;
    EngineGoPending = true;
    EngineMode = MODE_BUSY;
    pthread_cond_broadcast(&EngineCond);
    pthread_mutex_unlock(&EngineMutex);
}

void request_stop(void)
{
    pthread_mutex_lock(&EngineMutex);
    EngineSend.store(SEND_STOP);
    pthread_cond_broadcast(&EngineCond);
    pthread_mutex_unlock(&EngineMutex);
}

void request_quit(void)
{
    pthread_mutex_lock(&EngineMutex);
    EngineSend.store(SEND_QUIT);
    pthread_cond_broadcast(&EngineCond);
    pthread_mutex_unlock(&EngineMutex);
}

void request_ponderhit(void) { EnginePonderhit.store(1, std::memory_order_relaxed); }

void wait_search_end(void)
{
    pthread_mutex_lock(&EngineMutex);
    if (EngineMode != MODE_IDLE && search_is_unbounded() && EngineSend.load() != SEND_QUIT) {
        EngineSend.store(SEND_STOP);
        pthread_cond_broadcast(&EngineCond);
    }
    while (EngineMode != MODE_IDLE) pthread_cond_wait(&EngineCond, &EngineMutex);
    pthread_mutex_unlock(&EngineMutex);
}

bool request_idle(void)
{
    pthread_mutex_lock(&EngineMutex);
    const bool idle = EngineMode == MODE_IDLE && !EngineGoPending;
    pthread_mutex_unlock(&EngineMutex);
    return idle;
}

void request_reset(bool idle)
{
    pthread_mutex_lock(&EngineMutex);
    EngineMode = idle ? MODE_IDLE : MODE_BUSY;
    EngineSend.store(SEND_NONE);
    EngineGoPending = false;
    pthread_cond_broadcast(&EngineCond);
    pthread_mutex_unlock(&EngineMutex);
}

bool request_next_go(void)
{
    pthread_mutex_lock(&EngineMutex);
    EngineMode = MODE_IDLE;
    pthread_cond_broadcast(&EngineCond);

    while (!EngineGoPending) {
        if (EngineSend.load() == SEND_QUIT) {
            pthread_mutex_unlock(&EngineMutex);
            return false;
        }
        pthread_cond_wait(&EngineCond, &EngineMutex);
    }

    EngineGoPending = false;
    EngineSearchLimited = params_have_limit(&SearchParams);
    if (EngineSend.load() == SEND_GO) EngineSend.store(SEND_NONE);
    pthread_mutex_unlock(&EngineMutex);
    return true;
}

#ifdef ZELVO_SINGLE_THREAD
bool request_take_go(void)
{
    pthread_mutex_lock(&EngineMutex);
    const bool taken = EngineGoPending;
    if (taken) {
        EngineGoPending = false;
        EngineSearchLimited = params_have_limit(&SearchParams);
        if (EngineSend.load() == SEND_GO) EngineSend.store(SEND_NONE);
    } else
        EngineMode = MODE_IDLE;
    pthread_mutex_unlock(&EngineMutex);
    return taken;
}

void request_stop_unbounded(void)
{
    pthread_mutex_lock(&EngineMutex);
    if (EngineMode != MODE_IDLE && search_is_unbounded() && EngineSend.load() != SEND_QUIT)
        EngineSend.store(SEND_STOP);
    pthread_mutex_unlock(&EngineMutex);
}
#endif

const std::string &request_refusal(void) { return EngineRefusal; }

void request_stop_search(void)
{
    pthread_mutex_lock(&EngineMutex);
    send(SEND_STOP);
    pthread_mutex_unlock(&EngineMutex);
}

void request_limit_reached(bool pondering)
{
    pthread_mutex_lock(&EngineMutex);
    if (!pondering || ponderhit_received())
        send(SEND_STOP);
    else if (EngineSend.load(std::memory_order_relaxed) == SEND_NONE)
        EngineSend.store(SEND_PONDER_DONE, std::memory_order_relaxed);
    pthread_mutex_unlock(&EngineMutex);
}

bool request_released(bool ponder)
{
    const int request = EngineSend.load(std::memory_order_relaxed);
    return request == SEND_STOP || request == SEND_QUIT || (ponder && ponderhit_received());
}
