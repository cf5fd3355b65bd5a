// SPDX-License-Identifier: GPL-3.0-or-later
// Core chess vocabulary: sides, pieces, squares, bitboards, moves, scores,
// score pairs, keys and castling rights, with the small inline helpers on them.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- sides
using color_t = uint8_t;
enum : color_t { WHITE = 0, BLACK = 1 };

// ---------------------------------------------------------------- pieces
using piecetype_t = uint8_t;
enum : piecetype_t { ALL_PIECES = 0, PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING, PIECETYPE_NB = 8 };

using piece_t = uint8_t;
// clang-format off
enum : piece_t {
    NO_PIECE = 0,
    WHITE_PAWN = 1, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KING,
    BLACK_PAWN = 9, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KING,
    PIECE_NB = 16
};
// clang-format on

// FEN letter of each piece code; searched for a letter it gives the code back.
inline constexpr const char PieceIndexes[] = " PNBRQK  pnbrqk";

constexpr piecetype_t piece_type(piece_t piece) { return piecetype_t(piece & 7); }
constexpr color_t piece_color(piece_t piece) { return color_t(piece >> 3); }
constexpr piece_t create_piece(color_t c, piecetype_t t) { return piece_t(c * 8 + t); }

// ---------------------------------------------------------------- squares
using square_t = int;
// clang-format off
enum : int {
    SQ_A1, SQ_B1, SQ_C1, SQ_D1, SQ_E1, SQ_F1, SQ_G1, SQ_H1,
    SQ_A2, SQ_B2, SQ_C2, SQ_D2, SQ_E2, SQ_F2, SQ_G2, SQ_H2,
    SQ_A3, SQ_B3, SQ_C3, SQ_D3, SQ_E3, SQ_F3, SQ_G3, SQ_H3,
    SQ_A4, SQ_B4, SQ_C4, SQ_D4, SQ_E4, SQ_F4, SQ_G4, SQ_H4,
    SQ_A5, SQ_B5, SQ_C5, SQ_D5, SQ_E5, SQ_F5, SQ_G5, SQ_H5,
    SQ_A6, SQ_B6, SQ_C6, SQ_D6, SQ_E6, SQ_F6, SQ_G6, SQ_H6,
    SQ_A7, SQ_B7, SQ_C7, SQ_D7, SQ_E7, SQ_F7, SQ_G7, SQ_H7,
    SQ_A8, SQ_B8, SQ_C8, SQ_D8, SQ_E8, SQ_F8, SQ_G8, SQ_H8,
    SQ_NONE = 64, SQUARE_NB = 64
};
// clang-format on

enum : int { FILE_A, FILE_B, FILE_C, FILE_D, FILE_E, FILE_F, FILE_G, FILE_H };
enum : int { RANK_1, RANK_2, RANK_3, RANK_4, RANK_5, RANK_6, RANK_7, RANK_8 };

constexpr int file_of(square_t sq) { return sq & 7; }
constexpr int rank_of(square_t sq) { return sq >> 3; }
constexpr int relative_rank(color_t c, int rank) { return rank ^ (c * 7); }
constexpr square_t create_sq(int file, int rank) { return rank * 8 + file; }

// ---------------------------------------------------------------- bitboards
using bitboard_t = uint64_t;

