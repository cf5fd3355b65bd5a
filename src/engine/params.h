// The limits of the next search and its permitted root moves, written by go
// while the engine is idle and read by the searching threads.
#pragma once

#include <cstdint>

#include "core/types.h"

struct goparams_t {
    int wtime;
    int btime;
    int winc;
    int binc;
    int movestogo;
    int depth;
    uint64_t nodes;
    int mate;
    int infinite;
    int perft;
    int ponder;
    int movetime;
};

extern goparams_t SearchParams;
extern movelist_t SearchMoves;

// True if a search with these limits ends by itself: a clock, a fixed time, a
// node count or a depth within the ply limit (a perft always ends). A mate
// limit alone does not count: without a mate to find, such a search goes on.
bool params_have_limit(const goparams_t *params);

inline int searchmoves_count(void) { return int(SearchMoves.last - SearchMoves.moves); }
