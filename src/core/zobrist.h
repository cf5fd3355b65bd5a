// SPDX-License-Identifier: GPL-3.0-or-later
// Zobrist key tables drawn from a fixed seed, the xorshift64* generator, and
// the cuckoo tables that map the key change of a reversible move to the move.
#pragma once

#include "core/types.h"

inline constexpr uint64_t Seed = 0x7F6E5D4C3B2A1908ull;

extern hashkey_t ZobristPsq[PIECE_NB][SQUARE_NB];
extern hashkey_t ZobristEnPassant[8];
extern hashkey_t ZobristCastling[CASTLING_NB];
extern hashkey_t ZobristBlackToMove;

inline constexpr int CyclicSize = 8192;
extern hashkey_t CyclicKeys[CyclicSize];
extern move_t CyclicMoves[CyclicSize];

// xorshift64*: the state must be non-zero.
inline uint64_t prng_next(uint64_t *state)
{
    uint64_t x = *state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    *state = x;
    return x * 0x2545F4914F6CDD1Dull;
}

inline int cyclic_hash1(hashkey_t key) { return int(key & 0x1FFF); }
inline int cyclic_hash2(hashkey_t key) { return int((key >> 13) & 0x1FFF); }

void zobrist_init(void);

// Needs the attack tables and the key tables.
void cyclic_init(void);
