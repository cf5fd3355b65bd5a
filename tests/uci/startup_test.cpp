// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up end to end: the fatal failures, provoked by capping the program's
// address space, print "message: system error" on standard error and exit with 1.
#include <gtest/gtest.h>

#include <set>

#include "support/uci_process.h"

class StartupTest : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_FOR_PROGRAMS(StartupTest);

TEST_P(StartupTest, FatalFailuresReportAndExitWithOne)
{
#ifdef ZELVO_SANITIZED
    GTEST_SKIP() << "a sanitizer reserves address space of its own";
#endif
    const std::vector<std::string> fatal = {"Failed to allocate hashtable", "Unable to allocate worker pool",
                                            "Unable to allocate pawn table", "Failed to boot engine thread"};
    // "message: system error" and a line feed, nothing else.
    auto fatal_message = [&](const std::string &error) -> std::string {
        for (const std::string &message : fatal)
            if (error.rfind(message + ": ", 0) == 0 && error.size() > message.size() + 3 &&
                error.back() == '\n' && error.find('\n') == error.size() - 1)
                return message;
        return "";
    };
    std::set<std::string> seen;
    bool started = false;

    // From too little memory to enough, one MiB at a time: each step gets further
    // through the start-up until the program answers.
    for (uint64_t mib = 8; mib <= 96 && !started; ++mib) {
        UciProcess engine(GetParam(), {"isready"}, mib << 20);
        const int status = engine.wait_exit();
        const std::vector<std::string> out = engine.read_all();
        const std::string &error = engine.error_text();

        if (status == 127 || error.find("error while loading shared libraries") != std::string::npos)
            continue;
        if (status == 0 && out == std::vector<std::string>{"readyok"}) {
            started = true;
            break;
        }
        const std::string message = fatal_message(error);
        ASSERT_FALSE(message.empty()) << mib << " MiB: status " << status << ", " << error;
        EXPECT_EQ(status, 1) << error;
        EXPECT_TRUE(out.empty()) << mib << " MiB";
        seen.insert(message);
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(seen.count("Failed to allocate hashtable"));
    EXPECT_TRUE(seen.count("Failed to boot engine thread"));
}

// Once the engine plays, running short of memory or threads costs strength, not
// the game: the engine keeps what it could get, says so, and answers every go.
TEST_P(StartupTest, ShortagesWhilePlayingDegradeInsteadOfEnding)
{
#ifdef ZELVO_SANITIZED
    GTEST_SKIP() << "a sanitizer reserves address space of its own";
#endif
    UciProcess engine(GetParam(), {}, uint64_t(160) << 20);
    const auto answer_to = [&](const std::string &command) { return answer(engine, {command}, 60000); };
    auto number_after = [](const std::string &line, const std::string &word) {
        const size_t at = line.find(word);
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + word.size()));
    };

    std::vector<std::string> out = answer_to("setoption name Threads value 64");
    ASSERT_EQ(out.size(), 2u) << (out.empty() ? "" : out[0]);
    const int threads = number_after(out[0], "info string only ");
    EXPECT_GE(threads, 1) << out[0];
    EXPECT_LT(threads, 64) << out[0];
    EXPECT_EQ(out[0], "info string only " + std::to_string(threads) + " of 64 threads could be started");
    EXPECT_EQ(out[1], "info string set Threads to " + std::to_string(threads));

    out = answer_to("setoption name Hash value 4096");
    ASSERT_EQ(out.size(), 2u) << (out.empty() ? "" : out[0]);
    const int hash = number_after(out[0], "info string only ");
    EXPECT_GE(hash, 1) << out[0];
    EXPECT_LT(hash, 4096) << out[0];
    EXPECT_EQ(out[1], "info string set Hash to " + std::to_string(hash) + " MB");

    for (const char *command : {"ucinewgame", "setoption name Clear Hash"}) answer_to(command);
    engine.send("position startpos moves e2e4");
    engine.send("go depth 6");
    out = engine.read_until_prefix("bestmove", 60000);
    ASSERT_FALSE(out.empty());
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0) << engine.error_text();
    EXPECT_EQ(engine.error_text(), "");
}

// A search needs no memory beyond what its workers were given: with the table
// and the threads taking nearly all of the address space, a go in a long game
// still answers and the program goes on.
TEST_P(StartupTest, AGoInALongGameAnswersWithTheAddressSpaceNearlyUsedUp)
{
#ifdef ZELVO_SANITIZED
    GTEST_SKIP() << "a sanitizer reserves address space of its own";
#endif
    const std::string game =
        "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 "
        "b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6a5 b3c2 c7c5 d2d4 d8c7 b1d2 c5d4 c3d4 a5c6 d2b3 "
        "a6a5 c1e3 a5a4 b3d2 c8d7 a1c1 c7b7 d2f1 f8c8 a2a3 e5d4 f3d4 c6d4 e3d4 h7h6 f1g3";
    for (const int hash : {200, 250, 350, 400, 450})
        for (const int threads : {64, 30, 16}) {
            const std::string label = "Hash " + std::to_string(hash) + ", Threads " + std::to_string(threads);
            UciProcess engine(GetParam(), {}, uint64_t(600) << 20);
            engine.send("setoption name Hash value " + std::to_string(hash));
            engine.send("setoption name Threads value " + std::to_string(threads));
            engine.send(game);
            engine.send("go depth 6");
            EXPECT_FALSE(engine.read_until_prefix("bestmove ", 60000).empty()) << label;
            engine.send("quit");
            EXPECT_EQ(engine.wait_exit(), 0) << label << ": " << engine.error_text();
            EXPECT_EQ(engine.error_text(), "") << label;
        }
}
