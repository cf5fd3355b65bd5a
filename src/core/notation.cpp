// SPDX-License-Identifier: GPL-3.0-or-later
// Writing moves as text and reading them back against the legal moves.
#include "core/notation.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/movegen.h"

namespace {

// One buffer per thread, so a move printed by the search never shares it with
// the input thread.
thread_local char move_buffer[8];

} // namespace

const char *move_to_str(move_t move, bool chess960)
{
    if (move == NO_MOVE) return "none";
    if (move == NULL_MOVE) return "0000";

    const square_t from = from_sq(move);
    square_t to = to_sq(move);

    // Standard chess writes castling as the king's two-square step. A king set
    // up elsewhere (a Chess960 FEN) would give a one-square step or no step at
    // all, the text of another move or of none: it takes its own rook instead.
    if (move_type(move) == CASTLING && !chess960) {
        const square_t kdest = create_sq(from < to ? FILE_G : FILE_C, rank_of(from));
        if (std::abs(file_of(kdest) - file_of(from)) == 2) to = kdest;
    }

    char *s = move_buffer;
    *s++ = char('a' + file_of(from));
    *s++ = char('1' + rank_of(from));
    *s++ = char('a' + file_of(to));
    *s++ = char('1' + rank_of(to));
    if (move_type(move) == PROMOTION) *s++ = "nbrq"[(move >> 12) & 3];
    *s = '\0';
    return move_buffer;
}

move_t str_to_move(const board_t *board, std::string_view text)
{
    char wanted[6];

    if (text.size() < 4 || text.size() > 5) return NO_MOVE;
    std::memcpy(wanted, text.data(), text.size());
    wanted[text.size()] = '\0';
    if (text.size() == 5) wanted[4] = char(std::tolower((unsigned char)wanted[4]));

    movelist_t list;
    const extmove_t *end = generate_all(list.moves, board);

    for (const extmove_t *m = list.moves; m < end; ++m)
        if (!std::strcmp(move_to_str(m->move, board->chess960), wanted)) return m->move;
    return NO_MOVE;
}
