// SPDX-License-Identifier: GPL-3.0-or-later
// Static evaluation: the driver, its per-call scratch record and the trace
// that breaks a value down into its terms per side.
#pragma once

#include "core/types.h"

struct board_t;

// The term functions are inlined into the driver, which calls each with a constant colour.
#define ZELVO_EVAL_INLINE inline __attribute__((always_inline))

// The bit count of a set that usually holds none or a few squares (checks,
// threats, hits on the king zone). Without the processor's instruction,
// clearing one bit at a time beats the parallel count on such sets.
constexpr int popcount_sparse(bitboard_t b)
{
#if defined(ZELVO_USE_POPCNT)
    return popcount(b);
#else
    int n = 0;
    for (; b; b &= b - 1) ++n;
    return n;
#endif
}

struct evalinfo_t {
    bitboard_t zone[2];
    bitboard_t mobilityArea[2];
    bitboard_t attacks[2];
    bitboard_t doubleAttacks[2];
    bitboard_t pieceAttacks[2][PIECETYPE_NB];
    int zoneAttackers[2];
    int zoneHits[2];
    scorepair_t zoneWeight[2];
    int closedness;
};

inline constexpr scorepair_t CastlingBonus = S(92, -87);
inline constexpr scorepair_t Initiative = S(12, 5);

// Value of the position for the side to move. Reads the board's pawn cache.
score_t evaluate(const board_t *board);

// Endgame half eg scaled by how drawish the material is (factor out of 128).
int scale_factor(const board_t *board, score_t eg);
score_t scale_endgame(const board_t *board, score_t eg);

// Terms of a traced evaluation. Material, pawns and the side to move's bonus
// are kept from White's view in the WHITE slot; the others hold each side's
// own contribution.
enum evalterm_t : int {
    TERM_MATERIAL,
    TERM_CASTLING,
    TERM_PAWNS,
    TERM_KNIGHTS,
    TERM_BISHOPS,
    TERM_ROOKS,
    TERM_QUEENS,
    TERM_PASSED,
    TERM_THREATS,
    TERM_SAFETY,
    TERM_INITIATIVE,
    TERM_NB
};

struct evaltrace_t {
    scorepair_t terms[TERM_NB][2];
    scorepair_t total; // the running score before scaling
    int factor;        // endgame scale factor out of 128
    int phase;
    bool specialised; // answered by the endgame code; nothing else is filled
};

// evaluate, recording every term; the same value as evaluate.
score_t evaluate_trace(const board_t *board, evaltrace_t *trace);

// The trace as text, one line per term: White, Black, and the total from White's view.
// Writes at most size bytes into buf (terminated) and returns buf.
char *eval_trace_format(const evaltrace_t *trace, char *buf, int size);
