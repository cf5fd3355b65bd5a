// SPDX-License-Identifier: GPL-3.0-or-later
// The tuned numbers of the search: the root's aspiration windows, the margins,
// depths and counts of the search and the quiescence search in the order the
// search meets them, the histories and move ordering, and the time manager.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- the root
// Depths below AspirationDepth search the full window; from there on a line
// starts AspirationWindow around its last score and widens by that much,
// then by a quarter more at each failure.
inline constexpr int AspirationDepth = 11;
inline constexpr int AspirationWindow = 15;
inline constexpr int AspirationGrowthDivisor = 4;
// Lines that failed high or low are shown once a search has run this long.
inline constexpr int BoundLinesAfterMs = 3000;

// ---------------------------------------------------------------- the search
// A "Depth" is the deepest remaining depth at which a rule applies, a
// "MinDepth" the shallowest.
inline constexpr int RazorDepth = 1;
inline constexpr int RazorMargin = 149;
inline constexpr int BetaPruningDepth = 8;
inline constexpr int BetaMargin = 80; // per ply of depth, one less when improving
// Scores from here on may hide a mate; margins and null-move cutoffs leave them alone.
inline constexpr int KnownWinScore = 10000;
inline constexpr int NullMoveMinDepth = 3;
// The null move searches this many plies less, one more per NullMoveDepthDivisor
// plies of depth, and one more per NullMoveEvalDivisor of eval above beta (at
// most NullMoveMaxEvalReduction).
inline constexpr int NullMoveReduction = 3;
inline constexpr int NullMoveDepthDivisor = 4;
inline constexpr int NullMoveEvalDivisor = 128;
inline constexpr int NullMoveMaxEvalReduction = 3;
inline constexpr int NullMoveUnverifiedDepth = 10; // cutoffs up to here stand without verification
// The verification searches without null moves for three quarters of the reduced depth.
inline constexpr int NullMoveVerifyScale = 3;
inline constexpr int NullMoveVerifyDivisor = 4;
// A table result is stored this much deeper than the node: no search of it can do better.
inline constexpr int TbProbeDepthBonus = 6;
inline constexpr int IirDepth = 4; // reduced above this depth
inline constexpr int FutilityPruningDepth = 4;
inline constexpr int FutilityMargin = 240;
inline constexpr int FutilityMarginPerDepth = 80;
inline constexpr int LateMovePruningDepth = 6;
inline constexpr int SeePruningDepth = 5;
inline constexpr int SeeQuietMarginPerDepth = -80;
inline constexpr int SeeNoisyMarginPerDepthSquared = -25;
inline constexpr int SingularDepth = 8;         // tried above this depth
inline constexpr int SingularTtDepthMargin = 2; // the table's depth may be this much short
inline constexpr int SingularDepthDivisor = 2;  // the exclusion search's depth, of the node's
inline constexpr int LmrDepth = 2;              // reduced above this depth
inline constexpr int LmrFullMovesRoot = 4;      // moves searched at full depth before reducing
inline constexpr int LmrFullMoves = 2;
// A ply less per LmrHistoryDivisor of the butterfly history divided by LmrButterflyDivisor.
inline constexpr int LmrButterflyDivisor = 2;
inline constexpr int LmrHistoryDivisor = 1000;
inline constexpr int CurrmoveAfterMs = 3000;
inline constexpr int QsearchFutilityMargin = 120;
inline constexpr int QsearchFutilityPieces = 6; // pruned with more men than this, kings and pawns included

// The formulas of the reduction and late-move pruning tables.
inline constexpr double ReductionDivisor = 1.26;
inline constexpr double ReductionBase = 1.34;
inline constexpr double PruningImprovingPower = 1.09;
inline constexpr double PruningImprovingScale = 3.66;
inline constexpr double PruningImprovingBase = 3.17;
inline constexpr double PruningPower = 0.65;
inline constexpr double PruningScale = 3.13;
inline constexpr double PruningBase = -1.25;

// ---------------------------------------------------------------- histories and move ordering
// A cutoff at depth d moves its cells by HistoryBonusScale * d * d, at most
// HistoryBonusMax (from HistoryBonusMaxDepth on); the pull fades as a cell
// nears +-HistoryLimit.
inline constexpr int HistoryBonusScale = 14;
inline constexpr int HistoryBonusMaxDepth = 12;
inline constexpr int HistoryBonusMax = 2000;
inline constexpr int HistoryLimit = 16384;
// Captures: the victim's value and the capture history over this.
inline constexpr int CaptureHistoryDivisor = 2;
// Quiet moves: the butterfly history over ButterflyDivisor, each continuation row over ContinuationDivisor.
inline constexpr int ButterflyDivisor = 4;
inline constexpr int ContinuationDivisor = 2;
// Every noisy evasion scores above every quiet one.
inline constexpr int NoisyEvasionBase = 28672;

// ---------------------------------------------------------------- the time manager
// Sudden death: the clock over SuddenDeathMoves on average, over
// SuddenDeathMoves^SuddenDeathMaxPower at most, each with the increment.
inline constexpr double SuddenDeathMoves = 40;
inline constexpr double SuddenDeathMaxPower = 0.4;
// What a sudden-death clock keeps back beyond the overhead, at most.
inline constexpr int64_t LowClockKeep = 200;

// Before a time control the control is reached with at least
// ControlReserveOverheads overheads and 1 / ControlReserveDivisor (2%) of the
// clock at the start of the period, whichever is more.
inline constexpr int ControlReserveOverheads = 2;
inline constexpr int64_t ControlReserveDivisor = 50;
// Pondering thinks a quarter longer on average: the opponent's time is ours too.
inline constexpr int PonderTimeDivisor = 4;
// A score trend of ScoreTrendLimit (clamped there) doubles or halves the time of the next iteration.
inline constexpr int ScoreTrendLimit = 100;
// Main-worker nodes between readings of the clock and the node count.
inline constexpr int TimeCheckInterval = 1000;
