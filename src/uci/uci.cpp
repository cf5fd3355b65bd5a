// Command loop and dispatch: lines come from the program arguments or from
// standard input, one command per line, and go to the handler of their first word.
#include "uci/uci.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/output.h"
#include "core/platform.h"
#include "search/worker.h"
#include "uci/bench.h"
#include "uci/display.h"
#include "uci/go.h"
#include "uci/option.h"
#include "uci/position.h"

const char *const Delimiters = " \r\t\n";

static const command_t commands[] = {
    {"bench", uci_bench},
    {"d", uci_d},
    {"go", uci_go},
    {"isready", uci_isready},
    {"ponderhit", uci_ponderhit},
    {"position", uci_position},
    {"quit", uci_quit},
    {"setoption", uci_setoption},
    {"stop", uci_stop},
    {"uci", uci_uci},
    {"ucinewgame", uci_ucinewgame},
    {nullptr, nullptr},
};

bool parse_int64(const char *token, int64_t *value)
{
    char *end;
    const long long number = strtoll(token, &end, 10);
    if (end == token || *end != '\0') return false;
    *value = number;
    return true;
}

void uci_isready(const char *) { out_write("readyok\n"); }

// A command line that cannot be copied leaves nothing sensible to do.
static std::string copy_line(const char *line)
{
    try {
        return std::string(line);
    } catch (const std::bad_alloc &) {
        errno = ENOMEM;
        fatal_error("Unable to allocate command line");
    }
}

int execute_uci_cmd(const char *line)
{
    std::string copy = copy_line(line);
    char *cursor = nullptr;
    const char *word = strtok_r(copy.data(), Delimiters, &cursor);

    if (word == nullptr) return 1;

    for (const command_t *command = commands; command->name != nullptr; ++command)
        if (strcmp(command->name, word) == 0) {
            // The rest of the line keeps its spacing; nothing after the word gives null.
            // strtok_r may leave the cursor null after the last word (MinGW does).
            command->call(cursor != nullptr && *cursor != '\0' ? cursor : nullptr);
            break;
        }

    return strcmp(word, "quit") != 0;
}

void uci_loop(int argc, char **argv)
{
    if (argc >= 2) {
        for (int i = 1; i < argc; ++i)
            if (!execute_uci_cmd(argv[i])) break;
        return;
    }

    // The reader grows the buffer as needed, so a line of any length is one command.
    char *line = nullptr;
    size_t capacity = 0;
    ssize_t length;

    errno = 0;
    while ((length = platform_read_line(&line, &capacity, stdin)) >= 0) {
        // A GUI on another system may end its lines with CR LF; the CR is not part of the line.
        if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
            line[length - 2] = '\n';
            line[length - 1] = '\0';
        }
        if (!execute_uci_cmd(line)) break;
        errno = 0;
    }
    if (length < 0 && errno == ENOMEM) fatal_error("Unable to allocate command line");
    free(line);
    // The end of input means the GUI is gone: nobody waits for the rest of a search.
    if (length < 0) uci_quit(nullptr);
}

void uci_stop(const char *)
{
    pthread_mutex_lock(&EngineMutex);
    EngineSend.store(SEND_STOP);
    pthread_cond_broadcast(&EngineCond);
    pthread_mutex_unlock(&EngineMutex);
}

void uci_quit(const char *)
{
    pthread_mutex_lock(&EngineMutex);
    EngineSend.store(SEND_QUIT);
    pthread_cond_broadcast(&EngineCond);
    pthread_mutex_unlock(&EngineMutex);
}

void uci_ponderhit(const char *) { EnginePonderhit.store(1, std::memory_order_relaxed); }
