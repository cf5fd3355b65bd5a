// SPDX-License-Identifier: GPL-3.0-or-later
// The engine thread in-process, for the thread sanitizer: request hand-over,
// go/stop/quit races, and option changes between requests.
#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "search/request.h"
#include "search/worker.h"
#include "support/engine_setup.h"
#include "uci/go.h"
#include "uci/option.h"
#include "uci/position.h"
#include "uci/uci.h"

namespace {

// Failures are reported on standard output too, so each test reads what the
// engine printed (which ends the capture) before checking anything.
class EngineThreadTest : public ::testing::Test {
  protected:
    // TearDown never quits the thread, so from the second test on this call usually finds it
    // already running.
    void SetUp() override { engine_thread_start(); }
    // A test that returned early may have left its capture open, so that one is dropped first. The
    // reset commands then run under a capture of their own, which keeps their info lines out of
    // the test log.
    void TearDown() override
    {
        wait_search_end();
        if (capturing) testing::internal::GetCapturedStdout();
        capturing = false;
        capture();
        uci_setoption(" name Threads value 1");
        uci_position("startpos");
        output();
    }
    void capture()
    {
        testing::internal::CaptureStdout();
        capturing = true;
    }
    // Waiting comes first because the engine thread prints bestmove itself; ending the capture
    // sooner would lose it.
    std::string output()
    {
        wait_search_end();
        capturing = false;
        return testing::internal::GetCapturedStdout();
    }
    // True while a capture is open. GoogleTest allows one stdout capture at a time, so TearDown
    // checks this before opening another.
    bool capturing = false;
};

} // namespace

TEST_F(EngineThreadTest, RequestIsServedOnACopyOfTheGame)
{
    capture();
    uci_position("startpos moves e2e4 e7e5");
    const std::string fen = board_fen(&Board);
    uci_go(" perft 2");
    uci_go(" depth 3");
    const std::string text = output();
    // Position 0 means the perft report came before anything from the depth 3 search, so the two
    // requests ran in order.
    EXPECT_EQ(text.rfind("info nodes 835 ", 0), 0u) << text;
    EXPECT_EQ(count_lines(text, "bestmove "), 1);
    // The search played on its own copy; the game and its history are as they were.
    EXPECT_EQ(board_fen(&Board), fen);
    // The start position plus two moves makes 3.
    EXPECT_EQ(position_history_size(), 3);
    EXPECT_EQ(WPool.workers[0].stack, nullptr);
}

TEST_F(EngineThreadTest, EveryGoIsAnsweredWhateverStopsItEarly)
{
    capture();
    const int rounds = 150;
    for (int i = 0; i < rounds; ++i) {
        switch (i % 3) {
        case 0:
            uci_go(" infinite");
            uci_stop(nullptr);
            break;
        case 1:
            uci_go(" ponder wtime 50 btime 50");
            uci_ponderhit(nullptr);
            uci_stop(nullptr);
            break;
        default:
            // This stop precedes its go, so it must not carry over and swallow the answer of the
            // depth 1 search.
            uci_stop(nullptr);
            uci_go(" depth 1");
            break;
        }
    }
    const std::string text = output();
    EXPECT_EQ(count_lines(text, "bestmove "), rounds);
    EXPECT_TRUE(request_idle());
}

TEST_F(EngineThreadTest, WaitingCommandsStopAnUnboundedSearch)
{
    capture();
    uci_go(" infinite");
    uci_position("startpos moves d2d4");
    uci_go(" ponder");
    uci_ucinewgame(nullptr);
    uci_go(" infinite");
    // No stop is sent in this test: this command has to end the last infinite search, or output()
    // would wait forever.
    uci_setoption(" name MultiPV value 1");
    EXPECT_EQ(count_lines(output(), "bestmove "), 3);
}

TEST_F(EngineThreadTest, OptionChangesBetweenRequests)
{
    capture();
    for (int i = 0; i < 12; ++i) {
        // Threads cycles 1, 2, 3 and Hash 1, 2, so twelve rounds meet each of the six pairs twice.
        uci_setoption((" name Threads value " + std::to_string(1 + i % 3)).c_str());
        uci_setoption((" name Hash value " + std::to_string(1 + i % 2)).c_str());
        if (i % 4 == 0) uci_setoption(" name Clear Hash");
        if (i % 4 == 2) uci_ucinewgame(nullptr);
        uci_position(i % 2 ? "startpos moves e2e4"
                           : "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        uci_go(" depth 4");
        if (i % 3 == 0) uci_stop(nullptr);
    }
    const std::string text = output();
    EXPECT_EQ(count_lines(text, "bestmove "), 12);
    EXPECT_EQ(count_lines(text, "info string set Threads to "), 12);
    // TearDown resets Threads but not Hash, so the size is put back here.
    uci_setoption(" name Hash value 16");
}

TEST_F(EngineThreadTest, QuitRightAfterGoAnswersAndEndsTheThread)
{
    capture();
    uci_go(" infinite");
    engine_thread_quit();
    EXPECT_EQ(count_lines(output(), "bestmove "), 1);

    // Quit while idle ends the thread without a word.
    capture();
    engine_thread_start();
    engine_thread_quit();
    EXPECT_EQ(output(), "");
    // TearDown and later tests expect a running thread.
    engine_thread_start();
}
