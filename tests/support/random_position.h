// SPDX-License-Identifier: GPL-3.0-or-later
// Random positions of a given material, for the table tests and the table
// benchmarks: the engine's own generator, the FEN of a placement, and placements
// that a game can reach (the side that just moved is not in check).
#pragma once

#include <cstdint>
#include <string>

#include "core/board.h"
#include "core/zobrist.h"

// The FEN of a placement: a piece letter or 0 for each square, a1 first; no
// castling or en passant, counter 0.
inline std::string placement_fen(const char squares[SQUARE_NB], color_t side_to_move)
{
    std::string fen;
    for (int rank = RANK_8; rank >= RANK_1; --rank) {
        int empty = 0;
        for (int file = FILE_A; file <= FILE_H; ++file) {
            const char c = squares[create_sq(file, rank)];
            if (!c) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += char('0' + empty);
        if (rank != RANK_1) fen += '/';
    }
    return fen + (side_to_move == WHITE ? " w - - 0 1" : " b - - 0 1");
}

// A random position of the material, named as its table files name it
// (KRPvKR): White holds the first side, or either side at random when
// either_side is set; the side to move is drawn too. Empty when the side
// that just moved stands in check; the caller draws again. The engine's
// tables (init_tables) must be built.
inline std::string random_fen(const std::string &material, uint64_t *seed, bool either_side = true)
{
    char squares[SQUARE_NB] = {};
    int side = either_side ? int(prng_next(seed) & 1) : 0;
    for (char letter : material) {
        if (letter == 'v') {
            side ^= 1;
            continue;
        }
        square_t sq;
        do sq = square_t(prng_next(seed) % 64);
        while (squares[sq] || (letter == 'P' && (sq < SQ_A2 || sq > SQ_H7)));
        squares[sq] = side == 0 ? letter : char(letter - 'A' + 'a');
    }
    const std::string fen = placement_fen(squares, prng_next(seed) & 1 ? BLACK : WHITE);

    board_t board;
    boardstack_t stack;
    set_board(&board, fen, false, &stack);
    const color_t them = color_t(board.side_to_move ^ 1);
    const bitboard_t checkers = attackers_list(&board, get_king_square(&board, them), occupancy_bb(&board)) &
                                board.color_bb[board.side_to_move];
    return checkers ? std::string() : fen;
}
