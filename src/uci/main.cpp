// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: the start-up, the command loop, the shutdown.
#include "uci/startup.h"
#include "uci/uci.h"

int main(int argc, char **argv)
{
    engine_startup();
    uci_loop(argc, argv);
    engine_shutdown();
    return 0;
}
