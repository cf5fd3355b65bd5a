// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the FEN reader: any text must leave a consistent board
// and a writable FEN, with no access outside the records, and the syntax check
// must read it safely. Built by CMake with
// ZELVO_FUZZ=ON and clang (see CMakeLists.txt).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/bitboard.h"
#include "core/board.h"
#include "core/psq.h"
#include "core/zobrist.h"

static void check(bool ok)
{
    if (!ok) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool tables = (bitboard_init(), psq_score_init(), zobrist_init(), cyclic_init(), true);
    (void)tables;

    const std::string_view text(reinterpret_cast<const char *>(data), size);

    // The syntax check reads any text; what it says is the caller's to print.
    const std::string problem = fen_syntax_problem(text);
    check(problem.empty() || problem.size() >= 5);

    board_t board;
    boardstack_t stack;
    set_board(&board, text, size > 0 && (data[0] & 1), &stack);

    bitboard_t all = 0;
    int count[2] = {};
    for (square_t sq = 0; sq < 64; ++sq) {
        const piece_t p = board.mailbox[sq];
        if (p == NO_PIECE) continue;
        check(piece_type(p) >= PAWN && piece_type(p) <= KING);
        check(board.color_bb[piece_color(p)] & board.piecetype_bb[piece_type(p)] & square_bb(sq));
        all |= square_bb(sq);
        count[piece_color(p)]++;
    }
    check(all == board.piecetype_bb[ALL_PIECES]);
    check(count[WHITE] == board.piece_count[0] && count[BLACK] == board.piece_count[8]);
    check(stack.ep_square == SQ_NONE || (stack.ep_square >= 0 && stack.ep_square < 64));
    check(stack.castlings >= 0 && stack.castlings < 16);
    check(strlen(board_fen(&board)) < 128);

    // What was written reads back to the same position.
    std::vector<char> again(board_fen(&board), board_fen(&board) + strlen(board_fen(&board)) + 1);
    board_t second;
    boardstack_t second_stack;
    set_board(&second, again.data(), board.chess960, &second_stack);
    check(second_stack.board_key == stack.board_key);
    check(memcmp(second.mailbox, board.mailbox, sizeof(board.mailbox)) == 0);
    return 0;
}
