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
