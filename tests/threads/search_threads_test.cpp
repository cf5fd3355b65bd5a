// SPDX-License-Identifier: GPL-3.0-or-later
// Real searches on several threads in-process, for the thread sanitizer: four
// workers share the table and the stop flag, reports sum their nodes, and stop,
// go, ponderhit and option changes follow each other between searches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "search/request.h"
#include "search/worker.h"
#include "support/engine_setup.h"
#include "uci/go.h"
#include "uci/option.h"
#include "uci/position.h"
#include "uci/uci.h"

namespace {

// The value of a counter (nodes, tbhits) on the last info line that has it.
uint64_t last_reported(const std::string &text, const std::string &counter)
{
    uint64_t value = 0;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        if (word == counter) in >> value;
    return value;
}

uint64_t last_reported_nodes(const std::string &text) { return last_reported(text, "nodes"); }

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class SearchThreadsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        engine_thread_start();
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        wait_search_end();
        testing::internal::GetCapturedStdout();
        uci_setoption(" name Threads value 1");
        uci_setoption(" name MultiPV value 1");
        uci_position("startpos");
    }
    std::string output()
    {
        wait_search_end();
        std::string text = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return text;
    }
};

} // namespace

TEST_F(SearchThreadsTest, FourWorkersSearchAndTheReportSumsTheirNodes)
{
    uci_setoption(" name Threads value 4");
    uci_position("startpos moves e2e4 e7e5 g1f3");

    // On a loaded machine a helper may get its first time slice only after a
    // short search is over; such a run says nothing about the sum, so retry.
    std::string text;
    bool all_searched = false;
    for (int attempt = 0; attempt < 5 && !all_searched; ++attempt) {
        uci_ucinewgame(nullptr);
        uci_go(" depth 10");
        text = output();
        EXPECT_EQ(count_lines(text, "bestmove "), 1) << text;
        all_searched = true;
        for (int i = 0; i < WPool.size; ++i) all_searched = all_searched && WPool.workers[i].nodes.load() > 0;
    }
    ASSERT_TRUE(all_searched);
    // The last line was printed after the main worker's last iteration, which
    // leaves its own count nearly where it was.
    EXPECT_GT(last_reported_nodes(text), WPool.workers[0].nodes.load());
    EXPECT_EQ(WPool.size, 4);
}

TEST_F(SearchThreadsTest, StopGoPonderhitAndOptionChangesBetweenSearches)
{
    uci_setoption(" name Threads value 4");
    uci_position("startpos moves d2d4 g8f6");

    uci_go(" infinite");
    pause_ms(50);
    uci_stop(nullptr);
    EXPECT_EQ(count_lines(output(), "bestmove "), 1);

    uci_go(" ponder wtime 200 btime 200");
    pause_ms(30);
    uci_ponderhit(nullptr);
    EXPECT_EQ(count_lines(output(), "bestmove "), 1);

    uci_setoption(" name MultiPV value 2");
    uci_setoption(" name Hash value 2");
    uci_go(" nodes 20000");
    EXPECT_EQ(count_lines(output(), "bestmove "), 1);

    uci_setoption(" name Threads value 3");
    uci_ucinewgame(nullptr);
    uci_go(" movetime 50");
    pause_ms(10);
    uci_stop(nullptr);
    uci_go(" depth 5");
    const std::string text = output();
    EXPECT_EQ(count_lines(text, "bestmove "), 2) << text;

    uci_setoption(" name Hash value 16");
}

// Four workers probing the tables in one search: a root in them, ranked
// before the helpers start, and a root of six men whose search probes the
// five-man tables after captures; the path is set afresh, so the workers race
// for the first mapping of each file.
TEST_F(SearchThreadsTest, FourWorkersSearchWithTheTables)
{
    uci_setoption(" name Threads value 4");
    for (const char *position :
         {"fen 8/8/8/3k4/8/8/2RBK3/7r w - - 0 1", "fen 7r/4k3/2n5/3Q4/8/8/1R4K1/8 w - - 0 1"}) {
        uci_setoption(" name SyzygyPath value " ZELVO_DATA_DIR "/syzygy");
        uci_position(position);
        uci_go(" depth 11");
        const std::string text = output();
        EXPECT_EQ(count_lines(text, "bestmove "), 1) << text;
        const size_t last = text.rfind(" tbhits ");
        ASSERT_NE(last, std::string::npos) << text;
        EXPECT_GT(std::stoull(text.substr(last + 8)), 0u) << text;
    }
    uci_setoption(" name SyzygyPath value <empty>");
}

// Up to eight workers probing the tables at once in 4- and 5-man endgames.
// The roots are wins that the WDL files alone rank, so that the search below
// them probes to make progress, and a root of six men above the five-man
// tables. Each position starts on a path set afresh, so that the workers race
// for the first mapping of each file; its later searches probe mapped files.
TEST_F(SearchThreadsTest, ManyWorkersProbeTheTablesAtOnce)
{
    namespace fs = std::filesystem;
    const fs::path tables = ZELVO_DATA_DIR "/syzygy";
    const fs::path wdl_only = fs::temp_directory_path() / ("zelvo-wdl-" + std::to_string(getpid()));
    fs::create_directories(wdl_only);
    for (const fs::directory_entry &file : fs::directory_iterator(tables))
        if (file.path().extension() == ".rtbw")
            fs::create_symlink(fs::absolute(file.path()), wdl_only / file.path().filename());

    struct table_search_t {
        int threads;
        const fs::path *path;
        const char *position;
    };
    const table_search_t cases[] = {
        {8, &wdl_only, "fen 8/8/8/8/2k5/6r1/8/K2Q4 w - - 0 1"},   // KQvKR
        {6, &wdl_only, "fen R7/8/3r4/8/K1k5/6b1/8/8 b - - 0 1"},  // KRBvKR, Black wins
        {4, &wdl_only, "fen 7k/5K1r/2N5/8/8/8/6R1/8 w - - 0 1"},  // KRNvKR
        {5, &wdl_only, "fen 8/1k6/8/8/8/2K5/3RQ3/r7 w - - 0 1"},  // KQRvKR
        {8, &tables, "fen 7r/4k3/2n5/3Q4/8/8/1R4K1/8 w - - 0 1"}, // six men
    };
    for (const table_search_t &c : cases) {
        uci_setoption((" name Threads value " + std::to_string(c.threads)).c_str());
        uci_setoption((" name SyzygyPath value " + c.path->string()).c_str());
        uci_ucinewgame(nullptr);
        uci_position(c.position);
        uint64_t helper_probes = 0;
        for (const std::string go : {" depth 11", " nodes 200000", " infinite"}) {
            uci_go(go.c_str());
            if (go == " infinite") {
                pause_ms(200);
                uci_stop(nullptr);
            }
            const std::string text = output();
            EXPECT_EQ(count_lines(text, "bestmove "), 1) << c.position << go << "\n" << text;
            EXPECT_GT(last_reported(text, "tbhits"), 0u) << c.position << go << "\n" << text;
            for (int i = 1; i < WPool.size; ++i) helper_probes += WPool.workers[i].tbhits.load();
        }
        EXPECT_EQ(WPool.size, c.threads);
        EXPECT_GT(helper_probes, 0u) << c.position << ": no helper probed";
    }
    uci_setoption(" name SyzygyPath value <empty>");
    std::error_code ec;
    fs::remove_all(wdl_only, ec);
}
