// SPDX-License-Identifier: GPL-3.0-or-later
// No allocation while a search runs: this program counts every allocation
// (operator new, and the malloc family where the C library lets a program
// replace it) that a searching thread makes between the setup of its root
// moves and the release of them, and real searches of every kind must leave
// the count at zero.
#include <gtest/gtest.h>

#include <pthread.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include "search/request.h"
#include "search/worker.h"
#include "support/counting_allocator.h"
#include "support/engine_setup.h"
#include "uci/go.h"
#include "uci/option.h"
#include "uci/position.h"
#include "uci/uci.h"

namespace {

// Counting only while armed, and never on the thread that sends the commands.
std::atomic<bool> Armed{false};
pthread_t InputThread;
std::atomic<uint64_t> SearchAllocations{0};
std::atomic<uint64_t> LastSearchAllocationSize{0};
std::atomic<uint64_t> AllAllocations{0};

// A worker searches from the moment it sets its root moves up until it lets
// go of them. Helpers are known by their threads; any other thread but the
// input thread is the engine thread, which runs the main worker.
bool searching_thread(void)
{
    const pthread_t self = pthread_self();
    if (pthread_equal(self, InputThread)) return false;
    for (int i = 1; i < WPool.size; ++i)
        if (pthread_equal(self, WPool.workers[i].thread)) return WPool.workers[i].root_count != 0;
    return WPool.size > 0 && WPool.workers[0].root_count != 0;
}

} // namespace

void count_allocation(size_t size)
{
    AllAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!Armed.load(std::memory_order_relaxed) || !searching_thread()) return;
    SearchAllocations.fetch_add(1, std::memory_order_relaxed);
    LastSearchAllocationSize.store(size, std::memory_order_relaxed);
}

// ---------------------------------------------------------------- tests
namespace {

void reset_options(void)
{
    for (const char *option : {" name Threads value 1", " name MultiPV value 1", " name Ponder value false",
                               " name UCI_LimitStrength value false", " name SyzygyPath value <empty>"})
        uci_setoption(option);
}

class SearchAllocTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        InputThread = pthread_self();
        engine_thread_start();
    }

    void SetUp() override { testing::internal::CaptureStdout(); }

    void TearDown() override
    {
        Armed.store(false);
        wait_search_end();
        reset_options();
        uci_position("startpos");
        testing::internal::GetCapturedStdout();
    }

    // Counts from the go to the end of the search, which `finish` brings
    // about (a stop or a ponderhit) or waits for.
    uint64_t allocations_of(const std::string &go, void (*finish)(void))
    {
        SearchAllocations.store(0);
        Armed.store(true);
        uci_go(go.c_str());
        finish();
        wait_search_end();
        Armed.store(false);
        return SearchAllocations.load();
    }

    std::string output()
    {
        std::string text = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return text;
    }
};

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void let_it_end(void) {}
void stop_soon(void)
{
    pause_ms(30);
    uci_stop(nullptr);
}
void ponderhit_soon(void)
{
    pause_ms(30);
    uci_ponderhit(nullptr);
}

} // namespace

// The counter sees what a searching thread allocates, both through new and
// (where it is replaced) malloc, and only while armed.
TEST_F(SearchAllocTest, CounterSeesAllocationsOfASearchingThread)
{
    const uint64_t before = AllAllocations.load();
    std::string *volatile text = new std::string(100, 'x');
    delete text;
    EXPECT_GT(AllAllocations.load(), before) << "operator new is not counted";

    // The engine is idle: an ordinary thread stands in for the engine thread
    // while the main worker pretends to search.
    WPool.workers[0].root_count = 1;
    uint64_t by_new = 0, by_malloc = 0;
    Armed.store(true);
    std::thread([&] {
        uint64_t start = SearchAllocations.load();
        int *volatile number = new int(1);
        by_new = SearchAllocations.load() - start;
        delete number;
        start = SearchAllocations.load();
        void *volatile block = malloc(24);
        by_malloc = SearchAllocations.load() - start;
        free(block);
    }).join();
    Armed.store(false);
    WPool.workers[0].root_count = 0;
    EXPECT_EQ(by_new, 1u);
#ifdef ZELVO_COUNTS_MALLOC
    EXPECT_EQ(by_malloc, 1u);
#endif

    // Nothing is counted on the input thread.
    SearchAllocations.store(0);
    Armed.store(true);
    int *volatile number = new int(2);
    delete number;
    Armed.store(false);
    EXPECT_EQ(SearchAllocations.load(), 0u);
}

struct search_case_t {
    const char *name;
    const char *options[3];
    const char *position;
    const char *go;
    void (*finish)(void);
};

