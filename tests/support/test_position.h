// A position with its own state records and worker, for tests above the move
// generator: set from FEN, moves played from their text.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "core/bitboard.h"
#include "core/board.h"
#include "core/move.h"
#include "core/movegen.h"
#include "core/notation.h"
#include "core/psq.h"
#include "core/zobrist.h"
#include "search/worker.h"

// The board is the worker's own, as in a search.
struct TestPosition {
    std::unique_ptr<worker_t> worker = std::make_unique<worker_t>();
    board_t &board = worker->board;
    std::deque<boardstack_t> states;

    explicit TestPosition(const char *fen)
    {
        static const bool tables = (bitboard_init(), psq_score_init(), zobrist_init(), cyclic_init(), true);
        (void)tables;
        std::string text(fen);
        states.emplace_back();
        set_board(&board, text.data(), false, &states.back());
        worker_attach_board(worker.get());
    }

    move_t move(const char *text) const { return str_to_move(&board, text); }

    void play(const char *text)
    {
        const move_t m = move(text);
        states.emplace_back();
        do_move_gc(&board, m, &states.back(), move_gives_check(&board, m));
    }

    void play_line(std::initializer_list<const char *> moves)
    {
        for (const char *m : moves) play(m);
    }
};

inline std::string move_text(move_t move) { return move_to_str(move, false); }
