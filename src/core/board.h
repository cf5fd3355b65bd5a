// SPDX-License-Identifier: GPL-3.0-or-later
// The position (board_t) and its per-move state record (boardstack_t): FEN
// reading and writing, state-chain copies, attackers, pins and check squares.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/bitboard.h"
#include "core/types.h"

struct pawn_entry_t;

struct boardstack_t {
    int castlings;
    int rule50;
    int plies_since_nullmove;
    int16_t ep_square;
    hashkey_t pawn_key;
    int16_t material[2];
    hashkey_t material_key;
    hashkey_t board_key;
    bitboard_t checkers;
    piece_t captured_piece;
    boardstack_t *prev;
    bitboard_t king_blockers[2];
    bitboard_t pinners[2];
    bitboard_t check_squares[PIECETYPE_NB];
    int repetition;
};

struct board_t {
    piece_t mailbox[SQUARE_NB];
    bitboard_t piecetype_bb[PIECETYPE_NB];
    bitboard_t color_bb[2];
    int piece_count[PIECE_NB];
    int castling_mask[SQUARE_NB];
    int16_t castling_rook_square[CASTLING_NB];
    bitboard_t castling_path[CASTLING_NB];
    int ply;
    color_t side_to_move;
    scorepair_t psq_score;
    boardstack_t *stack;
    // The pawn cache the evaluation of this board reads: the searching
    // thread's own for the board it searches, null elsewhere.
    pawn_entry_t *pawn_cache;
    bool chess960;
};

// ---------------------------------------------------------------- accessors
inline piece_t piece_on(const board_t *board, square_t sq) { return board->mailbox[sq]; }
inline bitboard_t occupancy_bb(const board_t *board) { return board->piecetype_bb[ALL_PIECES]; }
inline bitboard_t piece_bb(const board_t *board, color_t c, piecetype_t t)
{
    return board->color_bb[c] & board->piecetype_bb[t];
}
// Every side has exactly one king once a position is in play.
inline square_t get_king_square(const board_t *board, color_t c)
{
    return bb_first_sq(piece_bb(board, c, KING));
}

// ---------------------------------------------------------------- attacks and pins
// Pieces of either side attacking sq with the given occupancy.
inline bitboard_t attackers_list(const board_t *board, square_t sq, bitboard_t occupancy)
{
    const bitboard_t *bb = board->piecetype_bb;
    return (PawnMoves[BLACK][sq] & piece_bb(board, WHITE, PAWN)) |
           (PawnMoves[WHITE][sq] & piece_bb(board, BLACK, PAWN)) | (PseudoMoves[KNIGHT][sq] & bb[KNIGHT]) |
           (PseudoMoves[KING][sq] & bb[KING]) | (rook_moves(sq, occupancy) & (bb[ROOK] | bb[QUEEN])) |
           (bishop_moves(sq, occupancy) & (bb[BISHOP] | bb[QUEEN]));
}

// Pieces standing alone between sq and an aligned slider of the given set;
// pinners receives the sliders whose lone blocker is on the side of sq's piece.
inline bitboard_t slider_blockers(const board_t *board, bitboard_t sliders, square_t sq, bitboard_t *pinners)
{
    const bitboard_t *bb = board->piecetype_bb;
    bitboard_t snipers = sliders & (((bb[BISHOP] | bb[QUEEN]) & PseudoMoves[BISHOP][sq]) |
                                    ((bb[ROOK] | bb[QUEEN]) & PseudoMoves[ROOK][sq]));
    const bitboard_t occupancy = bb[ALL_PIECES] ^ snipers;
    const bitboard_t own = board->color_bb[piece_color(board->mailbox[sq])];
    bitboard_t blockers = 0;

    *pinners = 0;
    while (snipers) {
        const square_t sniper = bb_pop_first_sq(&snipers);
        const bitboard_t between = between_bb(sq, sniper) & occupancy;

        if (between && !more_than_one(between)) {
            blockers |= between;
            if (between & own) *pinners |= square_bb(sniper);
        }
    }
    return blockers;
}

// Fills the pin and check-square fields of st; the side to move is already switched.
inline void set_check(board_t *board, boardstack_t *st)
{
    const bitboard_t occupancy = occupancy_bb(board);

    st->king_blockers[WHITE] =
        slider_blockers(board, board->color_bb[BLACK], get_king_square(board, WHITE), &st->pinners[BLACK]);
    st->king_blockers[BLACK] =
        slider_blockers(board, board->color_bb[WHITE], get_king_square(board, BLACK), &st->pinners[WHITE]);

    const color_t them = color_t(board->side_to_move ^ 1);
    const square_t ksq = get_king_square(board, them);

    st->check_squares[PAWN] = PawnMoves[them][ksq];
    st->check_squares[KNIGHT] = PseudoMoves[KNIGHT][ksq];
    st->check_squares[BISHOP] = bishop_moves(ksq, occupancy);
    st->check_squares[ROOK] = rook_moves(ksq, occupancy);
    st->check_squares[QUEEN] = st->check_squares[BISHOP] | st->check_squares[ROOK];
    st->check_squares[KING] = 0;
}

// The position set by the GUI's position command; searches work on copies.
extern board_t Board;

// ---------------------------------------------------------------- FEN and state records
// What keeps a FEN text from being read as written (a rank that is not eight
// squares, an unknown letter, a side to move other than w or b, a field that is
// no castling, en passant or counter field), or empty when nothing does. Fields
// after the placement may be missing. Whether the position can occur in a game
// is another question, asked of the board it gives.
std::string fen_syntax_problem(std::string_view fen);

// Sets board and its first record from a FEN text. Never reads or writes
// outside the board for any input. Clears the pawn cache.
void set_board(board_t *board, std::string_view fen, bool chess960, boardstack_t *stack);

// Grants side c the castling right of the rook on rsq (king side if the rook
// stands right of the king).
void set_castling(board_t *board, color_t c, square_t rsq);

// Checkers, pins, keys and material of a freshly placed position.
void set_boardstack(board_t *board, boardstack_t *stack);

// FEN of the board in a static buffer, valid until the next call.
const char *board_fen(const board_t *board);

// Copies the states a search of stack's position can look back to (those since
// the last irreversible move, at most count) into records, newest first, and
// returns the copy of stack. Shortened by count, the copy says it ends there,
// so that no look-back leaves it; that only happens past the fifty-move limit.
boardstack_t *copy_recent_states(const boardstack_t *stack, boardstack_t *records, int count);
