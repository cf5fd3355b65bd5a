// SPDX-License-Identifier: GPL-3.0-or-later
// The perft data file, read strictly: a line that does not follow the format
// fails the test that reads it, instead of being skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct perft_case_t {
    std::string fen;
    bool chess960 = false;
    std::vector<uint64_t> counts; // counts[d - 1] for depth d
};

// One line "FEN ;D1 n ;D2 n ... [;chess960]": a FEN of four to six fields, then
// the counts of depths 1, 2, ... in order, each a whole number. False, with
// the reason, for anything else.
inline bool parse_perft_line(const std::string &line, perft_case_t *c, std::string *why)
{
    std::stringstream fields(line);
    std::string field;

    std::getline(fields, c->fen, ';');
    c->fen.erase(c->fen.find_last_not_of(' ') + 1);
    std::stringstream fen_words(c->fen);
    int fen_fields = 0;
    for (std::string word; fen_words >> word;) ++fen_fields;
    if (fen_fields < 4 || fen_fields > 6) return *why = "a FEN needs four to six fields", false;

    while (std::getline(fields, field, ';')) {
        std::stringstream words(field);
        std::string key, count, rest;
        words >> key >> count >> rest;
        if (key == "chess960" && count.empty()) {
            c->chess960 = true;
            continue;
        }
        const std::string depth = std::to_string(c->counts.size() + 1);
        if (key.size() < 2 || key[0] != 'D' || key.compare(1, std::string::npos, depth) != 0)
            return *why = "expected the count of depth " + depth + ", got '" + key + "'", false;
        if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos || !rest.empty())
            return *why = "'" + field + "' is no count", false;
        c->counts.push_back(std::stoull(count));
    }
    if (c->counts.empty()) return *why = "no counts", false;
    return true;
}

// Every case of tests/data/perft.epd; blank lines and '#' comments are skipped.
inline std::vector<perft_case_t> load_perft_cases()
{
    std::vector<perft_case_t> cases;
    std::ifstream in(std::string(ZELVO_DATA_DIR) + "/perft.epd");
    EXPECT_TRUE(in.is_open()) << "perft.epd";
    std::string line;

    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        perft_case_t c;
        std::string why;
        if (parse_perft_line(line, &c, &why))
            cases.push_back(c);
        else
            ADD_FAILURE() << "perft.epd line " << number << ": " << why << ": " << line;
    }
    return cases;
}
