// SPDX-License-Identifier: GPL-3.0-or-later
// The tokenizer and the whole-token number reader shared by every command and FEN.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/text.h"

// Checks the steps that take a command line from text to a bounded number. next_token cuts words
// off the front of a view and moves the view forward, parse_integer turns a whole token into a
// sign and a magnitude, and clamp_integer fits that into a range. Numbers too large are capped at
// each stage, so they end at a limit of the range and are not refused.
TEST(Text, TokensAndWhatFollowsThem)
{
    std::string_view text = " \t go  wtime\r\n100\n";
    EXPECT_EQ(next_token(&text), "go");
    // One separator ends a word; the rest keeps its spacing.
    EXPECT_EQ(text, " wtime\r\n100\n");
    EXPECT_EQ(next_token(&text), "wtime");
    // Only the carriage return was used up as the separator; the line feed left behind is skipped
    // as leading space by the next call.
    EXPECT_EQ(text, "\n100\n");
    EXPECT_EQ(next_token(&text), "100");
    EXPECT_EQ(text, "");
    // An empty token marks the end, and asking again is harmless.
    EXPECT_EQ(next_token(&text), "");
    EXPECT_EQ(next_token(&text), "");

    for (std::string_view blank : {"", " ", "\t\r\n ", "\r"}) {
        EXPECT_EQ(next_token(&blank), "");
        EXPECT_EQ(blank, "");
    }
    std::string_view last = "moves";
    EXPECT_EQ(next_token(&last), "moves");
    EXPECT_EQ(last, "");
    // Only blanks, tabs, carriage returns and line feeds separate.
    std::string_view other = "a\fb\vc,d";
    EXPECT_EQ(next_token(&other), "a\fb\vc,d");
}

TEST(Text, WholeTokenIntegers)
{
    struct Case {
        const char *token;
        bool number;
        bool negative;
        uint64_t magnitude;
    };
    // Overflow still counts as a number: 18446744073709551616 is one above UINT64_MAX and is
    // capped there. The sign is kept apart from the magnitude, so "-0" stays negative.
    const Case cases[] = {
        {"0", true, false, 0},
        {"42", true, false, 42},
        {"+42", true, false, 42},
        {"-42", true, true, 42},
        {"-0", true, true, 0},
        {"007", true, false, 7},
        {"18446744073709551615", true, false, UINT64_MAX},
        {"18446744073709551616", true, false, UINT64_MAX},
        {"-99999999999999999999999", true, true, UINT64_MAX},
        {"", false, false, 0},
        {"-", false, false, 0},
        {"+-1", false, false, 0},
        {"3x", false, false, 0},
        {"64MB", false, false, 0},
        {" 5", false, false, 0},
        {"5 ", false, false, 0},
        {"1e3", false, false, 0},
        {"0x10", false, false, 0},
    };
    for (const Case &c : cases) {
        // The odd starting value shows that an accepted token overwrites the result, even when it
        // is "0". For refused tokens only the return value is checked.
        integer_t value = {false, 12345};
        EXPECT_EQ(parse_integer(c.token, &value), c.number) << c.token;
        if (!c.number) continue;
        EXPECT_EQ(value.negative, c.negative) << c.token;
        EXPECT_EQ(value.magnitude, c.magnitude) << c.token;
    }
}

TEST(Text, ClampingSaturatesInsteadOfWrapping)
{
    EXPECT_EQ(clamp_integer({false, 5}, 1, 240), 5);
    EXPECT_EQ(clamp_integer({false, 0}, 1, 240), 1);
    // A plain cast to a signed type would turn this into -1 and give 1, the wrong end of the
    // range.
    EXPECT_EQ(clamp_integer({false, UINT64_MAX}, 1, 240), 240);
    EXPECT_EQ(clamp_integer({true, 3}, 1, 240), 1);
    EXPECT_EQ(clamp_integer({true, 3}, -1, 240), -1);
    EXPECT_EQ(clamp_integer({true, 0}, -5, 5), 0);
    EXPECT_EQ(clamp_integer({false, UINT64_MAX}, INT64_MIN, INT64_MAX), INT64_MAX);
    EXPECT_EQ(clamp_integer({true, UINT64_MAX}, INT64_MIN, INT64_MAX), INT64_MIN);
    // The magnitude 2^63 does not fit in a positive int64_t, yet its negative is exactly
    // INT64_MIN, so it cannot be converted first and negated afterwards.
    EXPECT_EQ(clamp_integer({true, uint64_t(INT64_MAX) + 1}, INT64_MIN, INT64_MAX), INT64_MIN);
    EXPECT_EQ(clamp_integer({false, uint64_t(INT64_MAX)}, INT64_MIN, INT64_MAX), INT64_MAX);
}
