// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers of the move tests: the position fixture, move lists in
// notation, and the perft data file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/bitboard.h"
#include "core/board.h"
#include "core/move.h"
#include "core/movegen.h"
#include "core/notation.h"
#include "core/psq.h"
#include "core/zobrist.h"
#include "support/perft_cases.h"
#include "support/test_position.h"

inline std::vector<move_t> to_vector(const extmove_t *begin, const extmove_t *end)
{
    std::vector<move_t> moves;
    for (const extmove_t *m = begin; m < end; ++m) moves.push_back(m->move);
    return moves;
}

inline std::vector<move_t> legal_moves(const board_t *board)
{
    movelist_t list;
    return to_vector(list.moves, generate_all(list.moves, board));
}

// Moves in notation, space separated, in list order.
inline std::string move_texts(const std::vector<move_t> &moves, bool chess960 = false)
{
    std::string text;
    for (move_t m : moves) {
        if (!text.empty()) text += ' ';
        text += move_to_str(m, chess960);
    }
    return text;
}
