// SPDX-License-Identifier: GPL-3.0-or-later
// The d command: the board drawing, FEN, position key and static evaluation,
// and the tables' WDL and DTZ of a position they hold.
#include "uci/display.h"

#include <cinttypes>
#include <cstdio>

#include "core/board.h"
#include "core/output.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "syzygy/tbprobe.h"
#include "uci/option.h"
#include "uci/position.h"

namespace {

// d may run while a search uses the main worker's pawn cache, so it evaluates
// through a cache of its own. Only the input thread touches it.
pawn_entry_t DisplayCache[PAWN_CACHE_SIZE];

constexpr const char *Separator = "+---+---+---+---+---+---+---+---+\n";

// "Syzygy ..." for a position the tables hold, else empty. Probes play on
// the copy and give it back as it was.
std::string table_line(board_t *copy)
{
    if (popcount(occupancy_bb(copy)) > Options.syzygy_probe_limit) return std::string();
    bool ok;
    const int wdl = tb_probe_wdl(copy, &ok);
    if (!ok) return std::string();
    constexpr const char *Results[5] = {"loss", "blessed loss", "draw", "cursed win", "win"};
    char line[128];
    int length = snprintf(line, sizeof(line), "Syzygy (for the side to move): WDL %d (%s), ", wdl,
                          Results[wdl - TB_LOSS]);
    const int dtz = tb_probe_dtz(copy, &ok);
    if (ok)
        snprintf(line + length, sizeof(line) - size_t(length), "DTZ %d\n", dtz);
    else
        snprintf(line + length, sizeof(line) - size_t(length), "DTZ not available\n");
    return line;
}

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
    snprintf(line, sizeof(line), "Eval (from %s's POV): %+.2lf\n",
             board->side_to_move == WHITE ? "White" : "Black", eval / 100.0);
    text += line;
    text += table_line(&copy);
    return text + "\n";
}

void uci_d(const char *)
{
    if (const char *refusal = position_refusal())
        out_write(std::string("info string no position to show, the last one was refused: ") + refusal +
                  "\n");
    else
        out_write(display_report(&Board));
    for (const std::string &message : tb_take_errors()) out_write("info string " + message + "\n");
}
