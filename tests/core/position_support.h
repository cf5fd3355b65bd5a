// Shared helpers of the move tests: table set-up, positions built from FEN with
// their own state chain, moves played by notation, and the perft data file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/bitboard.h"
#include "core/board.h"
#include "core/move.h"
#include "core/movegen.h"
#include "core/notation.h"
#include "core/psq.h"
#include "core/zobrist.h"

inline void init_core_tables()
{
    static const bool done = (bitboard_init(), psq_score_init(), zobrist_init(), cyclic_init(), true);
    (void)done;
}

// A board with its own chain of state records; records never move, so the
// chain stays valid while moves are played.
struct position_t {
    board_t board{};
    std::deque<boardstack_t> records;

    explicit position_t(const std::string &fen, bool chess960 = false)
    {
        init_core_tables();
        std::vector<char> text(fen.begin(), fen.end());
        text.push_back('\0');
        records.emplace_back();
        set_board(&board, text.data(), chess960, &records.back());
    }

    // Plays a move given in notation; fails the test if it is not legal here.
    move_t play(const std::string &text)
    {
        const move_t move = str_to_move(&board, text);
        EXPECT_NE(move, NO_MOVE) << text << " in " << board_fen(&board);
        if (move != NO_MOVE) play(move);
        return move;
    }

    void play(move_t move)
    {
        records.emplace_back();
        do_move_gc(&board, move, &records.back(), move_gives_check(&board, move));
    }

    void play_null()
    {
        records.emplace_back();
        do_null_move(&board, &records.back());
    }

    const boardstack_t &st() const { return *board.stack; }
    std::string fen() const { return board_fen(&board); }
};

inline std::vector<move_t> to_vector(const extmove_t *begin, const extmove_t *end)
{
    std::vector<move_t> moves;
    for (const extmove_t *m = begin; m < end; ++m) moves.push_back(m->move);
    return moves;
}

inline std::vector<move_t> legal_moves(const board_t *board)
{
    movelist_t list;
    return to_vector(list.moves, generate_all(list.moves, board));
}

// Moves in notation, space separated, in list order.
inline std::string move_texts(const std::vector<move_t> &moves, bool chess960 = false)
{
    std::string text;
    for (move_t m : moves) {
        if (!text.empty()) text += ' ';
        text += move_to_str(m, chess960);
    }
    return text;
}

// One line of the perft data file.
struct perft_case_t {
    std::string fen;
    bool chess960 = false;
    std::vector<uint64_t> counts; // counts[d - 1] for depth d
};

// Reads tests/data/perft.epd: "FEN ;D1 n ;D2 n ... [;chess960]", '#' comments.
inline std::vector<perft_case_t> load_perft_cases()
{
    std::vector<perft_case_t> cases;
    std::ifstream in(std::string(ZELVO_DATA_DIR) + "/perft.epd");
    std::string line;

    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::string field;
        perft_case_t c;

        std::getline(fields, c.fen, ';');
        c.fen.erase(c.fen.find_last_not_of(' ') + 1);
        while (std::getline(fields, field, ';')) {
            std::stringstream words(field);
            std::string word;
            uint64_t count = 0;

            words >> word;
            if (word == "chess960")
                c.chess960 = true;
            else if (word.size() > 1 && word[0] == 'D' && (words >> count))
                c.counts.push_back(count);
        }
        cases.push_back(c);
    }
    return cases;
}
