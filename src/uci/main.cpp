// Program entry: the start-up sequence, the command loop, the shutdown sequence.
#include "uci/uci.h"

int main(int argc, char **argv)
{
    uci_loop(argc, argv);
    return 0;
}
