// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine reports as it works, and the one place where it becomes
// text: the search, the root and perft fill these records and hand them to
// Reporter, which the command side (uci/report.cpp) defines and formats.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/types.h"

// One line of a search report: a root move's principal variation.
struct pv_report_t {
    int depth;
    int seldepth;
    int multipv;
    score_t score;
    // UPPER_BOUND or LOWER_BOUND (core/tt.h) for a bound, else the score is exact.
    int bound;
    uint64_t nodes;
    uint64_t time_ms;
    // Per mille of the transposition table in use.
    int hashfull;
    // Endgame-table probes, shown only while tables are loaded.
    bool show_tbhits;
    uint64_t tbhits;
    // The line, ended by NO_MOVE.
    const move_t *pv;
};

// Moves are written as a game of Chess960 writes them when chess960 is set.
struct reporter_t {
    // A perft count and the time it took.
    void (*perft)(uint64_t nodes, uint64_t time_ms);
    // The root move now searched at depth, the number-th of its iteration.
    void (*currmove)(int depth, move_t move, int number, bool chess960);
    // The lines of one report, in multipv order, written together.
    void (*lines)(const pv_report_t *lines, int count, bool chess960);
    // A search's answer and the reply it expects (NO_MOVE for none); NO_MOVE
    // as the answer: no move to play.
    void (*bestmove)(move_t move, move_t ponder, bool chess960);
    // The score of a position without a legal move, before its bestmove.
    void (*no_legal_move)(bool mated);
    // A message for the person at the GUI.
    void (*message)(std::string_view text);
};

extern reporter_t Reporter;
