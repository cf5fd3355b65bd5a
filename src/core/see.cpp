// SPDX-License-Identifier: GPL-3.0-or-later
// Threshold form of the static exchange: the swap list is never built, the
// loop stops as soon as the side to recapture cannot profit.
#include "core/see.h"

#include "core/movegen.h"
#include "core/psq.h"

namespace {

// Midgame piece values by type; the king risks nothing and an empty square is worth 0.
constexpr const score_t *SeeValue = PieceScores[MG];

} // namespace

bool see_greater_than(const board_t *board, move_t move, score_t threshold)
{
    const square_t from = from_sq(move);
    const square_t to = to_sq(move);
    const bitboard_t *bb = board->piecetype_bb;
    const boardstack_t *st = board->stack;

    int swap = SeeValue[piece_type(board->mailbox[to])] - threshold;
    if (swap < 0) return false;

    swap = SeeValue[piece_type(board->mailbox[from])] - swap;
    if (swap <= 0) return true;

    bitboard_t occupied = occupancy_bb(board) ^ square_bb(from) ^ square_bb(to);
    bitboard_t attackers = attackers_list(board, to, occupied) & occupied;
    color_t stm = piece_color(board->mailbox[from]);
    int res = 1;

    while (true) {
        stm ^= 1;
        bitboard_t stm_attackers = attackers & board->color_bb[stm];
        if (!stm_attackers) break;

        // Pinned pieces may not recapture while their pinner stands.
        if (st->pinners[stm ^ 1] & occupied) {
            stm_attackers &= ~st->king_blockers[stm];
            if (!stm_attackers) break;
        }

        res ^= 1;

        bitboard_t b;
        if ((b = stm_attackers & bb[PAWN])) {
            if ((swap = SeeValue[PAWN] - swap) < res) break;
            occupied ^= b & -b;
            attackers |= bishop_moves(to, occupied) & (bb[BISHOP] | bb[QUEEN]);
        } else if ((b = stm_attackers & bb[KNIGHT])) {
            if ((swap = SeeValue[KNIGHT] - swap) < res) break;
            occupied ^= b & -b;
        } else if ((b = stm_attackers & bb[BISHOP])) {
            if ((swap = SeeValue[BISHOP] - swap) < res) break;
            occupied ^= b & -b;
            attackers |= bishop_moves(to, occupied) & (bb[BISHOP] | bb[QUEEN]);
        } else if ((b = stm_attackers & bb[ROOK])) {
            if ((swap = SeeValue[ROOK] - swap) < res) break;
            occupied ^= b & -b;
            attackers |= rook_moves(to, occupied) & (bb[ROOK] | bb[QUEEN]);
        } else if ((b = stm_attackers & bb[QUEEN])) {
            if ((swap = SeeValue[QUEEN] - swap) < res) break;
            occupied ^= b & -b;
            attackers |= (bishop_moves(to, occupied) & (bb[BISHOP] | bb[QUEEN])) |
                         (rook_moves(to, occupied) & (bb[ROOK] | bb[QUEEN]));
        } else {
            // The king may take last only if nothing of the other side still attacks.
            return (attackers & ~board->color_bb[stm]) ? !res : res;
        }
        attackers &= occupied;
    }
    return res != 0;
}

bool see_misjudges_check(const board_t *board, move_t move)
{
    if (move_discovers_check(board, move)) return true;

    const color_t us = board->side_to_move;
    const square_t from = from_sq(move);
    const square_t eksq = get_king_square(board, color_t(us ^ 1));
    const bitboard_t line = LineBits[from][eksq];

    if (!line) return false;

    // Our sliders on the line through the origin and the king; those behind the origin count.
    const bitboard_t *bb = board->piecetype_bb;
    const bool straight = rank_of(from) == rank_of(eksq) || file_of(from) == file_of(eksq);
    const bitboard_t occupied = (occupancy_bb(board) ^ square_bb(from)) | square_bb(to_sq(move));
    bitboard_t snipers = line & board->color_bb[us] & (bb[QUEEN] | (straight ? bb[ROOK] : bb[BISHOP]));

    while (snipers) {
        const bitboard_t between = between_bb(bb_pop_first_sq(&snipers), eksq);
        const bitboard_t blockers = between & occupied;

        if ((between & square_bb(from)) && blockers && !more_than_one(blockers) &&
            (blockers & board->color_bb[us ^ 1]))
            return true;
    }
    return false;
}
