// SPDX-License-Identifier: GPL-3.0-or-later
// Syzygy endgame tables: the folders of a path searched for table files, and
// the WDL, DTZ and root-move probes of positions without castling rights.
// Probes may run on every search thread at once and allocate nothing; each
// file is mapped on its first probe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"

// Results from the side to move's view; cursed wins and blessed losses are
// wins and losses that the fifty-move rule turns into draws.
enum : int { TB_LOSS = -2, TB_BLESSED_LOSS = -1, TB_DRAW = 0, TB_CURSED_WIN = 1, TB_WIN = 2 };

// The most men of any table file.
inline constexpr int TbMaxMen = 7;

#ifdef _WIN32
inline constexpr char TbPathSeparator = ';';
#else
inline constexpr char TbPathSeparator = ':';
#endif

// The folders of a path list in order, empty items left out; "<empty>" names none.
std::vector<std::string> tb_split_path(std::string_view path, char separator = TbPathSeparator);

struct tb_load_report_t {
    int wdl_files;
    int dtz_files;
    int largest; // men of the largest WDL table, 0 without tables
    // One line for each folder or file that is not used, naming it and saying why.
    std::vector<std::string> messages;
};

// Unmaps the tables in use and takes those of the folders of path instead
// (the first folder holding a file wins). No probe may run meanwhile.
tb_load_report_t tb_set_path(std::string_view path);

// Men of the largest WDL table, 0 without tables.
int tb_largest(void);

// Files refused on their first probe since the last call, one line each.
std::vector<std::string> tb_take_errors(void);
// The same one line at a time, written into text (cut to size) without
// allocating, so that a search may report them; false when none is left.
bool tb_take_error(char *text, size_t size);

// The position's WDL (TB_LOSS..TB_WIN). ok is false, and 0 returned, when the
// position has castling rights or more men than the largest table, or a table
// it needs is missing or broken. The board is played on and given back as it
// was.
int tb_probe_wdl(board_t *board, bool *ok);

// The position's DTZ in plies, with the sign of its WDL, 0 for a draw:
//   1..100     win within the fifty-move rule when the counter is 0 (-1..-100: loss)
//   101..      cursed win (..-101: blessed loss)
//   -1         the side to move is mated
// A value n may stand for n + 1 plies (never at the fifty-move edge): with
// dtz + counter <= 99 the win is certain.
int tb_probe_dtz(board_t *board, bool *ok);

struct tb_root_move_t {
    move_t move;
    // Higher is better. The moves of the highest rank keep the best result:
    // a win within the fifty-move rule, else the nearest to one, a draw, else
    // the loss that lasts longest or may still be saved.
    int rank;
    // The result the move keeps (TB_LOSS..TB_WIN), where with the fifty-move
    // rule on a win beyond it counts as cursed and a loss beyond it as blessed.
    int wdl;
    // DTZ ranking only: plies from the root to the next capture or pawn move
    // with the sign of the result, 0 for a draw.
    int dtz;
};

// Ranks the legal moves of the root by DTZ and the fifty-move counter (the
// root's), also counting a repetition since the last capture or pawn move
// against a certain win. rule50 false counts every win as a win. False when
// a table is missing: then ranks are not to be used.
bool tb_rank_root_dtz(board_t *board, tb_root_move_t *moves, int count, bool rule50);

// The same by WDL alone, for when DTZ files are missing.
bool tb_rank_root_wdl(board_t *board, tb_root_move_t *moves, int count, bool rule50);

// DTZ ranking, or WDL ranking where that fails; by_dtz says which. False when
// neither can rank the moves (or there are none).
bool tb_rank_root_moves(board_t *board, tb_root_move_t *moves, int count, bool rule50, bool *by_dtz);
