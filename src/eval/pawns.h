// SPDX-License-Identifier: GPL-3.0-or-later
// Pawn structure: the per-worker pawn cache entry, the structure terms and
// pawn_probe, which finds or rebuilds the entry of a position's pawn key.
#pragma once

#include "core/board.h"
#include "core/types.h"

struct pawn_entry_t {
    hashkey_t key;
    bitboard_t attackSpan[2];
    bitboard_t pawnAttacks[2];
    bitboard_t pawnAttacks2[2];
    bitboard_t passed[2];
    scorepair_t value;
    int closedness; // 0 (open) to 4 (locked), from the pawns blocked or held by enemy pawns
};

// Entries 80 bytes apart from a line-aligned cache never span more than the
// two cache lines that pawn_prefetch asks for.
static_assert(sizeof(pawn_entry_t) == 80);

inline constexpr int PAWN_CACHE_SIZE = 32768;
inline constexpr int PawnCacheMask = PAWN_CACHE_SIZE - 1;

// Recomputes every field of entry from the two pawn sets (entry->key included).
void pawn_entry_fill(pawn_entry_t *entry, hashkey_t key, bitboard_t white_pawns, bitboard_t black_pawns);

// Entry of the position's pawn structure in the given cache, rebuilt on a miss.
inline pawn_entry_t *pawn_cache_probe(pawn_entry_t *cache, hashkey_t key, bitboard_t white_pawns,
                                      bitboard_t black_pawns)
{
    pawn_entry_t *entry = cache + (key & PawnCacheMask);
    if (entry->key != key) pawn_entry_fill(entry, key, white_pawns, black_pawns);
    return entry;
}

// Asks for the cache lines of the position's pawn entry (an entry may straddle
// two), so that the evaluation of a position just reached finds them loaded.
inline void pawn_prefetch(const board_t *board)
{
    const char *entry =
        reinterpret_cast<const char *>(board->pawn_cache + (board->stack->pawn_key & PawnCacheMask));
    __builtin_prefetch(entry);
    __builtin_prefetch(entry + sizeof(pawn_entry_t) - 1);
}

// Entry of the position's pawn structure in the board's pawn cache. Valid
// until the next probe of that cache that maps to the same slot.
inline pawn_entry_t *pawn_probe(const board_t *board)
{
    return pawn_cache_probe(board->pawn_cache, board->stack->pawn_key, piece_bb(board, WHITE, PAWN),
                            piece_bb(board, BLACK, PAWN));
}
