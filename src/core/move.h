// SPDX-License-Identifier: GPL-3.0-or-later
// Making and taking back moves and null moves on a board_t, keeping every
// incremental quantity (pieces, keys, material, rights, checks, repetitions) exact.
#pragma once

#include "core/board.h"
#include "core/psq.h"
#include "core/zobrist.h"

// ---------------------------------------------------------------- piece primitives
// The mailbox entry of s is left alone: callers clear it only where it matters.
inline void remove_piece(board_t *board, piece_t piece, square_t sq)
{
    const bitboard_t b = square_bb(sq);

    board->piecetype_bb[ALL_PIECES] ^= b;
    board->piecetype_bb[piece_type(piece)] ^= b;
    board->color_bb[piece_color(piece)] ^= b;
    board->piece_count[piece]--;
    board->piece_count[piece_color(piece) * 8]--;
    board->psq_score -= PsqScore[piece][sq];
}

inline void put_piece(board_t *board, piece_t piece, square_t sq)
{
    const bitboard_t b = square_bb(sq);

    board->piecetype_bb[ALL_PIECES] |= b;
    board->piecetype_bb[piece_type(piece)] |= b;
    board->color_bb[piece_color(piece)] |= b;
    board->piece_count[piece]++;
    board->piece_count[piece_color(piece) * 8]++;
    // Unsigned sum: a FEN full of queens must not overflow a signed int.
    board->psq_score = scorepair_t(uint32_t(board->psq_score) + uint32_t(PsqScore[piece][sq]));
    board->mailbox[sq] = piece;
}

inline void move_piece(board_t *board, piece_t piece, square_t from, square_t to)
{
    const bitboard_t b = square_bb(from) | square_bb(to);

    board->piecetype_bb[ALL_PIECES] ^= b;
    board->piecetype_bb[piece_type(piece)] ^= b;
    board->color_bb[piece_color(piece)] ^= b;
    board->mailbox[from] = NO_PIECE;
    board->mailbox[to] = piece;
    board->psq_score += PsqScore[piece][to] - PsqScore[piece][from];
}

// Castling destinations of side c: king and rook squares on its back rank.
constexpr square_t castling_king_dest(color_t c, bool king_side) { return (c * 56) ^ (king_side ? 6 : 2); }
constexpr square_t castling_rook_dest(color_t c, bool king_side) { return (c * 56) ^ (king_side ? 5 : 3); }

// ---------------------------------------------------------------- moves
// The key after a quiet move or a capture, cheap enough to prefetch the
// child's table cluster long before the move is made. Castlings, en passant,
// promotions and double steps may come out wrong, which only wastes a prefetch.
inline hashkey_t key_after(const board_t *board, move_t move)
{
    const square_t from = from_sq(move);
    const square_t to = to_sq(move);
    const piece_t piece = board->mailbox[from];
    const boardstack_t *st = board->stack;
    hashkey_t key = st->board_key ^ ZobristBlackToMove ^ ZobristPsq[piece][from] ^ ZobristPsq[piece][to] ^
                    ZobristPsq[board->mailbox[to]][to];

    if (st->ep_square != SQ_NONE) key ^= ZobristEnPassant[file_of(st->ep_square)];
    return key ^ ZobristCastling[st->castlings & (board->castling_mask[from] | board->castling_mask[to])];
}

// Plays move into the caller's record next. gives_check must be
// move_gives_check(board, move) taken before the move.
void do_move_gc(board_t *board, move_t move, boardstack_t *next, bool gives_check);

// Takes back the last move played, which must be move.
void undo_move(board_t *board, move_t move);

// Passes the turn (search only); the board's ply stays.
void do_null_move(board_t *board, boardstack_t *next);
void undo_null_move(board_t *board);

// Rebuilds pieces, counts, occupancy, score, keys, material and checkers from
// the mailbox and compares them with the incremental values: true if all agree.
bool board_is_ok(const board_t *board);
