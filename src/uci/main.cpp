// Program entry: the start-up sequence, the command loop, the shutdown sequence.
#include <cerrno>
#include <cstdio>
#include <pthread.h>

#include "core/tt.h"
#include "engine/engine_thread.h"
#include "engine/pool.h"
#include "search/search.h"
#include "search/worker.h"
#include "uci/option.h"
#include "uci/position.h"
#include "uci/startup.h"
#include "uci/uci.h"

int main(int argc, char **argv)
{
    init_tables();
    tt_resize(16, 1);
    wpool_init(1);
    init_reduction_table();

    pthread_t engine;
    int error =
        worker_settings_init() ? pthread_create(&engine, &WorkerSettings, engine_thread, nullptr) : EINVAL;
    if (error != 0) {
        errno = error;
        perror("Failed to boot engine thread");
        return 1;
    }
    pthread_detach(engine);
    wait_search_end();

    init_option_list();
    uci_position("startpos");

    uci_loop(argc, argv);

    wait_search_end();
    uci_quit(nullptr);
    quit_option_list();
    wpool_quit();
    return 0;
}
