// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown, in their fixed order.
#include "uci/startup.h"

#include <cstdint>
#include <cstdio>
#include <pthread.h>

#include "core/bitboard.h"
#include "core/output.h"
#include "core/psq.h"
#include "core/tt.h"
#include "core/zobrist.h"
#include "engine/engine_thread.h"
#include "engine/pool.h"
#include "eval/endgame.h"
#include "eval/kpk.h"
#include "search/request.h"
#include "search/search.h"
#include "search/worker.h"
#include "uci/option.h"
#include "uci/position.h"
#include "uci/uci.h"

void init_tables(void)
{
    bitboard_init();
    psq_score_init();
    zobrist_init();
    cyclic_init();
    init_kpk_bitbase();
    init_endgame_table();
}

void engine_startup(void)
{
    init_tables();
    // Options holds the defaults until the first setoption.
    tt_resize(uint64_t(Options.hash));
    wpool_init(Options.threads);
    init_reduction_table();

#ifdef ZELVO_SINGLE_THREAD
    // No engine thread: every go is served by the go command itself.
    request_reset(true);
#else
    pthread_t engine;
    int error =
        worker_settings_init() ? pthread_create(&engine, &WorkerSettings, engine_thread, nullptr) : EINVAL;
    if (error != 0) fatal_error("Failed to boot engine thread", error);
    pthread_detach(engine);
    wait_search_end();
#endif

    init_option_list();
    uci_position("startpos");
}

void engine_shutdown(void)
{
    wait_search_end();
    // This posts the request and wakes the engine thread, but does not wait for the thread to
    // exit.
    uci_quit(nullptr);
    quit_option_list();
    wpool_quit();
}
