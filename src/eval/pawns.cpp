// SPDX-License-Identifier: GPL-3.0-or-later
// Pawn-structure terms (backward, stragglers, phalanxes, defenders, passed,
// doubled, isolated) and the pawn cache entry they fill.
#include "eval/pawns.h"

#include "core/board.h"

namespace {

constexpr scorepair_t BackwardPenalty = S(-5, -5);
constexpr scorepair_t StragglerPenalty = S(-15, -22);
constexpr scorepair_t DoubledPenalty = S(-18, -32);
constexpr scorepair_t IsolatedPenalty = S(-9, -10);

// Indexed by the pawn's relative rank (0 = its own first rank).
constexpr scorepair_t PhalanxBonus[8] = {
    S(0, 0), S(3, 7), S(12, 6), S(22, 27), S(47, 57), S(161, 216), S(182, 219), S(0, 0),
};
// Index 6 is zero because a pawn on its seventh rank could only defend a pawn on the last rank,
// where none can stand.
constexpr scorepair_t DefenderBonus[8] = {
    S(0, 0), S(13, 20), S(10, 20), S(17, 26), S(41, 68), S(155, 95), S(0, 0), S(0, 0),
};
constexpr scorepair_t PassedBonus[8] = {
    S(0, 0), S(-12, -29), S(-6, -13), S(-4, 44), S(21, 96), S(47, 172), S(55, 296), S(0, 0),
};

// The relative rank lets both colours share one table: a White pawn on e4 and a Black pawn on e5
// both read index 3. An empty set gives 0.
template <color_t Us> scorepair_t rank_bonus_sum(const scorepair_t (&table)[8], bitboard_t b)
{
    scorepair_t sum = 0;
    while (b) sum += table[relative_rank(Us, rank_of(bb_pop_first_sq(&b)))];
    return sum;
}

template <color_t Us>
scorepair_t evaluate_backward(const pawn_entry_t *entry, bitboard_t ours, bitboard_t theirs)
{
    constexpr color_t Them = Us ^ 1;
    // A stop square counts when an enemy pawn attacks it and it lies outside our own attack span,
    // so no neighbouring pawn can cover it by advancing. The shift back below turns stop squares
    // into the pawns behind them.
    const bitboard_t stops = forward<Us>(ours) & entry->pawnAttacks[Them] & ~entry->attackSpan[Us];
    const bitboard_t backward = forward<Them>(stops);
    const bitboard_t low_ranks = Us == WHITE ? RANK_2_3_BB : RANK_6_7_BB;
    // The rear fill drops pawns with an enemy pawn ahead on their file. A straggler is still in
    // the backward set, so it pays both penalties: S(-5, -5) + S(-15, -22) = S(-20, -27).
    const bitboard_t stragglers = backward & low_ranks & ~rear_fill<Us>(theirs);
    return popcount(backward) * BackwardPenalty + popcount(stragglers) * StragglerPenalty;
}

template <color_t Us> scorepair_t evaluate_connected(bitboard_t ours)
{
    // A pawn with a neighbour on its h-side, and a pawn with an own pawn on a square it attacks.
    const bitboard_t phalanx = ours & shift_left(ours);
    const bitboard_t defenders = ours & (Us == WHITE ? shift_down_left(ours) | shift_down_right(ours)
                                                     : shift_up_left(ours) | shift_up_right(ours));
    // Pawns on d4, e4 and f4 give two phalanx entries (d4 and e4), so 2 * S(22, 27) = S(44, 54). A
    // pawn defending two others is counted once.
    return rank_bonus_sum<Us>(PhalanxBonus, phalanx) + rank_bonus_sum<Us>(DefenderBonus, defenders);
}

template <color_t Us> scorepair_t evaluate_passed(pawn_entry_t *entry, bitboard_t ours, bitboard_t theirs)
{
    constexpr color_t Them = Us ^ 1;
    // A square stops a pawn if an enemy pawn stands there or enemy pawns attack it more often than
    // ours guard it. One attack against one guard does not stop it; two against one does, through
    // the second term.
    const bitboard_t stoppers = (entry->pawnAttacks[Them] & ~entry->pawnAttacks[Us]) |
                                (entry->pawnAttacks2[Them] & ~entry->pawnAttacks2[Us]) | theirs;
    const bitboard_t passed = ours & ~rear_fill<Us>(stoppers);
    // Stored as well as scored: evaluate_passed_pos later walks this set to add the king
    // distances.
    entry->passed[Us] = passed;
    return rank_bonus_sum<Us>(PassedBonus, passed);
}

scorepair_t evaluate_doubled_isolated(bitboard_t ours)
{
    scorepair_t value = 0;
    for (int file = FILE_A; file <= FILE_H; ++file) {
        const bitboard_t on_file = ours & (FILE_A_BB << file);
        if (!on_file) continue;
        // Both penalties are charged per file, not per pawn: two or three pawns on a file without
        // neighbours cost S(-18, -32) + S(-9, -10) = S(-27, -42).
        if (more_than_one(on_file)) value += DoubledPenalty;
        const bitboard_t neighbours = shift_left(FILE_A_BB << file) | shift_right(FILE_A_BB << file);
        if (!(ours & neighbours)) value += IsolatedPenalty;
    }
    return value;
}

template <color_t Us> void fill_attacks(pawn_entry_t *entry, bitboard_t ours)
{
    const bitboard_t left = forward_left<Us>(ours);
    const bitboard_t right = forward_right<Us>(ours);
    entry->pawnAttacks[Us] = left | right;
    // At most two pawns can attack a square, one from each side, so the overlap is exactly the
    // doubly attacked set.
    entry->pawnAttacks2[Us] = left & right;
    const bitboard_t ahead = front_fill<Us>(ours);
    entry->attackSpan[Us] = shift_left(ahead) | shift_right(ahead);
}

// Half the pawns that cannot advance, blocked by or held under an enemy pawn's attack, capped at 4.
int closedness(const pawn_entry_t *entry, bitboard_t white_pawns, bitboard_t black_pawns)
{
    // Pawns on e4 and e5 with no others block each other, which counts 2 and gives a closedness of
    // 1. A pawn held up by a pawn of its own colour is not counted.
    const int blocked = popcount(white_pawns & shift_down(black_pawns | entry->pawnAttacks[BLACK])) +
                        popcount(black_pawns & shift_up(white_pawns | entry->pawnAttacks[WHITE]));
    return blocked / 2 < 4 ? blocked / 2 : 4;
}

template <color_t Us> scorepair_t evaluate_side(pawn_entry_t *entry, bitboard_t ours, bitboard_t theirs)
{
    return evaluate_backward<Us>(entry, ours, theirs) + evaluate_connected<Us>(ours) +
           evaluate_passed<Us>(entry, ours, theirs) + evaluate_doubled_isolated(ours);
}

} // namespace

void pawn_entry_fill(pawn_entry_t *entry, hashkey_t key, bitboard_t white_pawns, bitboard_t black_pawns)
{
    entry->key = key;
    // Both colours' attacks must be in place before anything below, since closedness and the
    // backward and passed terms read the enemy's attacks too.
    fill_attacks<WHITE>(entry, white_pawns);
    fill_attacks<BLACK>(entry, black_pawns);
    entry->closedness = closedness(entry, white_pawns, black_pawns);
    // Kept from White's view. The two calls also fill passed[WHITE] and passed[BLACK].
    entry->value = evaluate_side<WHITE>(entry, white_pawns, black_pawns) -
                   evaluate_side<BLACK>(entry, black_pawns, white_pawns);
}
