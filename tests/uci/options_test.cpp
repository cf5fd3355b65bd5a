// SPDX-License-Identifier: GPL-3.0-or-later
// The option registry in-process: setoption parsing, the kinds and their bounds,
// the sorted list and the uci lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/board.h"
#include "core/tt.h"
#include "search/worker.h"
#include "support/engine_setup.h"
#include "uci/option.h"

// Feeds setoption lines to the registry and reads back the global Options, the transposition
// table, the worker pool or the printed option list. A line goes through uci_setoption, which
// picks out the name and the value; the last test calls set_option directly on a list it builds
// itself. Those globals outlive a test, so the fixture writes the option values back afterwards.
// Stdout is captured from SetUp to TearDown, and a test that takes the captured text midway has to
// start a new capture before it ends.
class OptionsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The engine is set up before the capture starts, so anything it prints stays out of the
        // captured text.
        engine_setup();
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        // Ends the capture that is open at this point. GoogleTest allows one stdout capture at a
        // time, so leaving it open would abort the next SetUp.
        output = testing::internal::GetCapturedStdout();
        // The values are positional and must follow the field order of Options. The tests rely on
        // several of them as starting points: hash 16, move overhead 100 and Elo 1350.
        Options = {1, 16, 100, 1, false, false, false, 1350, "<empty>", 1, true, 7};
    }
    std::string output;
};

// An expected 100 means the line was refused, because the loop puts 100 back before each case. The
// accepted range includes both ends: 0 and 30000 are stored, while -1 and 30001 change nothing.
// Blanks and tabs between the words of a name count as one separator, but the separator must be
// there, so "MoveOverhead" matches no option.
TEST_F(OptionsTest, NamesAreJoinedWordsInAnyCaseAndValuesWholeTokens)
{
    struct Case {
        const char *args;
        int expected;
    };
    const Case cases[] = {
        {" name Move Overhead value 50\n", 50},
        {" name Move  Overhead value 51", 51},
        {"  name\tMove \t Overhead   value 52\n", 52},
        {" name Move Overhead value   53", 53},
        {" name move overhead value 54", 54},
        {" name MOVE overHead value 57", 57},
        {" name MoveOverhead value 55", 100},
        {" name Move Overhead value", 100},
        {" name Move Overhead", 100},
        {" Move Overhead value 56", 100},
        {" name Move Overhead value 30001", 100},
        {" name Move Overhead value -1", 100},
        {" name Move Overhead value 30000", 30000},
        {" name Move Overhead value 0", 0},
        {" name Move Overhead value x7", 100},
        {" name Move Overhead value 99999999999999999999", 100},
        // The value is one whole number.
        {" name Move Overhead value 7x", 100},
        {" name Move Overhead value 64MB", 100},
        {" name Move Overhead value 6 4", 100},
        {" name Move Overhead value 1e3", 100},
        {" name Move Overhead value -", 100},
        {" name Move Overhead value 58 \r\n", 58},
        {" name Move Overhead value +59", 59},
        // "name" and "value" are words of their own.
        {" name Move Overhead value99", 100},
        {" name Move Overheadvalue 60", 100},
        {" nameMove Overhead value 61", 100},
        {" Move Overhead name value 62", 100},
    };
    for (const Case &c : cases) {
        Options.move_overhead = 100;
        uci_setoption(c.args);
        EXPECT_EQ(Options.move_overhead, c.expected) << c.args;
    }
    // A null argument is accepted and changes nothing; the 100 here was left by the last refused
    // case.
    uci_setoption(nullptr);
    EXPECT_EQ(Options.move_overhead, 100);
}

