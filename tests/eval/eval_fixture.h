// Positions for the evaluation tests: start-up tables, a board with a test
// pawn cache, and colour-flipped FENs.
#pragma once

#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "core/bitboard.h"
#include "core/board.h"
#include "core/psq.h"
#include "core/zobrist.h"
#include "eval/endgame.h"
#include "eval/kpk.h"
#include "eval/pawns.h"
#include "uci/startup.h"

inline void eval_tables_init()
{
    static const bool done = (init_tables(), true);
    (void)done;
}

// One pawn cache for every test position; tests share it, as the searches of a worker do.
inline pawn_entry_t *eval_test_pawn_cache()
{
    static pawn_entry_t *const cache =
        static_cast<pawn_entry_t *>(calloc(PAWN_CACHE_SIZE, sizeof(pawn_entry_t)));
    return cache;
}

// A position set from a FEN; the board points into the object, so it stays put.
struct TestPosition {
    board_t board;
    boardstack_t stack;

    explicit TestPosition(const std::string &fen)
    {
        eval_tables_init();
        std::string copy = fen;
        set_board(&board, copy.data(), false, &stack);
        board.pawn_cache = eval_test_pawn_cache();
    }
    TestPosition(const TestPosition &) = delete;
    TestPosition &operator=(const TestPosition &) = delete;

    const board_t *operator->() const { return &board; }
    const board_t *get() const { return &board; }
};

// The position mirrored top to bottom with the colours swapped: ranks reversed,
// letter cases swapped, the other side to move, castling rights and the en
// passant square mirrored. Counters are kept.
inline std::string flip_fen(const std::string &fen)
{
    std::istringstream in(fen);
    std::string placement, side, castling = "-", ep = "-", rule50 = "0", move = "1";
    in >> placement >> side >> castling >> ep >> rule50 >> move;

    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/')
            ++r;
        else if (r < 8)
            ranks[r] += char(isupper(c) ? tolower(c) : toupper(c));
    }
    std::string flipped;
    for (int i = 7; i >= 0; --i) flipped += ranks[i] + (i ? "/" : "");

    std::string rights;
    for (char c : castling) rights += char(isupper(c) ? tolower(c) : toupper(c));
    if (rights != "-") {
        // White's letters first, as a FEN writes them.
        std::string upper, lower;
        for (char c : rights) (isupper(c) ? upper : lower) += c;
        rights = upper + lower;
    }
    if (ep != "-" && ep.size() == 2) ep[1] = ep[1] == '3' ? '6' : '3';
    return flipped + " " + (side == "w" ? "b" : "w") + " " + rights + " " + ep + " " + rule50 + " " + move;
}
