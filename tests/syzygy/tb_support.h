// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the table tests: the committed table set, positions from
// FEN (random ones come from support/random_position.h), and the legal moves
// of a board.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/movegen.h"
#include "core/notation.h"
#include "support/random_position.h"
#include "support/test_position.h"
#include "syzygy/tbprobe.h"

inline const std::string TablesDir = ZELVO_DATA_DIR "/syzygy";

// The materials of the committed set, by the names of their files.
inline const std::vector<std::string> &committed_materials()
{
    static const std::vector<std::string> names = {
        "KBvK",  "KNvK",  "KPvK",  "KQvK",  "KRvK",  "KBBvK",  "KBNvK",  "KBPvK", "KNNvK", "KNPvK",
        "KPPvK", "KQBvK", "KQNvK", "KQPvK", "KQQvK", "KQRvK",  "KRBvK",  "KRNvK", "KRPvK", "KRRvK",
        "KBvKB", "KBvKN", "KBvKP", "KNvKN", "KNvKP", "KPvKP",  "KQvKB",  "KQvKN", "KQvKP", "KQvKQ",
        "KQvKR", "KRvKB", "KRvKN", "KRvKP", "KRvKR", "KQRvKR", "KRBvKR", "KRNvKR"};
    return names;
}

// Loads the committed set once per program (and again after a test set another path).
inline void use_committed_tables()
{
    test_tables_init();
    static std::string loaded;
    if (loaded != TablesDir || tb_largest() == 0) {
        const tb_load_report_t report = tb_set_path(TablesDir);
        ASSERT_EQ(report.wdl_files, 38) << "tables in " << TablesDir;
        ASSERT_TRUE(report.messages.empty()) << report.messages.front();
        loaded = TablesDir;
    }
}

// Another path was set: the next use_committed_tables loads the set again.
inline void forget_committed_tables() { tb_set_path(""); }

// A board with its own chain of state records, light enough to make by the
// hundred thousand (no worker, no pawn cache: nothing here evaluates).
struct Position {
    board_t board{};
    std::deque<boardstack_t> states;

    explicit Position(const std::string &fen)
    {
        test_tables_init();
        std::string text(fen);
        states.emplace_back();
        set_board(&board, text.data(), false, &states.back());
    }
    Position(const Position &) = delete;
    Position &operator=(const Position &) = delete;

    void play(move_t m)
    {
        states.emplace_back();
        do_move_gc(&board, m, &states.back(), move_gives_check(&board, m));
    }
    void play(const std::string &text)
    {
        const move_t m = str_to_move(&board, text);
        ASSERT_NE(m, NO_MOVE) << text << " in " << fen();
        play(m);
    }
    void play_line(std::initializer_list<const char *> moves)
    {
        for (const char *m : moves) play(std::string(m));
    }
    void undo(move_t m)
    {
        undo_move(&board, m);
        states.pop_back();
    }
    std::string fen() const { return board_fen(&board); }
    const board_t *get() const { return &board; }
    const board_t *operator->() const { return &board; }
};

inline std::vector<move_t> all_moves(const board_t *board)
{
    movelist_t list;
    std::vector<move_t> moves;
    for (extmove_t *m = list.moves, *end = generate_all(list.moves, board); m < end; ++m)
        moves.push_back(m->move);
    return moves;
}

inline int probe_wdl(Position &pos)
{
    bool ok = false;
    const int v = tb_probe_wdl(&pos.board, &ok);
    EXPECT_TRUE(ok) << pos.fen();
    return v;
}

inline int probe_dtz(Position &pos)
{
    bool ok = false;
    const int v = tb_probe_dtz(&pos.board, &ok);
    EXPECT_TRUE(ok) << pos.fen();
    return v;
}
