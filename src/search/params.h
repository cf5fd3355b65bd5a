// SPDX-License-Identifier: GPL-3.0-or-later
// The limits of the next search and its permitted root moves, written by go
// while the engine is idle and read by the searching threads.
#pragma once

#include <cstdint>

#include "core/types.h"

// Times and increments are kept within ten years of milliseconds, so that no
// sum or product of them can overflow.
inline constexpr int64_t MaxGoTime = int64_t(10) * 365 * 24 * 3600 * 1000;

struct goparams_t {
    int64_t wtime;
    int64_t btime;
    int64_t winc;
    int64_t binc;
    int movestogo;
    int depth;
    uint64_t nodes;
    int mate;
    int infinite;
    int perft;
    int ponder;
    int64_t movetime;
    // A clock or a move time that was given, even as 0: a GUI on an empty clock
    // must still get its move.
    bool has_clock;
    bool has_movetime;
    // When go was read (milliseconds of chess_clock), or 0: the time the engine
    // spends before the search starts counts against its clock too.
    int64_t received;
    // The option values the search reads, handed down from the options when go is read.
    int multi_pv;
    int move_overhead;
    // The UCI_Elo of a limited strength, or 0 for the engine's full strength.
    int strength_elo;
    // The endgame tables: the most men a search probes (0: no probes; the
    // root's ranking may turn them off), the men of the largest table (0
    // without tables), the least depth of a probe with that many men, and
    // whether the fifty-move rule draws wins beyond it.
    int tb_men;
    int tb_largest;
    int tb_probe_depth;
    bool tb_rule50;
};

extern goparams_t SearchParams;
extern movelist_t SearchMoves;

// True if a search with these limits ends by itself: a clock, a fixed time, a
// node count or a depth (a perft always ends). A mate limit alone does not
// count: without a mate to find, such a search goes on.
bool params_have_limit(const goparams_t *params);

inline int searchmoves_count(void) { return int(SearchMoves.last - SearchMoves.moves); }
