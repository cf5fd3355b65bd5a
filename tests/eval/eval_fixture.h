// SPDX-License-Identifier: GPL-3.0-or-later
// Positions for the evaluation tests: the position fixture and colour-flipped FENs.
#pragma once

#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "support/test_position.h"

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
