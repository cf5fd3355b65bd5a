// SPDX-License-Identifier: GPL-3.0-or-later
// Pawn structure terms, the pawn cache, and the passed pawns' king distances.
#include <gtest/gtest.h>

#include <vector>

#include "eval/pawns.h"
#include "eval/terms.h"
#include "eval_fixture.h"

namespace {

bitboard_t squares(std::initializer_list<square_t> list)
{
    bitboard_t b = 0;
    for (square_t sq : list) b |= square_bb(sq);
    return b;
}

struct PawnCase {
    const char *name;
    bitboard_t white;
    bitboard_t black;
    scorepair_t value;
    bitboard_t white_passed;
};

// Each value is worked out by hand from the term tables, White's terms minus Black's.
TEST(PawnStructure, ValuesOfSmallStructures)
{
    const std::vector<PawnCase> cases = {
        // Two phalanx pairs (S(3, 7) each, by the left pawn's rank); all three are passed.
        {"a2 b2 c2", squares({SQ_A2, SQ_B2, SQ_C2}), 0, S(6, 14) + 3 * S(-12, -29),
         squares({SQ_A2, SQ_B2, SQ_C2})},
        // d4 defends e5 and is paid by its own rank; e5 earns nothing for being defended.
        {"d4 e5", squares({SQ_D4, SQ_E5}), 0, S(17, 26) + S(-4, 44) + S(21, 96), squares({SQ_D4, SQ_E5})},
        // Doubled and isolated once for the file; a pawn behind its own pawn still counts as passed.
        {"c2 c3", squares({SQ_C2, SQ_C3}), 0, S(-27, -42) + S(-12, -29) + S(-6, -13),
         squares({SQ_C2, SQ_C3})},
        {"c2 c3 c4", squares({SQ_C2, SQ_C3, SQ_C4}), 0, S(-27, -42) + S(-12, -29) + S(-6, -13) + S(-4, 44),
         squares({SQ_C2, SQ_C3, SQ_C4})},
        // e6 is held by d7 alone: e5 is backward and isolated, d7 backward, straggling and isolated.
        {"e5 v d7", squares({SQ_E5}), squares({SQ_D7}), S(-14, -15) - S(-29, -37), 0},
        // f5 also covers e6: both white pawns pass and form a phalanx on rank 5.
        {"e5 f5 v d7", squares({SQ_E5, SQ_F5}), squares({SQ_D7}), S(47, 57) + 2 * S(21, 96) - S(-29, -37),
         squares({SQ_E5, SQ_F5})},
        // e3 is backward and straggling (S(-20, -27)) and isolated; d5 backward and isolated.
        {"e3 v d5", squares({SQ_E3}), squares({SQ_D5}), S(-29, -37) - S(-14, -15), 0},
        // A pawn on the adjacent file behind the stop square keeps e3 from being backward.
        // (d2 defends e3; d5 stays backward and isolated.)
        {"d2 e3 v d5", squares({SQ_D2, SQ_E3}), squares({SQ_D5}), S(13, 20) - S(-14, -15), 0},
        // A straggler needs an open file ahead: e7 keeps e3 a plain backward pawn (and
        // its span covers d4, so d5 is not backward).
        {"e3 v d5 e7", squares({SQ_E3}), squares({SQ_D5, SQ_E7}), S(-5, -5) + S(-9, -10), 0},
    };
    for (const PawnCase &c : cases) {
        pawn_entry_t entry{};
        pawn_entry_fill(&entry, 1234, c.white, c.black);
        EXPECT_EQ(midgame_score(entry.value), midgame_score(c.value)) << c.name;
        EXPECT_EQ(endgame_score(entry.value), endgame_score(c.value)) << c.name;
        EXPECT_EQ(entry.passed[WHITE], c.white_passed) << c.name;
        EXPECT_EQ(entry.key, 1234u);
    }
}

TEST(PawnStructure, AttackSetsAndSpans)
{
    pawn_entry_t entry{};
    pawn_entry_fill(&entry, 1, squares({SQ_A2, SQ_C2, SQ_H4}), squares({SQ_D7}));
    EXPECT_EQ(entry.pawnAttacks[WHITE], squares({SQ_B3, SQ_B3, SQ_D3, SQ_G5}));
    EXPECT_EQ(entry.pawnAttacks2[WHITE], squares({SQ_B3}));
    EXPECT_EQ(entry.pawnAttacks[BLACK], squares({SQ_C6, SQ_E6}));
    // Adjacent files strictly ahead, no wrap from the h-file to the a-file.
    const bitboard_t b_file = FILE_A_BB << FILE_B;
    const bitboard_t g_file = FILE_A_BB << FILE_G;
    EXPECT_EQ(entry.attackSpan[WHITE],
              (b_file & ~0xFFFFull) | ((FILE_A_BB << FILE_D) & ~0xFFFFull) | (g_file & ~0xFFFFFFFFull));
    EXPECT_EQ(entry.attackSpan[BLACK],
              ((FILE_A_BB << FILE_C) | (FILE_A_BB << FILE_E)) & 0x0000FFFFFFFFFFFFull);
}

// e6, attacked by d7 and f7, stops e5 unless White attacks it twice as well.
TEST(PawnStructure, DoubleAttackedSquareStopsAPasser)
{
    struct {
        bitboard_t white;
        bool passed;
    } const cases[] = {
        {squares({SQ_D5, SQ_E5}), false},
        {squares({SQ_D5, SQ_E5, SQ_F5}), true},
    };
    for (const auto &c : cases) {
        pawn_entry_t entry{};
        pawn_entry_fill(&entry, 1, c.white, squares({SQ_D7, SQ_F7}));
        EXPECT_EQ((entry.passed[WHITE] & square_bb(SQ_E5)) != 0, c.passed);
    }
}

// Half the pawns that are blocked or whose stop square an enemy pawn attacks, at most 4.
TEST(PawnStructure, Closedness)
{
    struct {
        const char *name;
        bitboard_t white;
        bitboard_t black;
        int closedness;
    } const cases[] = {
        {"no pawns", 0, 0, 0},
        {"c4 d4 v c5 d5", squares({SQ_C4, SQ_D4}), squares({SQ_C5, SQ_D5}), 2},
        {"e4 v d6, each stop square attacked", squares({SQ_E4}), squares({SQ_D6}), 1},
        {"eight locked files", RANK_4_BB, RANK_5_BB, 4},
    };
    for (const auto &c : cases) {
        pawn_entry_t entry{};
        pawn_entry_fill(&entry, 1, c.white, c.black);
        EXPECT_EQ(entry.closedness, c.closedness) << c.name;
    }
}

TEST(PawnCache, HitsMissesAndThePawnlessEntry)
{
    std::vector<pawn_entry_t> cache(PAWN_CACHE_SIZE);
    const bitboard_t white = squares({SQ_E4});

    pawn_entry_t *first = pawn_cache_probe(cache.data(), PAWN_CACHE_SIZE, white, 0);
    EXPECT_EQ(first, &cache[0]);
    EXPECT_EQ(first->key, hashkey_t(PAWN_CACHE_SIZE));
    EXPECT_NE(first->value, 0);

    // Same key: the stored entry is returned as it stands, whatever sets are passed.
    first->value = S(1, 1);
    EXPECT_EQ(pawn_cache_probe(cache.data(), PAWN_CACHE_SIZE, white, 0)->value, S(1, 1));

    // Key 0 maps to the same slot; the pawnless entry is rebuilt empty.
    pawn_entry_t *none = pawn_cache_probe(cache.data(), 0, 0, 0);
    EXPECT_EQ(none, &cache[0]);
    EXPECT_EQ(none->key, 0u);
    EXPECT_EQ(none->value, 0);
    EXPECT_EQ(none->passed[WHITE] | none->attackSpan[WHITE] | none->pawnAttacks[WHITE], 0u);
}

TEST(PawnCache, ProbeUsesTheBoardsWorker)
{
    TestPosition pos("4k3/pp6/8/8/8/8/6PP/4K3 w - - 0 1");
    const pawn_entry_t *entry = pawn_probe(pos.get());
    EXPECT_EQ(entry, test_pawn_cache() + (pos->stack->pawn_key & PawnCacheMask));
    EXPECT_EQ(entry->key, pos->stack->pawn_key);
    EXPECT_EQ(pawn_probe(pos.get()), entry);

    // Mirror structures score opposite.
    TestPosition flipped(flip_fen("4k3/pp6/8/8/8/8/6PP/4K3 w - - 0 1"));
    EXPECT_EQ(pawn_probe(pos.get())->value, -pawn_probe(flipped.get())->value);
}

struct PassedCase {
    const char *fen;
    scorepair_t white;
};

TEST(PassedPawns, KingDistances)
{
    const std::vector<PassedCase> cases = {
        // Own king at distance 1, enemy king at distance 2.
        {"4k3/8/4P3/4K3/8/8/8/8 w - - 0 1", S(-8, 37) + S(12, -25)},
        // The enemy king next to the pawn, our king five squares away.
        {"8/3k4/4P3/8/8/8/8/K7 w - - 0 1", S(0, -18) + S(-51, -111)},
        // Two passed pawns are scored independently.
        {"4k3/8/P3P3/4K3/8/8/8/8 w - - 0 1", S(-8, 37) + S(12, -25) + S(-8, -15) + S(3, 18)},
        // Blocked pawns are not passed.
        {"4k3/8/4p3/4P3/8/8/8/4K3 w - - 0 1", 0},
    };
    for (const PassedCase &c : cases) {
        TestPosition pos(c.fen);
        const scorepair_t value = evaluate_passed_pos(pos.get(), WHITE, pawn_probe(pos.get()));
        EXPECT_EQ(midgame_score(value), midgame_score(c.white)) << c.fen;
        EXPECT_EQ(endgame_score(value), endgame_score(c.white)) << c.fen;
        EXPECT_EQ(evaluate_passed_pos(pos.get(), BLACK, pawn_probe(pos.get())), 0) << c.fen;
    }
}

} // namespace
