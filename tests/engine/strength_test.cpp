// SPDX-License-Identifier: GPL-3.0-or-later
// The limited strength's levels and its choice among the searched lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "engine/strength.h"

namespace {

// The random numbers of evenly spread fractions of [0, 1).
uint64_t random_at(double fraction) { return uint64_t(fraction * 0x1p64); }

// How often each line is picked over evenly spread random numbers.
std::array<int, MaxStrengthLines> pick_counts(const score_t *scores, int count, int elo)
{
    std::array<int, MaxStrengthLines> counts{};
    for (int i = 0; i < 1000; ++i) ++counts[size_t(strength_pick(scores, count, elo, random_at(i / 1000.0)))];
    return counts;
}

} // namespace

// More Elo never buys fewer nodes or a wider error, and the scale ends at its ends.
TEST(StrengthTest, LevelsRiseSteadilyWithElo)
{
    for (int elo = StrengthMinElo; elo < StrengthMaxElo; ++elo) {
        EXPECT_LE(strength_node_budget(elo), strength_node_budget(elo + 1)) << elo;
        EXPECT_GE(strength_temperature(elo), strength_temperature(elo + 1)) << elo;
        EXPECT_GE(strength_max_loss(elo), strength_max_loss(elo + 1)) << elo;
    }
    EXPECT_LT(strength_node_budget(StrengthMinElo) * 10, strength_node_budget(StrengthMaxElo));
    EXPECT_GT(strength_temperature(StrengthMinElo), 5 * strength_temperature(StrengthMaxElo));
    EXPECT_EQ(strength_node_budget(StrengthMinElo - 100), strength_node_budget(StrengthMinElo));
    EXPECT_EQ(strength_node_budget(StrengthMaxElo + 100), strength_node_budget(StrengthMaxElo));
    // A minor piece is the most a choice may give away.
    EXPECT_LE(strength_max_loss(StrengthMinElo), 320);
}

// Whatever the random number: no more lines than the level's, no loss beyond
// its limit, a found mate always, a line into a mate only when all are.
TEST(StrengthTest, PickStaysWithinTheLevelsLimits)
{
    const score_t mate_in_3 = MATE - 5, mated_in_2 = -MATE + 4;
    const std::array<score_t, 4> lines[] = {
        {30, 20, 10, 0},
        {100, 40, -20, -80},
        {100, -200, -210, -220},
        {mate_in_3, MATE - 7, 900, 800},
        {0, -10, mated_in_2, mated_in_2},
        {mated_in_2, mated_in_2 - 2, -MATE + 2, -MATE + 2},
    };
    for (int elo = StrengthMinElo; elo <= StrengthMaxElo; elo += 100)
        for (const auto &scores : lines)
            for (int count = 1; count <= 4; ++count) {
                SCOPED_TRACE("elo " + std::to_string(elo) + ", lines from " + std::to_string(scores[0]) +
                             ", count " + std::to_string(count));
                const auto counts = pick_counts(scores.data(), count, elo);
                for (int i = 1; i < MaxStrengthLines; ++i) {
                    if (counts[size_t(i)] == 0) continue;
                    EXPECT_LT(i, std::min(count, strength_lines(elo)));
                    EXPECT_LE(scores[0] - scores[size_t(i)], strength_max_loss(elo));
                    EXPECT_LT(std::abs(scores[0]), MATE_FOUND);
                    EXPECT_GT(scores[size_t(i)], -MATE_FOUND);
                }
            }

    // The lowest level plays every one of four close lines now and then, the
    // top one the best alone.
    const score_t close[4] = {30, 20, 10, 0};
    for (const int count : pick_counts(close, 4, StrengthMinElo)) EXPECT_GT(count, 0);
    EXPECT_EQ(pick_counts(close, 4, StrengthMaxElo)[0], 1000);
}

// The best line is picked more often as the level rises, and most often of all.
TEST(StrengthTest, ErrorShrinksAsTheLevelRises)
{
    const score_t scores[4] = {40, 25, 10, -20};
    int last_best = 0;
    for (int elo = StrengthMinElo; elo <= StrengthMaxElo; elo += 300) {
        const auto counts = pick_counts(scores, 4, elo);
        EXPECT_GE(counts[0], last_best) << elo;
        for (int i = 1; i < 4; ++i) EXPECT_GE(counts[0], counts[size_t(i)]) << elo;
        last_best = counts[0];
    }
    EXPECT_GT(last_best, 500);
}

// The same game seed and position give the same number; another position or
// the next game another one; a reset seed repeats the games from the start.
TEST(StrengthTest, RandomIsSeededByGameAndPosition)
{
    strength_reset_seed();
    const uint64_t first = strength_random(0x1234);
    EXPECT_EQ(strength_random(0x1234), first);
    EXPECT_NE(strength_random(0x1235), first);
    strength_new_game();
    const uint64_t next_game = strength_random(0x1234);
    EXPECT_NE(next_game, first);
    strength_reset_seed();
    EXPECT_EQ(strength_random(0x1234), first);
    strength_new_game();
    EXPECT_EQ(strength_random(0x1234), next_game);
    strength_reset_seed();
}
