// SPDX-License-Identifier: GPL-3.0-or-later
// Command loop and dispatch: lines come from the program arguments or from
// standard input, one command per line, and go to the handler of their first word.
#include "uci/uci.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <string_view>

#include "core/output.h"
#include "core/platform.h"
#include "core/text.h"
#include "search/request.h"
#include "search/worker.h"
#include "uci/bench.h"
#include "uci/display.h"
#include "uci/go.h"
#include "uci/option.h"
#include "uci/position.h"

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

void uci_isready(const char *) { out_write("readyok\n"); }

// A command line that cannot be copied leaves nothing sensible to do.
static std::string copy_line(const char *line)
{
    try {
        return std::string(line);
    } catch (const std::bad_alloc &) {
        fatal_error("Unable to allocate command line", ENOMEM);
    }
}

int execute_uci_cmd(const char *line)
{
    // The handler's copy of the rest of the line lives until it returns.
    const std::string copy = copy_line(line);
    std::string_view rest = copy;
    const std::string_view word = next_token(&rest);

    if (word.empty()) return 1;

    for (const command_t *command = commands; command->name != nullptr; ++command)
        if (word == command->name) {
            // The rest of the line keeps its spacing, and ends where the copy
            // ends; nothing after the word gives null.
            command->call(rest.empty() ? nullptr : rest.data());
            break;
        }

    return word != "quit";
}

// ---------------------------------------------------------------- reading standard input
// The main thread only reads. stop, ponderhit, quit, the end of input and an
// isready during a search act at once; every other line goes, in order, to the
// command thread, which may have to wait for the engine to be idle. So a GUI is
// heard however long a search runs, and its commands still run in the order sent.

