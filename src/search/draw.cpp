// SPDX-License-Identifier: GPL-3.0-or-later
// Fifty-move rule, repetition and upcoming-repetition tests.
#include "search/draw.h"

#include "core/bitboard.h"
#include "core/movegen.h"
#include "core/zobrist.h"

bool game_is_drawn(const board_t *board, int ply)
{
    const boardstack_t *st = board->stack;

    // Checkmate on the hundredth ply wins over the fifty-move rule.
    if (st->rule50 > 99) {
        if (!st->checkers) return true;

        extmove_t list[MAX_MOVES];
        return generate_all(list, board) != list;
    }

    // A positive distance below ply lies inside the search line; a negative
    // one marks a third occurrence, drawn wherever it stands.
    return st->repetition != 0 && st->repetition < ply;
}

bool game_has_cycle(const board_t *board, int ply)
{
    const boardstack_t *st = board->stack;
    const int end = st->rule50 < st->plies_since_nullmove ? st->rule50 : st->plies_since_nullmove;

    if (end < 3) return false;

    const hashkey_t key = st->board_key;
    const bitboard_t occupied = occupancy_bb(board);
    const boardstack_t *q = st->prev;

    for (int i = 3; i <= end; i += 2) {
        q = q->prev->prev;

        const hashkey_t diff = key ^ q->board_key;
        int slot;

        if (CyclicKeys[cyclic_hash1(diff)] == diff)
            slot = cyclic_hash1(diff);
        else if (CyclicKeys[cyclic_hash2(diff)] == diff)
            slot = cyclic_hash2(diff);
        else
            continue;

        const move_t move = CyclicMoves[slot];
        const square_t s1 = from_sq(move);
        const square_t s2 = to_sq(move);

        if (between_bb(s1, s2) & occupied) continue;

        if (i < ply) return true;

        // Before the root only a move of our own piece back into a repeated
        // position counts; the other side's piece cannot move now.
        const piece_t piece = piece_on(board, s1) != NO_PIECE ? piece_on(board, s1) : piece_on(board, s2);

        if (q->repetition != 0 && piece_color(piece) == board->side_to_move) return true;
    }
    return false;
}
