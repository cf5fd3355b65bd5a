// In-process start-up for unit and thread tests.
#include "support/engine_setup.h"
#include "uci/uci.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

#include "core/tt.h"
#include "engine/engine_thread.h"
#include "engine/pool.h"
#include "search/search.h"
#include "search/worker.h"
#include "uci/option.h"
#include "uci/position.h"
#include "uci/startup.h"

// Builds the engine's global state inside the test program and runs the engine thread on request.
// engine_setup does its work once, and engine_thread_start calls it first because the thread
// attributes must exist before the thread is created. The running flag turns repeated starts or
// quits into no-ops, and quitting restores the idle state, so the thread can be started again.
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

    pthread_mutex_lock(&EngineMutex);
    EngineMode = MODE_IDLE;
    pthread_mutex_unlock(&EngineMutex);

    init_option_list();
    uci_position("startpos");
}

void engine_thread_start(void)
{
    engine_setup();
    if (EngineThreadRunning) return;

    pthread_mutex_lock(&EngineMutex);
    // The mode is set to busy before the thread exists, since the idle left by engine_setup would
    // let wait_search_end return before the thread is ready.
    EngineMode = MODE_BUSY;
    EngineSend.store(SEND_NONE);
    EngineGoPending = false;
    pthread_mutex_unlock(&EngineMutex);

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
    pthread_mutex_lock(&EngineMutex);
    EngineMode = MODE_IDLE;
    EngineSend.store(SEND_NONE);
    pthread_mutex_unlock(&EngineMutex);
}
