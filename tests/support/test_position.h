// SPDX-License-Identifier: GPL-3.0-or-later
// The position fixture of the tests: set from FEN with its own chain of state
// records, on the board inside a worker of its own as in a search, with the
// shared test pawn cache; moves played from their text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/board.h"
#include "core/move.h"
#include "core/movegen.h"
#include "core/notation.h"
#include "eval/pawns.h"
#include "search/worker.h"
#include "uci/startup.h"

// Every constant table, built once per test program.
inline void test_tables_init()
{
    static const bool done = (init_tables(), true);
    (void)done;
}

// One pawn cache for every test position; tests share it, as the searches of a worker do.
inline pawn_entry_t *test_pawn_cache()
{
    static pawn_entry_t *const cache =
        static_cast<pawn_entry_t *>(calloc(PAWN_CACHE_SIZE, sizeof(pawn_entry_t)));
    return cache;
}

// The records never move, so the chain stays valid while moves are played.
struct TestPosition {
    std::unique_ptr<worker_t> worker = std::make_unique<worker_t>();
    board_t &board = worker->board;
    std::deque<boardstack_t> states;

    explicit TestPosition(const std::string &fen, bool chess960 = false)
    {
        test_tables_init();
        std::string text(fen);
        states.emplace_back();
        set_board(&board, text.data(), chess960, &states.back());
        worker->pawn_cache = test_pawn_cache();
        worker_attach_board(worker.get());
    }
    TestPosition(const TestPosition &) = delete;
    TestPosition &operator=(const TestPosition &) = delete;

    move_t move(const std::string &text) const { return str_to_move(&board, text); }

    // Plays a move given in notation; fails the test if it is not legal here.
    move_t play(const std::string &text)
    {
        const move_t m = move(text);
        EXPECT_NE(m, NO_MOVE) << text << " in " << board_fen(&board);
        if (m != NO_MOVE) play(m);
        return m;
    }

    void play(move_t m)
    {
        states.emplace_back();
        do_move_gc(&board, m, &states.back(), move_gives_check(&board, m));
    }

    void play_line(std::initializer_list<const char *> moves)
    {
        for (const char *m : moves) play(m);
    }

    void play_null()
    {
        states.emplace_back();
        do_null_move(&board, &states.back());
    }

    const boardstack_t &st() const { return *board.stack; }
    std::string fen() const { return board_fen(&board); }
    const board_t *operator->() const { return &board; }
    const board_t *get() const { return &board; }
};

inline std::string move_text(move_t move) { return move_to_str(move, false); }