// A check takes true or false; any other value leaves it as it was.
// The text of a string option is everything after "value" and one blank,
// inner and further blanks kept, without the line feed.
TEST_F(OptionsTest, StringValueIsTheRestOfTheLine)
{
    struct Case {
        const char *args;
        const char *expected;
    };
    // In the "/lead" case two blanks follow "value": the first is the separator and the second
    // belongs to the text, giving " /lead". A missing value and a missing "value" word both store
    // an empty string.
    const Case cases[] = {
        {" name SyzygyPath value /a/b\n", "/a/b"},
        {" name SyzygyPath value /my tables/5 men:/x\n", "/my tables/5 men:/x"},
        {" name  syzygypath   value  /lead", " /lead"},
        {" name SyzygyPath value", ""},
        {" name SyzygyPath", ""},
        {" name SyzygyPath value <empty>", "<empty>"},
    };
    for (const Case &c : cases) {
        // A marker that no case expects, so an empty result proves that the option was written and
        // not merely left alone.
        Options.syzygy_path = "unchanged";
        uci_setoption(c.args);
        EXPECT_EQ(Options.syzygy_path, c.expected) << c.args;
    }
    // Puts the usual text back through the command itself, whereas TearDown only assigns the
    // field.
    uci_setoption(" name SyzygyPath value <empty>");
}

TEST_F(OptionsTest, CheckTakesOnlyTrueOrFalse)
{
    struct Case {
        const char *args;
        bool from, to;
    };
    // For a refused value, from and to are equal. "True" is tried on false and "False" on true, so
    // a parser that ignored case would flip the flag and fail. One trailing blank is allowed, a
    // second word is not.
    const Case cases[] = {
        {" name UCI_Chess960 value true\n", false, true},
        {" name UCI_Chess960 value false\n", true, false},
        {" name uci_chess960 value true", false, true},
        {" name UCI_Chess960 value true ", false, true},
        {" name UCI_Chess960 value True", false, false},
        {" name UCI_Chess960 value TRUE", false, false},
        {" name UCI_Chess960 value 1", false, false},
        {" name UCI_Chess960 value truex", false, false},
        {" name UCI_Chess960 value true false", false, false},
        {" name UCI_Chess960 value False", true, true},
        {" name UCI_Chess960", true, true},
        {" name UCI_Chess960 value", true, true},
    };
    for (const Case &c : cases) {
        Options.chess960 = c.from;
        uci_setoption(c.args);
        EXPECT_EQ(Options.chess960, c.to) << c.args;
    }
    uci_setoption(" name Ponder value true");
    EXPECT_TRUE(Options.ponder);
}

// UCI_Elo keeps to its range; the limit is a check like any other.
TEST_F(OptionsTest, StrengthOptionsKeepTheirRange)
{
    struct Case {
        const char *args;
        bool limit;
        int elo;
    };
    // The rows build on each other, since nothing is reset between them. 2851 and 1349 are both
    // refused and leave the 2850 of the row before; 1350, the lower bound, is then accepted.
    // Reordering rows changes what they must expect.
    const Case cases[] = {
        {" name UCI_LimitStrength value true", true, 1350},
        {" name UCI_Elo value 2000", true, 2000},
        {" name uci_elo value 2850", true, 2850},
        {" name UCI_Elo value 2851", true, 2850},
        {" name UCI_Elo value 1349", true, 2850},
        {" name UCI_Elo value 1350", true, 1350},
        {" name UCI_Elo value 1800.5", true, 1350},
        {" name UCI_LimitStrength value 1", true, 1350},
        {" name UCI_LimitStrength value false", false, 1350},
    };
    EXPECT_FALSE(Options.limit_strength);
    EXPECT_EQ(Options.uci_elo, 1350);
    for (const Case &c : cases) {
        uci_setoption(c.args);
        EXPECT_EQ(Options.limit_strength, c.limit) << c.args;
        EXPECT_EQ(Options.uci_elo, c.elo) << c.args;
    }
}

