// SPDX-License-Identifier: GPL-3.0-or-later
// Move generators (legal, pseudo-legal, evasions, captures, quiet moves) in a
// fixed output order, and the legality, pseudo-legality and gives-check tests.
#pragma once

#include "core/board.h"
#include "core/move.h"

// ---------------------------------------------------------------- generators
// Each writes moves from list on and returns the new end; none reads the list.
extmove_t *generate_all(extmove_t *list, const board_t *board);
extmove_t *generate_classic(extmove_t *list, const board_t *board);
extmove_t *generate_evasions(extmove_t *list, const board_t *board);
// in_qsearch restricts promotions to queen promotions.
extmove_t *generate_captures(extmove_t *list, const board_t *board, bool in_qsearch);
extmove_t *generate_quiet(extmove_t *list, const board_t *board);
// The moves of generate_quiet that give check, in the same order.
extmove_t *generate_quiet_checks(extmove_t *list, const board_t *board);
// The legal captures alone, en passant and capturing promotions included.
extmove_t *generate_legal_captures(extmove_t *list, const board_t *board);

// Number of legal moves, as generate_all would list them (perft's last ply).
int count_legal_moves(const board_t *board);

// Whether a move takes a piece, en passant included (castling never does,
// though its target square holds our rook).
inline bool move_is_capture(const board_t *board, move_t move)
{
    const move_t type = move_type(move);
    return type == EN_PASSANT || (type != CASTLING && board->mailbox[to_sq(move)] != NO_PIECE);
}

// ---------------------------------------------------------------- validation
// Whether a move from elsewhere (table, killer, counter) is one the
// generators could produce here. Any 16-bit value may be passed.
bool move_is_pseudo_legal(const board_t *board, move_t move);

// Whether a pseudo-legal move keeps the mover's king safe, castling included.
inline bool move_is_legal(const board_t *board, move_t move)
{
    const color_t us = board->side_to_move;
    const square_t from = from_sq(move);
    const square_t to = to_sq(move);
    const square_t ksq = get_king_square(board, us);
    const bitboard_t occupied = occupancy_bb(board);
    const bitboard_t enemy = board->color_bb[us ^ 1];
    const bitboard_t *bb = board->piecetype_bb;

    if (move_type(move) == EN_PASSANT) {
        // Taking two pawns off one rank can open it onto our king.
        const square_t capsq = us == WHITE ? to - 8 : to + 8;
        const bitboard_t occ = (occupied ^ square_bb(from) ^ square_bb(capsq)) | square_bb(to);

        return !(rook_moves(ksq, occ) & enemy & (bb[ROOK] | bb[QUEEN])) &&
               !(bishop_moves(ksq, occ) & enemy & (bb[BISHOP] | bb[QUEEN]));
    }

    if (move_type(move) == CASTLING) {
        const square_t kdest = castling_king_dest(us, from < to);
        const int step = kdest > from ? -1 : 1;

        for (square_t sq = kdest; sq != from; sq += step)
            if (attackers_list(board, sq, occupied) & enemy) return false;

        // A castling rook off its corner may have been shielding the king's
        // destination from a rook or queen further along the back rank, in
        // either mode (a FEN may set up Chess960 squares in standard chess).
        // From a corner there is nothing beyond it to shield.
        return (square_bb(to) & (FILE_A_BB | FILE_H_BB)) ||
               !(rook_moves(kdest, occupied ^ square_bb(to)) & enemy & (bb[ROOK] | bb[QUEEN]));
    }

    if (from == ksq) return !(attackers_list(board, to, occupied) & enemy);

    return !(board->stack->king_blockers[us] & square_bb(from)) || aligned(from, to, ksq);
}

// Whether a move takes a piece of ours off the line between one of our
// sliders and the enemy king.
inline bool move_discovers_check(const board_t *board, move_t move)
{
    const square_t from = from_sq(move);

    return (board->stack->king_blockers[board->side_to_move ^ 1] & square_bb(from)) &&
           !aligned(from, to_sq(move), get_king_square(board, color_t(board->side_to_move ^ 1)));
}

// Whether a pseudo-legal move gives check, decided before it is made.
inline bool move_gives_check(const board_t *board, move_t move)
{
    const boardstack_t *st = board->stack;
    const color_t us = board->side_to_move;
    const color_t them = color_t(us ^ 1);
    const square_t from = from_sq(move);
    const square_t to = to_sq(move);
    const square_t eksq = get_king_square(board, them);
    const bitboard_t occupied = occupancy_bb(board);
    const bitboard_t *bb = board->piecetype_bb;
    const bitboard_t ours = board->color_bb[us];

    if (st->check_squares[piece_type(board->mailbox[from])] & square_bb(to)) return true;

    if (move_discovers_check(board, move)) return true;

    switch (move_type(move)) {
    case NORMAL_MOVE:
        return false;

    case EN_PASSANT: {
        const square_t capsq = create_sq(file_of(to), rank_of(from));
        const bitboard_t occ = (occupied ^ square_bb(from) ^ square_bb(capsq)) | square_bb(to);

        return (rook_moves(eksq, occ) & ours & (bb[ROOK] | bb[QUEEN])) ||
               (bishop_moves(eksq, occ) & ours & (bb[BISHOP] | bb[QUEEN]));
    }

    case CASTLING: {
        const bool king_side = from < to;
        const square_t kdest = castling_king_dest(us, king_side);
        const square_t rdest = castling_rook_dest(us, king_side);

        if (!(PseudoMoves[ROOK][rdest] & square_bb(eksq))) return false;
        const bitboard_t occ =
            (occupied ^ square_bb(from) ^ square_bb(to)) | square_bb(kdest) | square_bb(rdest);
        return (rook_moves(rdest, occ) & square_bb(eksq)) != 0;
    }

    default: {
        const bitboard_t occ = occupied ^ square_bb(from);

        switch (promotion_type(move)) {
        case KNIGHT:
            return (PseudoMoves[KNIGHT][to] & square_bb(eksq)) != 0;
        case BISHOP:
            return (bishop_moves(to, occ) & square_bb(eksq)) != 0;
        case ROOK:
            return (rook_moves(to, occ) & square_bb(eksq)) != 0;
        default:
            return (queen_moves(to, occ) & square_bb(eksq)) != 0;
        }
    }
    }
}
