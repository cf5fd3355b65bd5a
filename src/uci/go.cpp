// The go command.
#include "uci/go.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/movegen.h"
#include "core/notation.h"
#include "engine/worker.h"
#include "uci/uci.h"

// Every value keyword takes the next token; text that is no number reads as 0.
static int64_t read_int64(const char *token) { return strtoll(token, nullptr, 10); }

static void read_searchmoves(char **cursor, movelist_t *searchmoves)
{
    extmove_t *last = searchmoves->moves;
    const char *token;

    while ((token = strtok_r(nullptr, Delimiters, cursor)) != nullptr) {
        const move_t move = str_to_move(token);
        if (move == NO_MOVE || last == searchmoves->moves + MAX_MOVES) continue;

        bool repeated = false;
        for (const extmove_t *m = searchmoves->moves; m < last; ++m) repeated |= m->move == move;
        if (!repeated) *last++ = {move, 0};
    }
    searchmoves->last = last;
}

void go_parse(const char *args, goparams_t *params, movelist_t *searchmoves)
{
    std::string copy(args ? args : "");
    char *cursor = nullptr;

    for (const char *token = strtok_r(copy.data(), Delimiters, &cursor); token != nullptr;
         token = strtok_r(nullptr, Delimiters, &cursor)) {
        const std::string_view word(token);

        if (word == "searchmoves") {
            read_searchmoves(&cursor, searchmoves);
            return;
        }
        if (word == "infinite") {
            params->infinite = 1;
            continue;
        }
        if (word == "ponder") {
            params->ponder = 1;
            continue;
        }

        int *field = word == "wtime"       ? &params->wtime
                     : word == "btime"     ? &params->btime
                     : word == "winc"      ? &params->winc
                     : word == "binc"      ? &params->binc
                     : word == "movetime"  ? &params->movetime
                     : word == "movestogo" ? &params->movestogo
                     : word == "depth"     ? &params->depth
                     : word == "mate"      ? &params->mate
                     : word == "perft"     ? &params->perft
                                           : nullptr;
        const bool is_nodes = word == "nodes";
        if (field == nullptr && !is_nodes) continue;

        const char *value = strtok_r(nullptr, Delimiters, &cursor);
        if (value == nullptr) return;
        if (is_nodes)
            params->nodes = strtoull(value, nullptr, 10);
        else
            *field = int(read_int64(value));
    }
}

void uci_go(const char *args)
{
    wait_search_end();

    pthread_mutex_lock(&EngineMutex);
    EngineSend.store(SEND_GO);
    EnginePonderhit.store(0);
    SearchParams = goparams_t{};
    SearchMoves.last = generate_all(SearchMoves.moves, &Board);
    go_parse(args, &SearchParams, &SearchMoves);

    EngineGoPending = true;
    EngineMode = MODE_BUSY;
    pthread_cond_broadcast(&EngineCond);
    pthread_mutex_unlock(&EngineMutex);
}
