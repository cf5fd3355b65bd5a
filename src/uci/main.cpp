// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: the start-up, the command loop, the shutdown.
#include <cstdlib>

#include "uci/startup.h"
#include "uci/uci.h"

int main(int argc, char **argv)
{
    engine_startup();
    uci_loop(argc, argv);
    engine_shutdown();
#ifdef ZELVO_SINGLE_THREAD
    // This main handed its thread back to the host while it waited for input,
    // and the host took that for its end: the end must be said.
    exit(EXIT_SUCCESS);
#endif
    return 0;
}
