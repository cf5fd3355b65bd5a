// The tuned numbers of the search and the quiescence search: margins, depths
// and counts, in the order the search meets them.
#pragma once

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
inline constexpr int IirDepth = 4;                 // reduced above this depth
inline constexpr int FutilityPruningDepth = 4;
inline constexpr int FutilityMargin = 240;
inline constexpr int FutilityMarginPerDepth = 80;
inline constexpr int LateMovePruningDepth = 6;
inline constexpr int SeePruningDepth = 5;
inline constexpr int SeeQuietMarginPerDepth = -80;
inline constexpr int SeeNoisyMarginPerDepthSquared = -25;
inline constexpr int SingularDepth = 8;         // tried above this depth
inline constexpr int SingularTtDepthMargin = 2; // the table's depth may be this much short
inline constexpr int LmrDepth = 2;              // reduced above this depth
inline constexpr int LmrFullMovesRoot = 4;      // moves searched at full depth before reducing
inline constexpr int LmrFullMoves = 2;
inline constexpr int LmrHistoryDivisor = 1000; // a ply less per this much history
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
