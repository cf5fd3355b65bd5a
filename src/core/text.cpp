// SPDX-License-Identifier: GPL-3.0-or-later
// The one tokenizer and number reader of every text the engine reads.
#include "core/text.h"

// The returned word is a view into the caller's characters, not a copy, so that buffer must
// outlive it.
std::string_view next_token(std::string_view *text)
{
    const size_t first = text->find_first_not_of(Delimiters);
    if (first == std::string_view::npos) {
        *text = text->substr(text->size());
        return {};
    }
    const size_t end = text->find_first_of(Delimiters, first);
    const std::string_view token = text->substr(first, end == std::string_view::npos ? end : end - first);
    *text = end == std::string_view::npos ? text->substr(text->size()) : text->substr(end + 1);
    return token;
}

// Writes *value only on success, so a rejected token leaves the caller's number as it was.
bool parse_integer(std::string_view token, integer_t *value)
{
    integer_t number = {false, 0};
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        number.negative = token[0] == '-';
        token.remove_prefix(1);
    }
    if (token.empty()) return false;

    constexpr uint64_t Limit = UINT64_MAX;
    for (const char c : token) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = uint64_t(c - '0');
        // Tested before multiplying, so the product cannot wrap: 1844674407370955161 takes a 5
        // exactly, but a 6 saturates. Once at Limit it stays there, while later characters are
        // still checked for being digits.
        number.magnitude = number.magnitude > (Limit - digit) / 10 ? Limit : number.magnitude * 10 + digit;
    }
    *value = number;
    return true;
}

int64_t clamp_integer(integer_t value, int64_t low, int64_t high)
{
    // Every magnitude fits with its sign in 128 bits.
    const __int128 number = value.negative ? -__int128(value.magnitude) : __int128(value.magnitude);
    // The narrowing cast is reached only for numbers within [low, high], so it loses nothing.
    return number < low ? low : number > high ? high : int64_t(number);
}
