// SPDX-License-Identifier: GPL-3.0-or-later
// Transposition table: one shared, lock-free table of 64-byte clusters of four
// entries, keyed by the position key, with depth-and-age replacement.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "core/types.h"

// A field that several search threads read and write without a lock. Loads and
// stores are relaxed atomics (plain moves on x86-64), so torn entries are
// possible but well-defined; the full key check and the move tests of the
// search deal with them. Plain copies of whole entries are only made while no
// search runs (clearing).
template <typename T> struct tt_field_t {
    alignas(std::atomic_ref<T>::required_alignment) T raw;

    operator T() const { return std::atomic_ref<T>(const_cast<T &>(raw)).load(std::memory_order_relaxed); }
    tt_field_t &operator=(T value)
    {
        std::atomic_ref<T>(raw).store(value, std::memory_order_relaxed);
        return *this;
    }
};

enum : uint8_t { NO_BOUND = 0, UPPER_BOUND = 1, LOWER_BOUND = 2, EXACT_BOUND = 3 };

//  bytes  0-7   key       full position key, 0 when empty
//  bytes  8-9   score     stored-form search score or NO_SCORE
//  bytes 10-11  eval      static evaluation or NO_SCORE
//  byte  12     depth     remaining depth of the score
//  byte  13     genbound  generation (bits 2-7) | bound (bits 0-1)
//  bytes 14-15  bestmove  best move or refutation, 0 when none
// An empty entry is all zero bytes, so that fresh zeroed memory is an empty
// table. Only the key, depth and genbound of an entry that was not found are
// ever read; its score and eval are written before its key can match.
struct tt_entry_t {
    tt_field_t<uint64_t> key;
    tt_field_t<score_t> score;
    tt_field_t<score_t> eval;
    tt_field_t<uint8_t> depth;
    tt_field_t<uint8_t> genbound;
    tt_field_t<uint16_t> bestmove;
};

inline constexpr int ClusterSize = 4;

struct alignas(64) tt_cluster_t {
    tt_entry_t entry[ClusterSize];
};

static_assert(sizeof(tt_entry_t) == 16);
static_assert(sizeof(tt_cluster_t) == 64);

// On a line of its own: every probe of every thread reads it.
struct alignas(64) transposition_t {
    uint64_t cluster_count;
    tt_cluster_t *table;
    uint8_t generation;
};

extern transposition_t TT;

// Multiply-high range reduction: any cluster count works and no division is needed.
inline tt_cluster_t *tt_cluster_at(hashkey_t key)
{
    return TT.table + uint64_t((unsigned __int128)key * TT.cluster_count >> 64);
}

// Asks for a cluster ahead of its probe: the search calls it with the key a
// move will give as soon as it has chosen the move, and the null move with its key.
inline void tt_prefetch(hashkey_t key) { __builtin_prefetch(tt_cluster_at(key)); }

// Stored mate and table-win scores count from the stored node, search scores
// from the root.
constexpr score_t score_to_tt(int score, int ply)
{
    return score_t(score >= TbWinFound ? score + ply : score <= -TbWinFound ? score - ply : score);
}

constexpr score_t score_from_tt(int score, int ply)
{
    return score_t(score >= TbWinFound ? score - ply : score <= -TbWinFound ? score + ply : score);
}

// Returns the entry holding the key (found = true), else the first empty entry
// or the least valuable one of the cluster (found = false). Never null.
tt_entry_t *tt_probe(hashkey_t key, bool *found);

// Stores a node's result into the entry its probe returned; score is in stored form.
void tt_save(tt_entry_t *entry, hashkey_t key, score_t score, score_t eval, int depth, int bound,
             move_t move);

// Per-mille of sampled entries written or hit in the current generation.
int tt_hashfull(void);

void tt_new_search(void);

// Reallocates the table to the given size, empty: the new memory comes zeroed
// and needs no clearing. Fatal when memory is short.
void tt_resize(uint64_t mbsize);
// The same while playing, where running short of memory must not end the game:
// the largest table of mbsize halved as often as needed that can be had, empty.
// Returns its size in MiB.
uint64_t tt_resize_within(uint64_t mbsize);

// Clears every entry of the table in use, spreading the work over
// thread_count threads; the share of a thread that cannot be started is
// cleared by the caller.
void tt_bzero(uint64_t thread_count);

// One clearing thread's share: clusters begin .. end - 1.
struct tt_slice_t {
    uint64_t begin;
    uint64_t end;
    pthread_t thread;
};

void *tt_bzero_thread(void *slice);