TEST_F(SearchAllocTest, SearchesAllocateNothing)
{
    const search_case_t cases[] = {
        {"depth", {}, "startpos", " depth 9", let_it_end},
        {"nodes", {}, "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", " nodes 30000", let_it_end},
        {"multipv", {" name MultiPV value 3"}, "startpos moves d2d4 g8f6", " depth 7", let_it_end},
        {"two threads",
         {" name Threads value 2"},
         "fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
         " depth 9",
         let_it_end},
        {"two threads, clock",
         {" name Threads value 2", " name MultiPV value 2"},
         "startpos moves e2e4 c7c5",
         " wtime 3000 btime 3000 winc 20 binc 20",
         let_it_end},
        {"ponder, ponderhit",
         {" name Ponder value true", " name Threads value 2"},
         "startpos moves e2e4 e7e5",
         " ponder wtime 2000 btime 2000",
         ponderhit_soon},
        {"infinite, stop", {}, "startpos moves g1f3", " infinite", stop_soon},
        {"endgame tables", {}, "fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", " depth 14", let_it_end},
        {"searchmoves",
         {},
         "fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
         " depth 6 searchmoves g1f1 h2h3",
         let_it_end},
        {"mate", {}, "fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", " mate 1 movetime 5000", let_it_end},
        {"limited strength",
         {" name UCI_LimitStrength value true", " name UCI_Elo value 1500"},
         "startpos",
         " depth 6",
         let_it_end},
    };

    for (const search_case_t &c : cases) {
        for (const char *option : c.options)
            if (option != nullptr) uci_setoption(option);
        uci_ucinewgame(nullptr);
        uci_position(c.position);

        const uint64_t count = allocations_of(c.go, c.finish);
        const std::string text = output();
        EXPECT_EQ(count_lines(text, "bestmove "), 1) << c.name << "\n" << text;
        EXPECT_EQ(count, 0u) << c.name << ": last allocation of " << LastSearchAllocationSize.load()
                             << " bytes";
        reset_options();
    }
}

// With tables the root is ranked and the search probes, first mappings of
// the files included (the path is set afresh for each search), and a file
// found broken is named before the bestmove: still nothing is allocated.
TEST_F(SearchAllocTest, SearchesWithTablesAllocateNothing)
{
    namespace fs = std::filesystem;
    const std::string tables = ZELVO_DATA_DIR "/syzygy";
    const fs::path broken = fs::temp_directory_path() / ("zelvo-alloc-tb-" + std::to_string(getpid()));
    fs::create_directories(broken);
    for (const char *name : {"KRvK.rtbw", "KRvK.rtbz", "KNvK.rtbw"})
        fs::copy_file(fs::path(tables) / name, broken / name, fs::copy_options::overwrite_existing);
    {
        std::ifstream in(fs::path(tables) / "KRvKN.rtbw", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        bytes.resize(bytes.size() - 64 * 200);
        std::ofstream(broken / "KRvKN.rtbw", std::ios::binary) << bytes;
    }

    struct table_case_t {
        const char *name;
        std::string path;
        const char *option;
        const char *position;
        const char *go;
        void (*finish)(void);
    };
    // The WDL files alone: a won root ranked by them leaves the probes below
    // it on.
    const fs::path wdl_only = broken.string() + "-wdl";
    fs::create_directories(wdl_only);
    for (const fs::directory_entry &file : fs::directory_iterator(tables))
        if (file.path().extension() == ".rtbw")
            fs::create_symlink(fs::absolute(file.path()), wdl_only / file.path().filename());

    const table_case_t cases[] = {
        {"root in the tables", tables, " name Threads value 2", "fen 8/8/8/3k4/8/8/2RBK3/7r w - - 0 1",
         " depth 12", let_it_end},
        {"root of six, probes below", tables, nullptr, "fen 7r/4k3/2n5/3Q4/8/8/1R4K1/8 w - - 0 1",
         " depth 10", let_it_end},
        {"multipv in rank order", tables, " name MultiPV value 4", "fen 8/8/8/Pp6/k1K5/8/8/8 w - b6 0 1",
         " depth 10", let_it_end},
        {"fifty-move edge, infinite", tables, nullptr, "fen 8/8/8/4k3/8/8/8/R3K3 w - - 73 1", " infinite",
         stop_soon},
        {"broken file named", broken.string(), nullptr, "fen 8/8/8/4k3/8/2n5/8/3RK3 w - - 0 1", " depth 8",
         let_it_end},
        {"won root by WDL, probes below", wdl_only.string(), " name Threads value 2",
         "fen R7/8/3r4/8/K1k5/6b1/8/8 b - - 0 1", " depth 12", let_it_end},
        {"won root by WDL, clock", wdl_only.string(), nullptr, "fen 7k/5K1r/2N5/8/8/8/6R1/8 w - - 0 1",
         " wtime 2000 btime 2000 winc 20 binc 20", let_it_end},
    };
    for (const table_case_t &c : cases) {
        if (c.option) uci_setoption(c.option);
        uci_setoption((" name SyzygyPath value " + c.path).c_str());
        uci_ucinewgame(nullptr);
        uci_position(c.position);
        output();

        const uint64_t count = allocations_of(c.go, c.finish);
        const std::string text = output();
        EXPECT_EQ(count_lines(text, "bestmove "), 1) << c.name << "\n" << text;
        const size_t tbhits = text.rfind(" tbhits ");
        EXPECT_NE(tbhits, std::string::npos) << c.name << "\n" << text;
        if (tbhits != std::string::npos) {
            EXPECT_GT(std::stoull(text.substr(tbhits + 8)), 0u) << c.name << "\n" << text;
        }
        EXPECT_EQ(count, 0u) << c.name << ": last allocation of " << LastSearchAllocationSize.load()
                             << " bytes";
        if (c.path == broken.string()) {
            EXPECT_EQ(count_lines(text, "info string Syzygy file "), 1) << text;
        }
        reset_options();
    }
    std::error_code ec;
    fs::remove_all(broken, ec);
    fs::remove_all(wdl_only, ec);
}
