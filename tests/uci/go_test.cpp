// SPDX-License-Identifier: GPL-3.0-or-later
// go parsing in-process: a table of go lines and the limits and root moves they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/movegen.h"
#include "core/notation.h"
#include "support/engine_setup.h"
#include "uci/go.h"
#include "uci/position.h"

// The table names only the fields a line sets; the others are zero.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

static bool same_params(const goparams_t &a, const goparams_t &b)
{
    return a.wtime == b.wtime && a.btime == b.btime && a.winc == b.winc && a.binc == b.binc &&
           a.movestogo == b.movestogo && a.depth == b.depth && a.nodes == b.nodes && a.mate == b.mate &&
           a.infinite == b.infinite && a.perft == b.perft && a.ponder == b.ponder &&
           a.movetime == b.movetime && a.has_clock == b.has_clock && a.has_movetime == b.has_movetime;
}

TEST(GoParse, KeywordsAndSearchmoves)
{
    engine_setup();
    uci_position("startpos");

    struct Case {
        const char *args;
        goparams_t params;
        std::vector<std::string> moves; // empty: every legal move
    };
    const Case cases[] = {
        {nullptr, {}, {}},
        {"", {}, {}},
        {" wtime 60000 btime 50000 winc 1000 binc 2000 movestogo 30\n",
         {.wtime = 60000, .btime = 50000, .winc = 1000, .binc = 2000, .movestogo = 30, .has_clock = true},
         {}},
        {"   depth   7 \t nodes 1000\r\n", {.depth = 7, .nodes = 1000}, {}},
        {" infinite", {.infinite = 1}, {}},
        {" ponder wtime 10 btime 20", {.wtime = 10, .btime = 20, .ponder = 1, .has_clock = true}, {}},
        {" mate 3 movetime 2500 perft 4",
         {.mate = 3, .perft = 4, .movetime = 2500, .has_movetime = true},
         {}},
        {" depth 3 depth 6", {.depth = 6}, {}},
        {" foo depth 2 bar 9", {.depth = 2}, {}},
        // A value keyword takes the next token only when it is a whole number;
        // otherwise the keyword is ignored alone and that token read for itself.
        {" wtime depth 5", {.depth = 5}, {}},
        {" depth 6 wtime searchmoves d2d3 e2e3", {.depth = 6}, {"d2d3", "e2e3"}},
        {" nodes ponder movestogo infinite", {.infinite = 1, .ponder = 1}, {}},
        {" depth 4 wtime", {.depth = 4}, {}},
        {" movetime x12 depth 3x nodes 5k mate 2", {.mate = 2}, {}},
        {" nodes 18446744073709551615", {.nodes = UINT64_MAX}, {}},
        {" nodes 18446744073709551616", {.nodes = UINT64_MAX}, {}},
        {" nodes -1", {}, {}},
        // A clock given as 0 is still a clock.
        {" wtime 0", {.has_clock = true}, {}},
        {" btime 0 binc 0 winc 100", {.winc = 100, .has_clock = true}, {}},
        {" movetime 0", {.has_movetime = true}, {}},
        // Values saturate into their range instead of wrapping.
        {" wtime 4294967396 btime 99999999999999999999",
         {.wtime = 4294967396, .btime = MaxGoTime, .has_clock = true},
         {}},
        {" movetime -2147483648 winc -5", {.movetime = 0, .has_movetime = true}, {}},
        {" depth 4294967297", {.depth = MAX_PLIES}, {}},
        {" depth -3", {.depth = 1}, {}},
        {" depth 0 mate 0", {.depth = 1, .mate = 1}, {}},
        {" mate 2147483647", {.mate = MAX_PLIES}, {}},
        {" movestogo -5", {}, {}},
        {" perft 2147483647", {.perft = MAX_PLIES}, {}},
        {" perft -9", {.perft = -1}, {}},
        {" Depth 5 DEPTH 6 infinite1", {}, {}},
        {" searchmoves e2e4 d2d4 depth 3", {}, {"e2e4", "d2d4"}},
        {" searchmoves e2e4 e2e4 d2d4 e2e4 d2d4", {}, {"e2e4", "d2d4"}},
        {" depth 4 searchmoves g1f3\n", {.depth = 4}, {"g1f3"}},
        // No legal move in the list restricts nothing.
        {" searchmoves e7e5 e1g1 xyz", {}, {}},
        {" searchmoves", {}, {}},
        {" depth 2 searchmoves\n", {.depth = 2}, {}},
        {" infinite searchmoves E2E4 a2a3 infinite", {.infinite = 1}, {"a2a3"}},
    };

    for (const Case &c : cases) {
        goparams_t params = {};
        movelist_t moves;
        moves.last = generate_all(moves.moves, &Board);
        go_parse(c.args, &params, &moves);
        const char *label = c.args ? c.args : "(null)";

        EXPECT_TRUE(same_params(params, c.params)) << label;
        std::vector<std::string> got;
        for (const extmove_t *m = moves.moves; m < moves.last; ++m)
            got.push_back(move_to_str(m->move, false));
        if (c.moves.empty())
            EXPECT_EQ(got.size(), 20u) << label;
        else
            EXPECT_EQ(got, c.moves) << label;
    }
}
