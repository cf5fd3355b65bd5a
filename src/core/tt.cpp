// SPDX-License-Identifier: GPL-3.0-or-later
// Transposition table: probing with depth-and-age replacement, storing,
// the fill estimate, and sizing and parallel clearing of the cluster array.
#include "core/tt.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/output.h"
#include "core/platform.h"

transposition_t TT = {0, nullptr, 0};

tt_entry_t *tt_probe(hashkey_t key, bool *found)
{
    tt_entry_t *entry = tt_cluster_at(key)->entry;
    const int generation = TT.generation;

    for (int i = 0; i < ClusterSize; ++i) {
        const uint64_t entry_key = entry[i].key;

        if (entry_key == 0 || entry_key == key) {
            entry[i].genbound = uint8_t((entry[i].genbound & 3) | generation);
            *found = entry_key != 0;
            return entry + i;
        }
    }

    // Each search of age weighs as much as four plies of depth.
    tt_entry_t *replace = entry;
    int replace_value = replace->depth - ((259 + generation - replace->genbound) & 0xFC);

    for (int i = 1; i < ClusterSize; ++i) {
        const int value = entry[i].depth - ((259 + generation - entry[i].genbound) & 0xFC);

        if (value < replace_value) {
            replace = entry + i;
            replace_value = value;
        }
    }

    *found = false;
    return replace;
}

void tt_save(tt_entry_t *entry, hashkey_t key, score_t score, score_t eval, int depth, int bound, move_t move)
{
    const uint64_t entry_key = entry->key;

    // A move stored under another key would be foreign to this position.
    if (move != NO_MOVE)
        entry->bestmove = uint16_t(move);
    else if (key != entry_key)
        entry->bestmove = 0;

    // Keep a much deeper bounded result for the same position.
    if (bound != EXACT_BOUND && key == entry_key && entry->depth > depth + 4) return;

    entry->key = key;
    entry->score = score;
    entry->eval = eval;
    entry->genbound = uint8_t(bound | TT.generation);
    entry->depth = uint8_t(depth);
}

int tt_hashfull(void)
{
    // Real tables have at least 16384 clusters; the bound only guards tiny test tables.
    const uint64_t sample = TT.cluster_count < 1000 ? TT.cluster_count : 1000;
    uint64_t count = 0;

    for (uint64_t c = 0; c < sample; ++c)
        for (const tt_entry_t &entry : TT.table[c].entry) count += (entry.genbound & 0xFC) == TT.generation;

    return sample == 0 ? 0 : int(count * 250 / sample);
}

void tt_new_search(void) { TT.generation = uint8_t(TT.generation + 4); }

// A fresh, empty table of mbsize MiB in place of the current one; false, with
// no table at all, when the memory cannot be had.
static bool tt_allocate(uint64_t mbsize)
{
    platform_large_free(TT.table, TT.cluster_count * sizeof(tt_cluster_t));

    const uint64_t bytes = mbsize << 20;

    TT.cluster_count = bytes / sizeof(tt_cluster_t);
    TT.table = static_cast<tt_cluster_t *>(platform_large_alloc(bytes));
    if (TT.table == nullptr) {
        TT.cluster_count = 0;
        return false;
    }
    return true;
}

void tt_resize(uint64_t mbsize)
{
    if (!tt_allocate(mbsize)) fatal_error("Failed to allocate hashtable");
}

uint64_t tt_resize_within(uint64_t mbsize)
{
    for (uint64_t size = mbsize; size >= 1; size /= 2)
        if (tt_allocate(size)) return size;
    fatal_error("Failed to allocate hashtable", ENOMEM);
}

void *tt_bzero_thread(void *slice_ptr)
{
    const tt_slice_t *slice = static_cast<const tt_slice_t *>(slice_ptr);

    // No search runs while the table is cleared.
    platform_zero_uncached(TT.table + slice->begin, (slice->end - slice->begin) * sizeof(tt_cluster_t));

    return nullptr;
}

void tt_bzero(uint64_t thread_count)
{
    if (thread_count == 0) fatal_error("Unable to zero TT: thread count equals zero", 0);

    tt_slice_t *slices = static_cast<tt_slice_t *>(malloc(sizeof(tt_slice_t) * thread_count));
    if (slices == nullptr) {
        // Short of memory: one thread clears it all.
        tt_slice_t whole = {0, TT.cluster_count, {}};
        tt_bzero_thread(&whole);
        return;
    }

    for (uint64_t i = 0; i < thread_count; ++i) {
        slices[i].begin = i * TT.cluster_count / thread_count;
        slices[i].end = (i + 1) * TT.cluster_count / thread_count;
    }

    // Clearing needs little stack; a slice whose thread cannot be started is
    // cleared here instead, so that a shortage of threads never loses the game.
    pthread_attr_t attributes;
    const bool small_stack =
        pthread_attr_init(&attributes) == 0 && pthread_attr_setstacksize(&attributes, 256 * 1024) == 0;
    uint64_t started = 1;
    for (; started < thread_count; ++started)
        if (pthread_create(&slices[started].thread, small_stack ? &attributes : nullptr, tt_bzero_thread,
                           slices + started) != 0)
            break;
    if (small_stack) pthread_attr_destroy(&attributes);

    tt_bzero_thread(slices);
    for (uint64_t i = started; i < thread_count; ++i) tt_bzero_thread(slices + i);

    for (uint64_t i = 1; i < started; ++i) pthread_join(slices[i].thread, nullptr);

    free(slices);
}
