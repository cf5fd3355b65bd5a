// SPDX-License-Identifier: GPL-3.0-or-later
// Words and whole numbers of the text the engine reads: command lines and FENs.
#pragma once

#include <cstdint>
#include <string_view>

// What separates words: blank, carriage return, tab and line feed.
inline constexpr std::string_view Delimiters = " \r\t\n";

inline bool is_delimiter(char c) { return Delimiters.find(c) != std::string_view::npos; }

// The first word of *text, with the separators before it skipped; *text is
// left with what follows the one separator that ends the word. Empty (and
// *text with it) when no word is left.
std::string_view next_token(std::string_view *text);

// A decimal integer of any size: a sign and a magnitude saturated at 2^64 - 1.
struct integer_t {
    bool negative;
    uint64_t magnitude;
};

// The whole token as a decimal integer: an optional + or - and then digits
// only. False for any other text ("3x", "64MB", "", "-").
bool parse_integer(std::string_view token, integer_t *value);

// The number saturated into [low, high].
int64_t clamp_integer(integer_t value, int64_t low, int64_t high);
