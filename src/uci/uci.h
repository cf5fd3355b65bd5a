// SPDX-License-Identifier: GPL-3.0-or-later
// The command loop, the dispatch table and the handlers of the UCI commands.
#pragma once

#include <cstdint>

// A command word and the handler that serves it. The handler gets the rest of the
// line after the separator that ended the word, or null when nothing follows.
struct command_t {
    const char *name;
    void (*call)(const char *args);
};

// Runs the commands of the program arguments (argc >= 2) or of standard input.
void uci_loop(int argc, char **argv);

// A command line that searches for long (bench) says when it begins to: an
// isready behind it is then answered at once, as during any search.
void command_begins_searching(void);
// Whether a stop, quit or the end of input has come for the command line now
// running (a bench ends its run then).
bool command_stopped(void);

#ifdef ZELVO_SINGLE_THREAD
// Without threads a go searches before its command returns: the search it
// just posted gets the stop or ponderhit that came for the line meanwhile.
void command_posted_search(void);
#endif

// Dispatches one line; 0 when its command word was quit, 1 otherwise.
int execute_uci_cmd(const char *line);

void uci_isready(const char *args);
// Act at once, also while a search runs.
void uci_stop(const char *args);
void uci_quit(const char *args);
void uci_ponderhit(const char *args);
