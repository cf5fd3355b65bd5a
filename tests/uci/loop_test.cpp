// SPDX-License-Identifier: GPL-3.0-or-later
// The command loop end to end: dispatch, ignored lines, quit, program arguments, long lines.
#include <gtest/gtest.h>

#include "support/uci_process.h"

using Lines = std::vector<std::string>;

class LoopTest : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_FOR_PROGRAMS(LoopTest);

TEST_P(LoopTest, IsreadyAnswersReadyok)
{
    UciProcess engine(GetParam());
    engine.send("isready");
    EXPECT_EQ(engine.read_line(), "readyok");
    engine.send("isready\r");
    EXPECT_EQ(engine.read_line(), "readyok");
    engine.close_stdin();
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST_P(LoopTest, BlankLinesAndUnknownWordsPrintNothing)
{
    int status = -1;
    Lines out = run_engine(GetParam(),
                           {"", " ", "\t", "\r", " \t\r \t", "Isready", "ISREADY", "isreadyx", "xisready",
                            "hello world", "readyok", "  isready  \t"},
                           &status);
    EXPECT_EQ(out, Lines{"readyok"});
    EXPECT_EQ(status, 0);
}

TEST_P(LoopTest, QuitEndsTheInput)
{
    int status = -1;
    Lines out = run_engine(GetParam(), {"isready", "quit", "isready", "isready"}, &status);
    EXPECT_EQ(out, Lines{"readyok"});
    EXPECT_EQ(status, 0);

    // quit with trailing words is still quit; "quitx" is not.
    out = run_engine(GetParam(), {"quitx", "isready", "quit now", "isready"}, &status);
    EXPECT_EQ(out, Lines{"readyok"});
    EXPECT_EQ(status, 0);
}

TEST_P(LoopTest, EndOfInputExitsWithStatusZero)
{
    int status = -1;
    EXPECT_TRUE(run_engine(GetParam(), {}, &status).empty());
    EXPECT_EQ(status, 0);
}

TEST_P(LoopTest, ProgramArgumentsRunAsCommandsAndStdinIsNotRead)
{
    // Standard input stays open and holds a command: the program must neither read
    // it nor wait for it.
    UciProcess engine(GetParam(), {"isready", "  isready", "nothing", "isready"});
    engine.send("isready");
    EXPECT_EQ(engine.wait_exit(), 0);
    EXPECT_EQ(engine.read_all(), (Lines{"readyok", "readyok", "readyok"}));

    UciProcess stopped(GetParam(), {"isready", "quit", "isready"});
    EXPECT_EQ(stopped.wait_exit(), 0);
    EXPECT_EQ(stopped.read_all(), Lines{"readyok"});
}

TEST_P(LoopTest, LongLineIsOneCommand)
{
    // An unknown word whose line carries "isready" past the 16 KiB mark: read in
    // pieces, the second piece would answer.
    std::string line = "foo" + std::string(16380, ' ') + "isready";
    line += std::string(100000 - line.size(), ' ');
    int status = -1;
    Lines out = run_engine(GetParam(), {line, "isready", line}, &status);
    EXPECT_EQ(out, Lines{"readyok"});
    EXPECT_EQ(status, 0);

    // And a long line whose word is known is served once.
    std::string ready = "isready" + std::string(99993, '\t');
    out = run_engine(GetParam(), {ready}, &status);
    EXPECT_EQ(out, Lines{"readyok"});
}
