// SPDX-License-Identifier: GPL-3.0-or-later
// The limited playing strength: the level's node budget and error, and the
// seeded choice among the searched lines.
#include "engine/strength.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The levels fitted by matches against an outside scale; a level in between
// interpolates its neighbours, the node budget geometrically (each Elo point
// multiplies it by the same factor), the error and the lines linearly. Each
// rises or falls steadily with the level. The last two levels have no budget
// to speak of and a single line: the full search, which is all the strength
// there is to give. It measured even with the outside scale at 2450, so every
// level from there to the top of the range plays it.
struct strength_level_t {
    int elo;
    double nodes;
    double temperature;
    double lines;
};

// clang-format off
static constexpr strength_level_t StrengthLevels[] = {
    {1350,   6500, 22, 4},
    {1800,  42000, 16, 4},
    {2000, 190000, 12, 4},
    {2100, 280000, 10, 4},
    {2200,    1e6,  8, 4},
    {2450,   1e12,  1, 1},
    {2850,   1e12,  1, 1},
};
// clang-format on
static constexpr int LevelCount = int(sizeof StrengthLevels / sizeof StrengthLevels[0]);
static_assert(StrengthLevels[0].elo == StrengthMinElo &&
              StrengthLevels[LevelCount - 1].elo == StrengthMaxElo);

// A choice never gives away more than this many times the spread, nor more
// than a minor piece at the lowest level.
static constexpr int MaxLossFactor = 3;
static constexpr int MaxLoss = 320;

static constexpr uint64_t InitialSeed = 0x5A3C96E1D2B4F087ull;
static uint64_t GameSeed = InitialSeed;

// The level at or below elo, and how far elo lies towards the next one.
static int level_below(int elo, double *fraction)
{
    elo = std::clamp(elo, StrengthMinElo, StrengthMaxElo);
    int i = 0;
    while (i + 2 < LevelCount && elo >= StrengthLevels[i + 1].elo) ++i;
    *fraction =
        double(elo - StrengthLevels[i].elo) / double(StrengthLevels[i + 1].elo - StrengthLevels[i].elo);
    return i;
}

uint64_t strength_node_budget(int elo)
{
    double x;
    const int i = level_below(elo, &x);
    const double low = std::log(StrengthLevels[i].nodes), high = std::log(StrengthLevels[i + 1].nodes);
    return uint64_t(std::lround(std::exp(low + x * (high - low))));
}

int strength_temperature(int elo)
{
    double x;
    const int i = level_below(elo, &x);
    const double low = StrengthLevels[i].temperature, high = StrengthLevels[i + 1].temperature;
    return std::max(1, int(std::lround(low + x * (high - low))));
}

int strength_lines(int elo)
{
    double x;
    const int i = level_below(elo, &x);
    const double low = StrengthLevels[i].lines, high = StrengthLevels[i + 1].lines;
    return std::clamp(int(std::lround(low + x * (high - low))), 1, MaxStrengthLines);
}

int strength_max_loss(int elo) { return std::min(MaxLoss, MaxLossFactor * strength_temperature(elo)); }

int strength_pick(const score_t *scores, int count, int elo, uint64_t random)
{
    const int best = scores[0];
    if (count <= 1 || std::abs(best) >= MATE_FOUND) return 0;

    const double temperature = strength_temperature(elo);
    const int max_loss = strength_max_loss(elo);
    double weights[MaxStrengthLines];
    double total = 0;
    int candidates = 0;
    // Scores come sorted, so the candidates are a prefix of the lines.
    for (; candidates < std::min(count, strength_lines(elo)); ++candidates) {
        const int loss = best - scores[candidates];
        if (loss > max_loss || scores[candidates] <= -MATE_FOUND) break;
        weights[candidates] = std::exp(-loss / temperature);
        total += weights[candidates];
    }

    // The top 53 bits make a uniform number in [0, 1).
    double u = double(random >> 11) * 0x1p-53 * total;
    for (int i = 0; i < candidates - 1; ++i) {
        if (u < weights[i]) return i;
        u -= weights[i];
    }
    return candidates - 1;
}

// splitmix64: every input bit reaches every output bit.
static uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t strength_random(hashkey_t position_key) { return mix(GameSeed ^ mix(position_key)); }

void strength_new_game(void) { GameSeed = mix(GameSeed); }

void strength_reset_seed(void) { GameSeed = InitialSeed; }
