// SPDX-License-Identifier: GPL-3.0-or-later
// The go command.
#include "uci/go.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/movegen.h"
#include "core/notation.h"
#include "core/text.h"
#include "engine/engine_thread.h"
#include "search/params.h"
#include "search/request.h"
#include "search/timeman.h"
#include "syzygy/tbprobe.h"
#include "uci/option.h"
#include "uci/position.h"
#include "uci/uci.h"

// The moves from first on to the end of the line.
static void read_searchmoves(std::string_view first, std::string_view *rest, movelist_t *searchmoves)
{
    extmove_t *last = searchmoves->moves;

    for (std::string_view token = first; !token.empty(); token = next_token(rest)) {
        const move_t move = str_to_move(token);
        if (move == NO_MOVE || last == searchmoves->moves + MAX_MOVES) continue;

        bool repeated = false;
        for (const extmove_t *m = searchmoves->moves; m < last; ++m) repeated |= m->move == move;
        if (!repeated) *last++ = {move, 0};
    }
    // No legal move in the list restricts nothing: every move is searched.
    if (last != searchmoves->moves) searchmoves->last = last;
}

// Every value keyword takes the next token as its number. A keyword whose
// number is missing is ignored alone: the word after it is read as a keyword
// of its own. Values are saturated into their sane range.
void go_parse(const char *args, goparams_t *params, movelist_t *searchmoves)
{
    std::string_view rest(args ? args : "");
    // One token of look-ahead, so that a number that is not one stays unread.
    std::string_view next = next_token(&rest);

    while (!next.empty()) {
        const std::string_view word = next;
        next = next_token(&rest);

        if (word == "searchmoves") {
            read_searchmoves(next, &rest, searchmoves);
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

        int64_t *time = word == "wtime"      ? &params->wtime
                        : word == "btime"    ? &params->btime
                        : word == "winc"     ? &params->winc
                        : word == "binc"     ? &params->binc
                        : word == "movetime" ? &params->movetime
                                             : nullptr;
        int *count = word == "movestogo" ? &params->movestogo
                     : word == "depth"   ? &params->depth
                     : word == "mate"    ? &params->mate
                     : word == "perft"   ? &params->perft
                                         : nullptr;
        const bool is_nodes = word == "nodes";
        if (time == nullptr && count == nullptr && !is_nodes) continue;

        // A negative node count is no number.
        integer_t number;
        if (!parse_integer(next, &number) || (is_nodes && number.negative)) continue;
        next = next_token(&rest);

        if (is_nodes)
            params->nodes = number.magnitude;
        else if (time != nullptr) {
            *time = clamp_integer(number, 0, MaxGoTime);
            params->has_clock |= word == "wtime" || word == "btime";
            params->has_movetime |= word == "movetime";
        } else if (count == &params->movestogo)
            // No moves to go is no time control in sight.
            *count = int(clamp_integer(number, 0, 100000));
        else if (count == &params->perft)
            // A negative depth counts the position itself; deeper than the
            // ply limit would never end.
            *count = int(clamp_integer(number, -1, MAX_PLIES));
        else
            *count = int(clamp_integer(number, 1, MAX_PLIES));
    }
}

void uci_go(const char *args)
{
    // The wait for the last search to end is time off our clock too.
    const int64_t received = chess_clock();
    wait_search_end();

    // The engine is idle: nothing reads the limits while they are set.
    SearchParams = goparams_t{};
    SearchMoves.last = generate_all(SearchMoves.moves, &Board);
    go_parse(args, &SearchParams, &SearchMoves);
    SearchParams.received = received;
    SearchParams.multi_pv = Options.multi_pv;
    SearchParams.move_overhead = Options.move_overhead;
    SearchParams.strength_elo = Options.limit_strength ? int(Options.uci_elo) : 0;
    // A limited strength plays endgames as a person would: without the tables.
    SearchParams.tb_largest = tb_largest();
    SearchParams.tb_men =
        SearchParams.strength_elo ? 0 : std::min(int(Options.syzygy_probe_limit), SearchParams.tb_largest);
    SearchParams.tb_probe_depth = Options.syzygy_probe_depth;
    SearchParams.tb_rule50 = Options.syzygy_50_move_rule;
    // A refused position gets no move, answered by the engine thread so that an
    // infinite or ponder go still waits for stop or ponderhit.
    std::string refusal;
    if (const char *problem = position_refusal()) {
        refusal = std::string("no position to search, the last one was refused: ") + problem;
        SearchMoves.last = SearchMoves.moves;
        SearchParams.perft = 0;
    }
    request_go(refusal);
#ifdef ZELVO_SINGLE_THREAD
    // No engine thread: the search runs now, on this one, and lets the reader
    // take stop, ponderhit, quit and isready as it goes.
    command_posted_search();
    engine_serve_posted();
#endif
}
