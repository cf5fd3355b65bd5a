// SPDX-License-Identifier: GPL-3.0-or-later
// Transposition table: probe and replacement, store rules, mate scores,
// fill estimate and clearing.
#include <gtest/gtest.h>

#include <vector>

#include "core/tt.h"
#include "support/engine_setup.h"

namespace {

// A 1 MiB table in generation 4, as in the first search after start-up.
class TTTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        tt_resize(1);
        TT.generation = 4;
    }
    void TearDown() override { TT.generation = 0; }

    // Keys that land in the same cluster as `base` but differ from it.
    static std::vector<hashkey_t> cluster_mates(hashkey_t base, int count)
    {
        std::vector<hashkey_t> keys;
        for (hashkey_t k = base + 1; int(keys.size()) < count; ++k)
            if (tt_cluster_at(k) == tt_cluster_at(base)) keys.push_back(k);
        return keys;
    }
};

TEST_F(TTTest, SizesAndIndex)
{
    EXPECT_EQ(TT.cluster_count, 16384u);
    tt_resize(16);
    EXPECT_EQ(TT.cluster_count, 262144u);
    EXPECT_EQ(tt_cluster_at(0), TT.table);
    EXPECT_EQ(tt_cluster_at(~0ull), TT.table + TT.cluster_count - 1);
    EXPECT_EQ(tt_cluster_at(0x8000000000000000ull), TT.table + TT.cluster_count / 2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(TT.table) % 64, 0u);
}

TEST_F(TTTest, ClearedTableMissesOnFirstEntry)
{
    for (hashkey_t key : {0ull, 1ull, 0x123456789abcdefull, ~0ull}) {
        bool found = true;
        tt_entry_t *entry = tt_probe(key, &found);
        EXPECT_FALSE(found);
        EXPECT_EQ(entry, tt_cluster_at(key)->entry);
        EXPECT_EQ(entry->score, 0);
        EXPECT_EQ(entry->eval, 0);
        EXPECT_EQ(entry->bestmove, 0);
        EXPECT_EQ(entry->genbound, 4) << "probe refreshes the generation of an empty entry";
    }
}

// A resize hands out fresh memory that is not cleared again: it must be all
// zero bytes (the empty entry) however full the old table was, at every size.
TEST_F(TTTest, ResizedTableIsEmptyWithoutClearing)
{
    auto fill = [] {
        for (uint64_t c = 0; c < TT.cluster_count; ++c)
            for (tt_entry_t &e : TT.table[c].entry) tt_save(&e, c + 1, 7, 7, 9, EXACT_BOUND, 1234);
    };
    auto all_zero = [] { return all_zero_bytes(TT.table, TT.cluster_count * sizeof(tt_cluster_t)); };

    for (uint64_t mb : {1, 3, 2, 2}) {
        fill();
        tt_resize(mb);
        EXPECT_EQ(TT.cluster_count, mb << 14);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(TT.table) % (2 << 20), 0u) << "huge-page aligned";
        EXPECT_TRUE(all_zero()) << mb << " MiB";
    }
    fill();
    EXPECT_EQ(tt_resize_within(4), 4u);
    EXPECT_TRUE(all_zero());
    bool found = true;
    tt_probe(1, &found);
    EXPECT_FALSE(found);
}

