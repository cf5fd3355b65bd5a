// Program entry: the start-up, the command loop, the shutdown.
#include "uci/startup.h"
#include "uci/uci.h"

int main(int argc, char **argv)
{
    if (!engine_startup()) return 1;
    uci_loop(argc, argv);
    engine_shutdown();
    return 0;
}
