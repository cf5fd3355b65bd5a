// SPDX-License-Identifier: GPL-3.0-or-later
// Move-quality learning of one worker: what makes a move noisy, and the
// rewards and penalties of the four history tables.
#pragma once

#include <cstdint>

#include "core/board.h"
#include "core/types.h"
#include "search/searchstack.h"
#include "search/tuning.h"
#include "search/worker.h"

// The moving piece is the one on the origin square before the move.
inline piece_t moved_piece(const board_t *board, move_t move) { return piece_on(board, from_sq(move)); }

// Promotion piece for promotions, PAWN for en passant, else the piece type on
// the destination (0 when empty).
inline piecetype_t captured_type(const board_t *board, move_t move)
{
    const move_t type = move_type(move);

    if (type == PROMOTION) return promotion_type(move);
    if (type == EN_PASSANT) return PAWN;
    return piece_type(piece_on(board, to_sq(move)));
}

// Promotions and en passant are noisy, castling is quiet, other moves are noisy
// when they capture.
inline bool is_noisy(const board_t *board, move_t move)
{
    const move_t type = move_type(move);

    if (type == PROMOTION || type == EN_PASSANT) return true;
    if (type == CASTLING) return false;
    return piece_on(board, to_sq(move)) != NO_PIECE;
}

constexpr int history_bonus(int depth)
{
    return depth >= HistoryBonusMaxDepth ? HistoryBonusMax : HistoryBonusScale * depth * depth;
}

// Gravity update: the pull shrinks as the cell nears +-HistoryLimit, which it
// never leaves for |amount| <= HistoryBonusMax.
inline void history_update(int16_t *cell, int amount)
{
    const int value = *cell;
    const int magnitude = amount < 0 ? -amount : amount;

    *cell = int16_t(value + amount - value * magnitude / HistoryLimit);
}

// A quiet move refuted the node: reward it in the butterfly and continuation
// tables, make it the counter move and first killer, and penalise the quiet
// moves searched before it, on the worker's board.
void update_quiet_history(worker_t *worker, int depth, move_t bestmove, const move_t *quiets, int quiet_count,
                          searchstack_t *ss);

// A noisy move refuted the node: reward it and penalise the noisy moves searched before it.
void update_capture_history(worker_t *worker, int depth, move_t bestmove, const move_t *captures,
                            int capture_count);

void update_single_capture(worker_t *worker, move_t move, int amount);