TEST_F(TTTest, StoreThenHitAndKeyZeroNeverHits)
{
    const hashkey_t key = 0xfeedbeefcafe1234ull;
    bool found;
    tt_save(tt_probe(key, &found), key, 55, -20, 7, LOWER_BOUND, create_move(SQ_E2, SQ_E4));
    TT.generation = 8;

    tt_entry_t *entry = tt_probe(key, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(entry->score, 55);
    EXPECT_EQ(entry->eval, -20);
    EXPECT_EQ(entry->depth, 7);
    EXPECT_EQ(entry->genbound, 8 | LOWER_BOUND) << "hit refreshes generation, keeps bound";
    EXPECT_EQ(move_t(entry->bestmove), create_move(SQ_E2, SQ_E4));

    tt_probe(0, &found);
    EXPECT_FALSE(found);
}

TEST_F(TTTest, ReplacementByDepthAndAge)
{
    const hashkey_t base = 0x0123456789abcdefull;
    std::vector<hashkey_t> keys = cluster_mates(base, 5);
    tt_entry_t *cluster = tt_cluster_at(base)->entry;
    bool found;

    // Equal depth and age everywhere: the first entry is the victim.
    for (int i = 0; i < 4; ++i) tt_save(tt_probe(keys[i], &found), keys[i], 0, 0, 5, EXACT_BOUND, 0);
    EXPECT_EQ(tt_probe(base, &found), cluster);
    EXPECT_FALSE(found);

    // Depth 10 four searches old (10 - 16) goes before depth 0 of this search.
    tt_bzero(1);
    TT.generation = 4;
    tt_save(tt_probe(keys[0], &found), keys[0], 0, 0, 0, EXACT_BOUND, 0);
    TT.generation = 0xF4; // four searches earlier, wrapped
    for (int i = 1; i < 4; ++i) tt_save(tt_probe(keys[i], &found), keys[i], 0, 0, 10 + i, EXACT_BOUND, 0);
    tt_save(cluster + 1, keys[1], 0, 0, 10, EXACT_BOUND, 0);
    TT.generation = 4;
    EXPECT_EQ(tt_probe(keys[4], &found), cluster + 1);
    EXPECT_FALSE(found);
    EXPECT_EQ(cluster[1].genbound, 0xF4 | EXACT_BOUND) << "a victim keeps its genbound";
}

TEST_F(TTTest, StoreRules)
{
    const hashkey_t key = 0x1111222233334444ull, other = key ^ 0x10;
    const move_t m1 = create_move(SQ_G1, SQ_F3), m2 = create_move(SQ_B1, SQ_C3);
    bool found;
    tt_entry_t *entry = tt_probe(key, &found);

    tt_save(entry, key, 100, 10, 12, LOWER_BOUND, m1);

    // Shallower bounded result with a move: only the move changes.
    tt_save(entry, key, -50, 20, 7, UPPER_BOUND, m2);
    EXPECT_EQ(entry->score, 100);
    EXPECT_EQ(entry->depth, 12);
    EXPECT_EQ(move_t(entry->bestmove), m2);

    // Exactly four plies shallower still overwrites; no move keeps the old one.
    tt_save(entry, key, -60, 30, 8, UPPER_BOUND, 0);
    EXPECT_EQ(entry->score, -60);
    EXPECT_EQ(entry->eval, 30);
    EXPECT_EQ(entry->depth, 8);
    EXPECT_EQ(entry->genbound, 4 | UPPER_BOUND);
    EXPECT_EQ(move_t(entry->bestmove), m2);

    // Exact results always overwrite.
    tt_save(entry, key, 1, 2, 0, EXACT_BOUND, 0);
    EXPECT_EQ(entry->depth, 0);
    EXPECT_EQ(entry->score, 1);

    // Another key without a move drops the foreign move, even at lower depth.
    tt_save(entry, key, 1, 2, 30, EXACT_BOUND, m1);
    tt_save(entry, other, 3, 4, 1, UPPER_BOUND, 0);
    EXPECT_EQ(entry->key, other);
    EXPECT_EQ(entry->bestmove, 0);
    EXPECT_EQ(entry->depth, 1);
}

// Mate and table-win scores are stored as distances from the node and read
// back as distances from the root; every other score is stored as it is.
TEST(TTScores, MateAndTableWinConversion)
{
    EXPECT_EQ(score_to_tt(MATE - 10, 4), MATE - 6);
    EXPECT_EQ(score_from_tt(MATE - 6, 2), MATE - 8);
    EXPECT_EQ(score_to_tt(-MATE + 10, 4), -MATE + 6);
    EXPECT_EQ(score_from_tt(-MATE + 6, 2), -MATE + 8);
    EXPECT_EQ(score_to_tt(MATE_FOUND, 3), MATE_FOUND + 3);
    EXPECT_EQ(score_to_tt(tb_win_in(10), 4), tb_win_in(6));
    EXPECT_EQ(score_from_tt(tb_win_in(6), 2), tb_win_in(8));
    EXPECT_EQ(score_to_tt(tb_loss_in(10), 4), tb_loss_in(6));
    EXPECT_EQ(score_from_tt(tb_loss_in(6), 2), tb_loss_in(8));
    EXPECT_EQ(score_to_tt(TbWinFound, 3), TbWinFound + 3);
    EXPECT_EQ(score_to_tt(TbWinFound - 1, 3), TbWinFound - 1);
    EXPECT_EQ(score_from_tt(-TbWinFound + 1, 3), -TbWinFound + 1);
    EXPECT_EQ(score_to_tt(0, 100), 0);
    // The band lies between the evaluations and the mates.
    EXPECT_LT(tb_win_in(0), MATE_FOUND);
    EXPECT_GE(tb_win_in(MAX_PLIES), TbWinFound);
}

TEST_F(TTTest, HashfullCountsCurrentGeneration)
{
    EXPECT_EQ(tt_hashfull(), 0);
    TT.generation = 0;
    EXPECT_EQ(tt_hashfull(), 1000) << "empty entries carry generation 0";

    TT.generation = 4;
    bool found;
    // Fill the first entry of each of the first 1000 clusters: 1000 of 4000 sampled.
    for (uint64_t c = 0; c < 1000; ++c) {
        tt_entry_t *entry = TT.table[c].entry;
        tt_save(entry, 1000 + c, 0, 0, 1, LOWER_BOUND, 0);
    }
    tt_save(tt_probe(~0ull, &found), ~0ull, 0, 0, 1, LOWER_BOUND, 0); // outside the sample
    EXPECT_EQ(tt_hashfull(), 250);
    tt_new_search();
    EXPECT_EQ(TT.generation, 8);
    EXPECT_EQ(tt_hashfull(), 0);
}

TEST(TTGeneration, WrapsModulo256)
{
    TT.generation = 252;
    tt_new_search();
    EXPECT_EQ(TT.generation, 0);
}

TEST(TTFatal, ZeroThreadsAndHugeHash)
{
    EXPECT_EXIT(tt_bzero(0), ::testing::ExitedWithCode(1), "^Unable to zero TT: thread count equals zero\n$");
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Sanitizer allocators abort on such a request instead of failing it.
    EXPECT_EXIT(tt_resize(uint64_t(1) << 43), ::testing::ExitedWithCode(1),
                "^Failed to allocate hashtable: .+\n$");
#endif
}

} // namespace
