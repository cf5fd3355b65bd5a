// The position command and the game history it owns.
#include "uci/position.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/move.h"
#include "core/movegen.h"
#include "core/notation.h"
#include "core/output.h"
#include "engine/engine_thread.h"
#include "search/worker.h"
#include "uci/option.h"

// One record per position of the game from the set-up position on; each is its
// own allocation, and Board's state points to the last.
static std::vector<boardstack_t *> hiddenList;

int position_history_size(void) { return int(hiddenList.size()); }

static boardstack_t *new_record(void)
{
    boardstack_t *record = static_cast<boardstack_t *>(malloc(sizeof(boardstack_t)));
    if (record == nullptr) fatal_error("Unable to allocate position history");
    return record;
}

static void release_history(void)
{
    for (boardstack_t *record : hiddenList) free(record);
    hiddenList.clear();
}

bool position_is_legal(const board_t *board)
{
    for (color_t c : {WHITE, BLACK}) {
        const int pawns = popcount(piece_bb(board, c, PAWN));
        const int promoted = std::max(0, popcount(piece_bb(board, c, KNIGHT)) - 2) +
                             std::max(0, popcount(piece_bb(board, c, BISHOP)) - 2) +
                             std::max(0, popcount(piece_bb(board, c, ROOK)) - 2) +
                             std::max(0, popcount(piece_bb(board, c, QUEEN)) - 1);

        if (popcount(piece_bb(board, c, KING)) != 1) return false;
        if (popcount(board->color_bb[c]) > 16 || pawns > 8 || promoted > 8 - pawns) return false;
    }
    if (board->piecetype_bb[PAWN] & (RANK_1_BB | RANK_8_BB)) return false;

    const color_t us = board->side_to_move;
    const square_t their_king = get_king_square(board, color_t(us ^ 1));
    return !(attackers_list(board, their_king, occupancy_bb(board)) & board->color_bb[us]);
}

void uci_position(const char *args)
{
    wait_search_end();
    if (args == nullptr) return;

    std::string copy(args);
    char *cursor = copy.data();
    const char *token = get_next_token(&cursor);
    std::string fen;

    if (token == nullptr) return;
    if (std::string_view(token) == "startpos") {
        fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
        get_next_token(&cursor);
    } else if (std::string_view(token) == "fen") {
        while ((token = get_next_token(&cursor)) != nullptr && std::string_view(token) != "moves") {
            fen += ' ';
            fen += token;
        }
    } else
        return;

    // The FEN is read into a scratch board first, so a position that cannot be
    // played leaves the current one and its history untouched.
    board_t board;
    boardstack_t *first = new_record();
    set_board(&board, fen.data(), Options.chess960, first);
    if (!position_is_legal(&board)) {
        free(first);
        return;
    }

    release_history();
    hiddenList.push_back(first);
    Board = board;

    while ((token = get_next_token(&cursor)) != nullptr) {
        const move_t move = str_to_move(token);
        if (move == NO_MOVE) break;

        boardstack_t *next = new_record();
        hiddenList.push_back(next);
        do_move_gc(&Board, move, next, move_gives_check(&Board, move));
    }
}
