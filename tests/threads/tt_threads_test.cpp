// SPDX-License-Identifier: GPL-3.0-or-later
// Transposition table under threads: parallel clearing (also with more threads
// than clusters) and lock-free probing and storing from several threads.
#include <gtest/gtest.h>

#include <pthread.h>

#include <vector>

#include "core/tt.h"
#include "support/engine_setup.h"

namespace {

// An empty entry is all zero bytes.
bool table_is_empty() { return all_zero_bytes(TT.table, TT.cluster_count * sizeof(tt_cluster_t)); }

void fill_table()
{
    for (uint64_t c = 0; c < TT.cluster_count; ++c)
        for (tt_entry_t &e : TT.table[c].entry) tt_save(&e, c + 1, 7, 7, 9, EXACT_BOUND, 1234);
}

TEST(TTClear, ManyThreadsTileTheTable)
{
    tt_resize(1);
    EXPECT_TRUE(table_is_empty());
    for (uint64_t threads : {1, 2, 7, 16}) {
        fill_table();
        tt_bzero(threads);
        EXPECT_TRUE(table_is_empty()) << threads << " threads";
    }
}

TEST(TTClear, MoreThreadsThanClusters)
{
    const transposition_t saved = TT;
    std::vector<tt_cluster_t> tiny(3);

    TT.table = tiny.data();
    TT.cluster_count = tiny.size();
    fill_table();
    tt_bzero(8);
    EXPECT_TRUE(table_is_empty());
    TT = saved;
}

// Several threads probe and store overlapping keys at once, as search workers
// do (stores may land in entries another thread has just taken over). The
// thread sanitizer build checks that every access is well-defined.
void *hammer(void *arg)
{
    const uint64_t seed = *static_cast<uint64_t *>(arg);
    uint64_t x = seed;
    for (int i = 0; i < 50000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const hashkey_t key = (x & 0xFFF) * 0x9E3779B97F4A7C15ull + 1;
        bool found;
        tt_entry_t *entry = tt_probe(key, &found);
        tt_save(entry, key, score_t(x & 0x3FF), score_t(x >> 54), int(x & 31), int(x & 3), move_t(x & 0xFFF));
        if ((i & 4095) == 0) (void)tt_hashfull();
    }
    return nullptr;
}

TEST(TTThreads, ConcurrentProbeAndSave)
{
    tt_resize(1);
    tt_new_search();
    pthread_t threads[4];
    uint64_t seeds[4] = {1, 2, 3, 4};
    for (int t = 0; t < 4; ++t) ASSERT_EQ(pthread_create(&threads[t], nullptr, hammer, &seeds[t]), 0);
    for (int t = 0; t < 4; ++t) pthread_join(threads[t], nullptr);

    int stored = 0;
    for (uint64_t c = 0; c < TT.cluster_count; ++c)
        for (const tt_entry_t &e : TT.table[c].entry) {
            stored += e.key != 0;
            if (e.key != 0) {
                EXPECT_EQ(tt_cluster_at(e.key), &TT.table[c]);
            }
        }
    EXPECT_GT(stored, 0);
    tt_bzero(1);
}

} // namespace