inline constexpr bitboard_t FILE_A_BB = 0x0101010101010101ull;
inline constexpr bitboard_t FILE_H_BB = 0x8080808080808080ull;
inline constexpr bitboard_t NOT_FILE_A_BB = 0xFEFEFEFEFEFEFEFEull;
inline constexpr bitboard_t NOT_FILE_H_BB = 0x7F7F7F7F7F7F7F7Full;
inline constexpr bitboard_t RANK_1_BB = 0x00000000000000FFull;
inline constexpr bitboard_t RANK_2_BB = 0x000000000000FF00ull;
inline constexpr bitboard_t RANK_4_BB = 0x00000000FF000000ull;
inline constexpr bitboard_t RANK_5_BB = 0x000000FF00000000ull;
inline constexpr bitboard_t RANK_7_BB = 0x00FF000000000000ull;
inline constexpr bitboard_t RANK_8_BB = 0xFF00000000000000ull;
inline constexpr bitboard_t RANK_2_3_BB = 0x0000000000FFFF00ull;
inline constexpr bitboard_t RANK_6_7_BB = 0x00FFFF0000000000ull;
inline constexpr bitboard_t QUEENSIDE_BB = 0x0F0F0F0F0F0F0F0Full;
inline constexpr bitboard_t KINGSIDE_BB = ~QUEENSIDE_BB;
inline constexpr bitboard_t CENTER_FILES_BB =
    (FILE_A_BB << FILE_C) | (FILE_A_BB << FILE_D) | (FILE_A_BB << FILE_E) | (FILE_A_BB << FILE_F);
inline constexpr bitboard_t DARK_SQUARES_BB = 0xAA55AA55AA55AA55ull;

constexpr bitboard_t square_bb(square_t sq) { return bitboard_t(1) << sq; }

// One popcount switch for the whole program: the popcnt deliverable defines
// ZELVO_USE_POPCNT and gets the processor instruction, the generic one the
// parallel bit count. Results are identical.
constexpr int popcount(bitboard_t b)
{
#if defined(ZELVO_USE_POPCNT)
    return __builtin_popcountll(b);
#else
    b = b - ((b >> 1) & 0x5555555555555555ull);
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((b * 0x0101010101010101ull) >> 56);
#endif
}

constexpr square_t bb_first_sq(bitboard_t b) { return __builtin_ctzll(b); }

constexpr square_t bb_pop_first_sq(bitboard_t *b)
{
    square_t sq = bb_first_sq(*b);
    *b &= *b - 1;
    return sq;
}

constexpr bool more_than_one(bitboard_t b) { return (b & (b - 1)) != 0; }

// Direction shifts; those that change file are masked so nothing wraps around.
constexpr bitboard_t shift_up(bitboard_t b) { return b << 8; }
constexpr bitboard_t shift_down(bitboard_t b) { return b >> 8; }
constexpr bitboard_t shift_left(bitboard_t b) { return (b >> 1) & NOT_FILE_H_BB; }
constexpr bitboard_t shift_right(bitboard_t b) { return (b << 1) & NOT_FILE_A_BB; }
constexpr bitboard_t shift_up_left(bitboard_t b) { return (b << 7) & NOT_FILE_H_BB; }
constexpr bitboard_t shift_up_right(bitboard_t b) { return (b << 9) & NOT_FILE_A_BB; }
constexpr bitboard_t shift_down_left(bitboard_t b) { return (b >> 9) & NOT_FILE_H_BB; }
constexpr bitboard_t shift_down_right(bitboard_t b) { return (b >> 7) & NOT_FILE_A_BB; }

// The same as side Us sees the board: forward is towards the other side, left
// towards the a-file.
template <color_t Us> constexpr bitboard_t forward(bitboard_t b)
{
    return Us == WHITE ? shift_up(b) : shift_down(b);
}

template <color_t Us> constexpr bitboard_t forward_left(bitboard_t b)
{
    return Us == WHITE ? shift_up_left(b) : shift_down_left(b);
}

template <color_t Us> constexpr bitboard_t forward_right(bitboard_t b)
{
    return Us == WHITE ? shift_up_right(b) : shift_down_right(b);
}

// Squares on the file of some square of b and strictly ahead of it, as Us sees ahead.
template <color_t Us> constexpr bitboard_t front_fill(bitboard_t b)
{
    if constexpr (Us == WHITE) {
        b <<= 8;
        b |= b << 8;
        b |= b << 16;
        b |= b << 32;
    } else {
        b >>= 8;
        b |= b >> 8;
        b |= b >> 16;
        b |= b >> 32;
    }
    return b;
}

