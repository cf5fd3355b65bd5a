// SPDX-License-Identifier: GPL-3.0-or-later
// The d command: the board drawing, FEN, position key and static evaluation.
#include "uci/display.h"

#include <cinttypes>
#include <cstdio>

#include "core/board.h"
#include "core/output.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "uci/position.h"

namespace {

// d may run while a search uses the main worker's pawn cache, so it evaluates
// through a cache of its own. Only the input thread touches it.
pawn_entry_t DisplayCache[PAWN_CACHE_SIZE];

constexpr const char *Separator = "+---+---+---+---+---+---+---+---+\n";

} // namespace

std::string display_report(const board_t *board)
{
    std::string text = Separator;
    char line[128];

    for (int rank = RANK_8; rank >= RANK_1; --rank) {
        for (int file = FILE_A; file <= FILE_H; ++file) {
            snprintf(line, sizeof(line), "| %c ", PieceIndexes[board->mailbox[create_sq(file, rank)]]);
            text += line;
        }
        text += "|\n";
        text += Separator;
    }

    board_t copy = *board;
    copy.pawn_cache = DisplayCache;
    const score_t eval = evaluate(&copy);

    text += "\nFEN: ";
    text += board_fen(board);
    snprintf(line, sizeof(line), "\nKey: 0x%" PRIx64 "\n", board->stack->board_key);
    text += line;
    snprintf(line, sizeof(line), "Eval (from %s's POV): %+.2lf\n\n",
             board->side_to_move == WHITE ? "White" : "Black", eval / 100.0);
    text += line;
    return text;
}

void uci_d(const char *)
{
    if (const char *refusal = position_refusal())
        out_write(std::string("info string no position to show, the last one was refused: ") + refusal +
                  "\n");
    else
        out_write(display_report(&Board));
}
