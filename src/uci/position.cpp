// SPDX-License-Identifier: GPL-3.0-or-later
// The position command and the game history it owns.
#include "uci/position.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/move.h"
#include "core/movegen.h"
#include "core/notation.h"
#include "core/output.h"
#include "core/text.h"
#include "search/request.h"
#include "search/worker.h"
#include "uci/option.h"

// One record per position of the game from the set-up position on; each is its
// own allocation, and Board's state points to the last.
static std::vector<boardstack_t *> hiddenList;

int position_history_size(void) { return int(hiddenList.size()); }

// A new record at the end of the history, or null when memory has run out.
static boardstack_t *push_record(void)
{
    boardstack_t *record = static_cast<boardstack_t *>(malloc(sizeof(boardstack_t)));
    if (record == nullptr) return nullptr;
    try {
        hiddenList.push_back(record);
    } catch (const std::bad_alloc &) {
        free(record);
        return nullptr;
    }
    return record;
}

static void release_history(void)
{
    for (boardstack_t *record : hiddenList) free(record);
    hiddenList.clear();
}

// Why the last position command was refused, or empty when it set a position.
static std::string refusal;

const char *position_refusal(void) { return refusal.empty() ? nullptr : refusal.c_str(); }

// The GUI now holds a position we do not: say why, and answer the next go for it
// with no move rather than with a move of the position before.
static void refuse(std::string problem)
{
    refusal = std::move(problem);
    out_write("info string position refused: " + refusal + "\n");
}

std::string position_problem(const board_t *board)
{
    static constexpr const char *Sides[2] = {"White", "Black"};

    for (color_t c : {WHITE, BLACK}) {
        const int kings = popcount(piece_bb(board, c, KING));
        if (kings != 1) return std::string(Sides[c]) + (kings ? " has more than one king" : " has no king");
    }
    for (color_t c : {WHITE, BLACK}) {
        const int pawns = popcount(piece_bb(board, c, PAWN));
        const int promoted = std::max(0, popcount(piece_bb(board, c, KNIGHT)) - 2) +
                             std::max(0, popcount(piece_bb(board, c, BISHOP)) - 2) +
                             std::max(0, popcount(piece_bb(board, c, ROOK)) - 2) +
                             std::max(0, popcount(piece_bb(board, c, QUEEN)) - 1);

        if (popcount(board->color_bb[c]) > 16) return std::string(Sides[c]) + " has more than 16 men";
        if (pawns > 8) return std::string(Sides[c]) + " has more than 8 pawns";
        if (promoted > 8 - pawns)
            return std::string(Sides[c]) + " has more promoted pieces than missing pawns";
    }
    if (board->piecetype_bb[PAWN] & (RANK_1_BB | RANK_8_BB)) return "a pawn stands on the first or last rank";

    const color_t us = board->side_to_move;
    const square_t their_king = get_king_square(board, color_t(us ^ 1));
    if (attackers_list(board, their_king, occupancy_bb(board)) & board->color_bb[us])
        return std::string(Sides[us ^ 1]) + " is in check but not to move";
    return "";
}

void uci_position(const char *args)
{
    wait_search_end();

    std::string_view rest(args ? args : "");
    std::string_view token = next_token(&rest);
    std::string fen;

    if (token == "startpos") {
        fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
        // A move here would be dropped, leaving the start position for a game
        // that has begun.
        token = next_token(&rest);
        if (!token.empty() && token != "moves")
            return refuse("\"moves\" expected after startpos, not " + std::string(token));
    } else if (token == "fen") {
        int fields = 0;
        while (!(token = next_token(&rest)).empty() && token != "moves") {
            // Moves without the word "moves" would be dropped as well.
            if (++fields > 6) return refuse("text after the six FEN fields: " + std::string(token));
            if (!fen.empty()) fen += ' ';
            fen += token;
        }
        if (fen.empty()) return refuse("FEN expected after fen");
        if (const std::string problem = fen_syntax_problem(fen); !problem.empty())
            return refuse(problem + " in FEN " + fen);
    } else
        return refuse("startpos or fen expected");

    // The FEN is read into a scratch board first, so that the board a search
    // copies is always a playable one, even after a refusal.
    board_t board;
    boardstack_t first;
    set_board(&board, fen, Options.chess960, &first);
    if (const std::string problem = position_problem(&board); !problem.empty())
        return refuse(problem + " in FEN " + fen);

    release_history();
    boardstack_t *record = push_record();
    if (record == nullptr) return refuse("out of memory for the position");
    *record = first;
    board.stack = record;
    Board = board;
    refusal.clear();

    for (int count = 1; !(token = next_token(&rest)).empty(); ++count) {
        const move_t move = str_to_move(token);
        if (move == NO_MOVE)
            return refuse("illegal move " + std::string(token) + " (move " + std::to_string(count) +
                          " of the list)");

        boardstack_t *next = push_record();
        if (next == nullptr) return refuse("out of memory at move " + std::to_string(count) + " of the list");
        do_move_gc(&Board, move, next, move_gives_check(&Board, move));
    }
}