namespace {

struct queued_line_t {
    std::string text;
    // A go, or a bench once it has begun its searches: what comes next has a
    // search ahead of it.
    bool searching;
    // A stop, quit or the end of input came after the line: the search it starts
    // ends at once, though it still answers.
    bool stopped;
    // A ponderhit came after it (a go ponder still waiting for its turn).
    bool ponderhit;
};

// Guarded by QueueMutex: the lines not yet run, the one being run (null when
// none) and whether the input has ended. Taken before the request state's mutex, never after.
pthread_mutex_t QueueMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t QueueCond = PTHREAD_COND_INITIALIZER;
std::deque<queued_line_t> Queue;
queued_line_t *Running = nullptr;
bool InputEnded = false;

std::string_view command_word(const char *line)
{
    std::string_view text(line);
    return next_token(&text);
}

// isready is answered at once during a search; behind any other line it
// waits its turn, so that readyok always follows the answers to the commands
// sent before it. Called with QueueMutex held.
bool isready_at_once(void) { return Queue.empty() && (Running == nullptr || Running->searching); }

// A stop ends the running search and every search still waiting before it.
// Called with QueueMutex held.
void stop_everything_ahead(void)
{
    for (queued_line_t &line : Queue) line.stopped = true;
    if (Running != nullptr) Running->stopped = true;
    uci_stop(nullptr);
}

// A ponderhit belongs to the last go sent before it: one still waiting for its
// turn keeps it until it runs. Called with QueueMutex held.
void ponderhit_last_go(void)
{
    for (auto line = Queue.rbegin(); line != Queue.rend(); ++line)
        if (command_word(line->text.c_str()) == "go") {
            line->ponderhit = true;
            return;
        }
    if (Running != nullptr && command_word(Running->text.c_str()) == "go") Running->ponderhit = true;
    uci_ponderhit(nullptr);
}

#ifndef ZELVO_SINGLE_THREAD
void *command_thread(void *)
{
    pthread_mutex_lock(&QueueMutex);
    for (;;) {
        while (Queue.empty() && !InputEnded) pthread_cond_wait(&QueueCond, &QueueMutex);
        if (Queue.empty()) break;
        queued_line_t line = std::move(Queue.front());
        Queue.pop_front();
        Running = &line;
        pthread_mutex_unlock(&QueueMutex);

        execute_uci_cmd(line.text.c_str());

        pthread_mutex_lock(&QueueMutex);
        Running = nullptr;
        // The search just posted must see what came for it while it waited.
        if (line.searching && line.stopped) uci_stop(nullptr);
        if (line.ponderhit) uci_ponderhit(nullptr);
    }
    pthread_mutex_unlock(&QueueMutex);
    return nullptr;
}
#endif

// Acts on one line of input; false once the input is to end (quit).
bool take_line(const char *line)
{
    const std::string_view word = command_word(line);
    if (word.empty()) return true;
    if (word == "quit") return false;

    pthread_mutex_lock(&QueueMutex);
    if (word == "stop")
        stop_everything_ahead();
    else if (word == "ponderhit")
        ponderhit_last_go();
    else if (word == "isready" && isready_at_once())
        uci_isready(nullptr);
    else {
        Queue.push_back({copy_line(line), word == "go", false, false});
        pthread_cond_signal(&QueueCond);
    }
    pthread_mutex_unlock(&QueueMutex);
    return true;
}

// Reads the next line of standard input into the growing buffer, a CR LF
// ending read as LF; false at the end of input. Running out of memory for a
// line ends the program.
bool read_input_line(char **line, size_t *capacity)
{
    errno = 0;
    const ssize_t length = platform_read_line(line, capacity, stdin);
    if (length < 0) {
        if (errno == ENOMEM) fatal_error("Unable to allocate command line");
        return false;
    }
    // A GUI on another system may end its lines with CR LF; the CR is not part of the line.
    if (length >= 2 && (*line)[length - 2] == '\r' && (*line)[length - 1] == '\n') {
        (*line)[length - 2] = '\n';
        (*line)[length - 1] = '\0';
    }
    return true;
}

#ifndef ZELVO_SINGLE_THREAD
// After quit or the end of input: whatever was sent before still runs, in
// order, but every search in it ends at once.
void end_input(pthread_t commands)
{
    pthread_mutex_lock(&QueueMutex);
    stop_everything_ahead();
    InputEnded = true;
    pthread_cond_signal(&QueueCond);
    pthread_mutex_unlock(&QueueMutex);
    pthread_join(commands, nullptr);
}

void read_standard_input(void)
{
    pthread_t commands;
    if (pthread_create(&commands, &WorkerSettings, command_thread, nullptr) != 0)
        fatal_error("Unable to start the command thread");

    // The reader grows the buffer as needed, so a line of any length is one command.
    char *line = nullptr;
    size_t capacity = 0;
    while (read_input_line(&line, &capacity) && take_line(line)) {
    }
    free(line);
    end_input(commands);
}
#else
// ---------------------------------------------------------------- without threads
// One thread reads and runs everything. The queued lines run in order, a go
// searches before its command returns, and the input that comes during a
// search goes through take_line as with threads: stop, ponderhit, quit, the
// end of input and an isready act at once. Any other line waits for the
// search, so it ends one that could not end by itself, as its wait for the
// engine would with threads.

// After quit or the end of input: whatever was sent before still runs, in
// order, but every search in it ends at once.
void end_input_here(void)
{
    stop_everything_ahead();
    InputEnded = true;
}

// Reads one line and acts on it; false at the end of input or on quit.
bool take_next_line(char **line, size_t *capacity)
{
    return read_input_line(line, capacity) && take_line(*line);
}

char *ListenedLine = nullptr;
size_t ListenedCapacity = 0;

// The input that came during a search.
void take_waiting_lines(void)
{
    while (!InputEnded && platform_input_waiting())
        if (!take_next_line(&ListenedLine, &ListenedCapacity)) end_input_here();
    if (!Queue.empty()) request_stop_unbounded();
}

void run_queued_lines(void)
{
    while (!Queue.empty()) {
        queued_line_t line = std::move(Queue.front());
        Queue.pop_front();
        Running = &line;
        execute_uci_cmd(line.text.c_str());
        Running = nullptr;
    }
}

void read_standard_input(void)
{
    platform_set_input_listener(take_waiting_lines);
    char *line = nullptr;
    size_t capacity = 0;
    for (;;) {
        run_queued_lines();
        if (InputEnded) break;
        if (!take_next_line(&line, &capacity)) end_input_here();
    }
    free(line);
    free(ListenedLine);
}
#endif

} // namespace

#ifdef ZELVO_SINGLE_THREAD
void command_posted_search(void)
{
    if (Running != nullptr && Running->stopped) uci_stop(nullptr);
    if (Running != nullptr && Running->ponderhit) uci_ponderhit(nullptr);
}
#endif

void command_begins_searching(void)
{
    pthread_mutex_lock(&QueueMutex);
    if (Running != nullptr) Running->searching = true;
    // The isready lines that came while it was being read are pings during a search now.
    while (!Queue.empty() && command_word(Queue.front().text.c_str()) == "isready") {
        Queue.pop_front();
        uci_isready(nullptr);
    }
    pthread_mutex_unlock(&QueueMutex);
}

bool command_stopped(void)
{
    pthread_mutex_lock(&QueueMutex);
    const bool stopped = Running != nullptr && Running->stopped;
    pthread_mutex_unlock(&QueueMutex);
    return stopped;
}

void uci_loop(int argc, char **argv)
{
    // Program arguments run here, in order; standard input is not read at all.
    if (argc >= 2) {
        for (int i = 1; i < argc; ++i)
            if (!execute_uci_cmd(argv[i])) break;
    } else
        read_standard_input();
}

void uci_stop(const char *) { request_stop(); }

void uci_quit(const char *) { request_quit(); }

void uci_ponderhit(const char *) { request_ponderhit(); }
