// SPDX-License-Identifier: GPL-3.0-or-later
// In-process start-up for unit and thread tests.
#include "support/engine_setup.h"
#include "uci/uci.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

#include "core/tt.h"
#include "engine/engine_thread.h"
#include "engine/pool.h"
#include "search/request.h"
#include "search/request.h"
#include "search/search.h"
#include "search/worker.h"
#include "uci/option.h"
#include "uci/position.h"
#include "uci/startup.h"

// Builds the engine's state inside the test process and runs its command thread on demand.
// engine_thread_start calls engine_setup itself, so a test may begin with either.
// EngineThreadRunning makes a repeated start or quit do nothing; it is a plain bool without a
// lock, so both belong on one thread.
static bool EngineThreadRunning = false;
static pthread_t EngineThreadHandle;

void engine_setup(void)
{
    static bool done = false;
    if (done) return;
    done = true;

    init_tables();
    tt_resize(16);
    wpool_init(1);
    init_reduction_table();
    if (!worker_settings_init()) abort();

    request_reset(true);

    init_option_list();
    uci_position("startpos");
}

void engine_thread_start(void)
{
    engine_setup();
    if (EngineThreadRunning) return;

    // Clears the idle state before the thread exists; otherwise wait_search_end below could return
    // before the thread is ready.
    request_reset(false);

    if (pthread_create(&EngineThreadHandle, &WorkerSettings, engine_thread, nullptr) != 0) abort();
    EngineThreadRunning = true;
    wait_search_end();
}

void engine_thread_quit(void)
{
    if (!EngineThreadRunning) return;
    uci_quit(nullptr);
    pthread_join(EngineThreadHandle, nullptr);
    EngineThreadRunning = false;

    // Commands that wait for idle must keep working without the thread.
    request_reset(true);
}