template <color_t Us> constexpr bitboard_t rear_fill(bitboard_t b)
{
    constexpr color_t Them = Us ^ 1;
    return front_fill<Them>(b);
}

// ---------------------------------------------------------------- moves
//  bits  0-5   destination square
//  bits  6-11  origin square
//  bits 12-13  promotion piece - KNIGHT (0 unless PROMOTION)
//  bits 14-15  move type: NORMAL_MOVE, PROMOTION, EN_PASSANT, CASTLING
// Castling is encoded as the king moving onto its own rook's square.
using move_t = uint32_t;

enum : move_t {
    NO_MOVE = 0,
    NULL_MOVE = 65,
    NORMAL_MOVE = 0,
    PROMOTION = 0x4000,
    EN_PASSANT = 0x8000,
    CASTLING = 0xC000
};

constexpr square_t from_sq(move_t m) { return square_t((m >> 6) & 63); }
constexpr square_t to_sq(move_t m) { return square_t(m & 63); }
constexpr move_t move_type(move_t m) { return m & 0xC000; }
constexpr piecetype_t promotion_type(move_t m) { return piecetype_t(((m >> 12) & 3) + KNIGHT); }

constexpr move_t create_move(square_t from, square_t to) { return move_t(from * 64 + to); }
constexpr move_t create_promotion(square_t from, square_t to, piecetype_t t)
{
    return move_t(0x4000 + (t - KNIGHT) * 0x1000 + from * 64 + to);
}
constexpr move_t create_en_passant(square_t from, square_t to) { return move_t(0x8000 + from * 64 + to); }
constexpr move_t create_castling(square_t king, square_t rook) { return move_t(0xC000 + king * 64 + rook); }

// ---------------------------------------------------------------- scores
using score_t = int16_t;

inline constexpr int MAX_PLIES = 240;
inline constexpr int MAX_MOVES = 256;

enum : int { MATE = 32000, MATE_FOUND = MATE - MAX_PLIES, INF_SCORE = 32001, NO_SCORE = 32002 };

constexpr score_t mate_in(int ply) { return score_t(MATE - ply); }
constexpr score_t mated_in(int ply) { return score_t(ply - MATE); }

// A win the endgame tables prove scores TbWinScore less the plies from the
// root to the position probed: above every evaluation (which stays below
// TbWinFound) and below every mate.
inline constexpr int TbWinScore = MATE_FOUND - 1;
inline constexpr int TbWinFound = TbWinScore - MAX_PLIES;

constexpr score_t tb_win_in(int ply) { return score_t(TbWinScore - ply); }
constexpr score_t tb_loss_in(int ply) { return score_t(ply - TbWinScore); }

// ---------------------------------------------------------------- score pairs
// Midgame half in the high 16 bits, endgame half in the low 16 bits.
using scorepair_t = int32_t;

constexpr scorepair_t S(int mg, int eg) { return scorepair_t(uint32_t(mg) * 65536u + uint32_t(eg)); }
constexpr score_t endgame_score(scorepair_t p) { return score_t(int16_t(uint16_t(uint32_t(p) & 0xFFFFu))); }
constexpr score_t midgame_score(scorepair_t p) { return score_t((p + 32768) >> 16); }

// ---------------------------------------------------------------- keys
using hashkey_t = uint64_t;

// ---------------------------------------------------------------- castling rights
enum : int {
    WHITE_OO = 1,
    WHITE_OOO = 2,
    BLACK_OO = 4,
    BLACK_OOO = 8,
    WHITE_CASTLING = 3,
    BLACK_CASTLING = 12,
    ANY_CASTLING = 15,
    CASTLING_NB = 16
};

// ---------------------------------------------------------------- move lists
struct extmove_t {
    move_t move;
    score_t score;
};

struct movelist_t {
    extmove_t moves[MAX_MOVES];
    extmove_t *last;
};