// A refused size leaves both the option and the table as they are for 16. The cluster count grows
// in step with the option at 16384 clusters per unit: 16 gives 262144 and 64 gives 1048576.
TEST_F(OptionsTest, RefusedHashStillReallocates)
{
    uci_setoption(" name Hash value 0");
    EXPECT_EQ(Options.hash, 16);
    EXPECT_EQ(TT.cluster_count, 262144u);
    uci_setoption(" name Hash value 64");
    EXPECT_EQ(Options.hash, 64);
    EXPECT_EQ(TT.cluster_count, 1048576u);
    uci_setoption(" name Hash value 16");
    EXPECT_EQ(TT.cluster_count, 262144u);
    uci_setoption(" name Threads value 3");
    // Asserts rather than expects, because the loop below indexes three workers and must not run
    // on a smaller pool.
    ASSERT_EQ(WPool.size, 3);
    for (int i = 0; i < 3; ++i) {
        const worker_t &worker = WPool.workers[i];
        EXPECT_EQ(worker.idx, i);
        EXPECT_TRUE(all_zero_bytes(worker.pawn_cache, PawnCacheBytes)) << "pawn cache of worker " << i;
    }
    EXPECT_EQ(Board.pawn_cache, nullptr); // nothing of a pool that Threads rebuilds
    // 257 is refused, so the pool keeps its three workers.
    uci_setoption(" name Threads value 257");
    EXPECT_EQ(WPool.size, 3);
    uci_setoption(" name Threads value 1");
    EXPECT_EQ(WPool.size, 1);
    EXPECT_EQ(Board.pawn_cache, nullptr); // nothing of a pool that Threads rebuilds
    // Drops the text printed so far and opens a fresh capture for TearDown to end.
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
}

// A list of its own: the names stay sorted as the array grows, and every
// kind prints and parses as the start-up options do.
TEST_F(OptionsTest, ListStaysSortedAndEveryKindPrintsAndParses)
{
    // The copy keeps the pointer to the start-up array. Emptying OptionList before the first add
    // makes the test grow and free an array of its own, never the saved one.
    const optionlist_t saved = OptionList;
    OptionList = {nullptr, 0, 0};

    int32_t count = 7;
    bool flag = false;
    std::string text, folders = "/tables";
    add_option_spin_int("Count", &count, 1, 9, nullptr);
    add_option_check("Flag", &flag, nullptr);
    add_option_button("Push", nullptr);
    add_option_string("Text", &text, nullptr);
    add_option_string("Folders", &folders, nullptr);
    // More names than the first allocation holds, to grow the array.
    char names[20][8];
    int32_t fillers[20];
    for (int i = 0; i < 20; ++i) {
        // Names are registered in falling order, Z19 down to Z00, so each new one belongs before
        // the earlier Z names and the list cannot be sorted by appending alone.
        snprintf(names[i], sizeof(names[i]), "Z%02d", 19 - i);
        fillers[i] = i;
        add_option_spin_int(names[i], &fillers[i], 0, 100, nullptr);
    }

    // Five options of the various kinds plus twenty fillers.
    ASSERT_EQ(OptionList.size, 25u);
    for (uint64_t i = 1; i < OptionList.size; ++i)
        EXPECT_LT(strcmp(OptionList.options[i - 1].name, OptionList.options[i].name), 0);

    // Discards earlier output so that the next capture holds the list alone; the check for Count
    // at offset 0 depends on that.
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    show_options();
    const std::string shown = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // Count sorts before every other name here, so its line has to open the output.
    EXPECT_EQ(shown.find("option name Count type spin default 7 min 1 max 9\n"), 0u);
    EXPECT_NE(shown.find("option name Flag type check default false\n"), std::string::npos);
    EXPECT_NE(shown.find("option name Push type button\n"), std::string::npos);
    // An empty default reads <empty>, as GUIs expect.
    EXPECT_NE(shown.find("option name Text type string default <empty>\n"), std::string::npos);
    EXPECT_NE(shown.find("option name Folders type string default /tables\n"), std::string::npos);

    // Names match in any case. 10 is above the maximum of 9 and is refused, so the 3 stays.
    set_option("count", "3");
    set_option("Count", "10");
    EXPECT_EQ(count, 3);
    set_option("FLAG", "true");
    EXPECT_TRUE(flag);
    // Filler i is named 19 - i, so Z05 is filler 14.
    set_option("Z05", "55");
    EXPECT_EQ(fillers[14], 55);
    // A string takes the value as it is, blanks and all, and may be emptied.
    set_option("text", "a  b c ");
    EXPECT_EQ(text, "a  b c ");
    set_option("Folders", "");
    EXPECT_EQ(folders, "");
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    show_options();
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("option name Folders type string default /tables\n"),
        std::string::npos)
        << "the default stays the registered one";
    testing::internal::CaptureStdout();

    // Frees the test's own list, which must happen before the saved one is put back, or the
    // start-up options would be freed instead.
    quit_option_list();
    EXPECT_EQ(OptionList.options, nullptr);
    OptionList = saved;
}
