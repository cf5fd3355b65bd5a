// SPDX-License-Identifier: GPL-3.0-or-later
// The programs built for another platform (Windows x86-64, Linux ARM64,
// WebAssembly), run through the emulator or host that runs them here (Wine,
// qemu-user, Node) and held against the reference data and the native program:
// the uci answer, the board report with keys and evaluations, perft, the bench
// signature, search and stop, and the end of input. make test-windows, make
// test-arm64 and make test-wasm run it:
//
//   test_cross [gtest flags] --launcher=EMULATOR --reference=NATIVE_PROGRAM PROGRAM...
//
// A program given as --one-thread=PROGRAM has no threads but its own: it keeps
// one search thread whatever Threads asks, and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "support/perft_data.h"
#include "support/uci_process.h"

using Lines = std::vector<std::string>;

namespace {

std::string Launcher;
std::string Reference;
std::vector<std::string> Programs;
std::vector<std::string> OneThreadPrograms;

bool has_one_thread(const std::string &program)
{
    return std::find(OneThreadPrograms.begin(), OneThreadPrograms.end(), program) != OneThreadPrograms.end();
}

// Windows programs end their lines with CR LF; the line is the same.
std::string without_cr(std::string line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

Lines without_cr(Lines lines)
{
    for (std::string &line : lines) line = without_cr(line);
    return lines;
}

// A program of the other platform, started through the emulator.
class Session : public UciProcess {
  public:
    explicit Session(const std::string &program, const std::vector<std::string> &args = {})
        : UciProcess(Launcher, with_program(program, args))
    {
    }

    Lines until(const std::string &prefix, int timeout_ms = 60000)
    {
        return without_cr(read_until_prefix(prefix, timeout_ms));
    }

  private:
    static std::vector<std::string> with_program(const std::string &program, std::vector<std::string> args)
    {
        args.insert(args.begin(), program);
        return args;
    }
};

Lines run_session(const std::string &program, const Lines &input, int *status, int timeout_ms = 120000)
{
    Session engine(program);
    for (const std::string &line : input) engine.send(line);
    engine.close_stdin();
    Lines out = without_cr(engine.read_all(timeout_ms));
    *status = engine.wait_exit(timeout_ms);
    return out;
}

bool has_prefix(const std::string &line, const char *prefix) { return line.rfind(prefix, 0) == 0; }

bool any_bestmove(const Lines &lines)
{
    for (const std::string &line : lines)
        if (has_prefix(line, "bestmove")) return true;
    return false;
}

} // namespace

TEST(CrossPlatform, UciAnswerAndProgramArgumentsAsOnLinux)
{
    int status = -1;
    const Lines native = run_engine(Reference, {"uci", "isready"}, &status);
    ASSERT_EQ(status, 0);
    for (const std::string &program : Programs) {
        EXPECT_EQ(run_session(program, {"uci", "isready"}, &status), native) << program;
        EXPECT_EQ(status, 0) << program;

        // Program arguments run as commands; standard input is not read.
        Session engine(program, {"isready", "quit", "isready"});
        EXPECT_EQ(without_cr(engine.read_all(60000)), Lines{"readyok"}) << program;
        EXPECT_EQ(engine.wait_exit(60000), 0) << program;
    }
}

// Every evaluation position drawn with its FEN, key and static evaluation, the
// lines sent with CR LF as a Windows GUI may: the same report as the native
// program's, so tables, keys and every evaluation term agree.
TEST(CrossPlatform, BoardReportsMatchTheNativeProgramWithCrLfInput)
{
    std::ifstream file(std::string(ZELVO_DATA_DIR) + "/eval_positions.fen");
    Lines positions;
    std::string fen;
    while (std::getline(file, fen))
        if (!fen.empty() && fen[0] != '#') positions.push_back("fen " + fen);
    positions.push_back("startpos moves e2e4 e7e5 g1f3 b8c6 f1b5");
    ASSERT_GT(positions.size(), 1000u);

    // One report at a time, so that neither side fills its pipe while the other waits.
    UciProcess native(Reference);
    std::vector<std::unique_ptr<Session>> others;
    for (const std::string &program : Programs) others.push_back(std::make_unique<Session>(program));
    for (const std::string &position : positions) {
        native.send("position " + position + "\nd\nisready");
        const Lines expected = native.read_until_prefix("readyok");
        ASSERT_FALSE(expected.empty()) << position;
        for (size_t p = 0; p < Programs.size(); ++p) {
            others[p]->send_raw("position " + position + "\r\nd\r\nisready\r\n");
            ASSERT_EQ(others[p]->until("readyok"), expected) << Programs[p] << ", " << position;
        }
    }
}

TEST(CrossPlatform, PerftSuite)
{
    const std::vector<perft_case_t> lines = load_perft_cases();
    ASSERT_GE(lines.size(), 30u);
    for (const std::string &program : Programs) {
        std::vector<uint64_t> expected;
        Session engine(program);
        EXPECT_EQ(perft_counts(engine, lines, 200000, &expected), expected) << program;
    }
}

TEST(CrossPlatform, BenchSignature)
{
    const uint64_t recorded = recorded_bench_signature();
    ASSERT_GT(recorded, 0u);

    for (const std::string &program : Programs) {
        Session engine(program, {"bench"});
        const Lines out = without_cr(engine.read_all(900000));
        EXPECT_EQ(engine.wait_exit(60000), 0) << program;
        ASSERT_GE(out.size(), 4u) << program;
        const size_t n = out.size();
        EXPECT_EQ(out[n - 4], "Benchmark report:") << program;
        EXPECT_TRUE(has_prefix(out[n - 3], "TIME:  ")) << program;
        EXPECT_EQ(out[n - 2], "NODES: " + std::to_string(recorded)) << program;
        EXPECT_TRUE(has_prefix(out[n - 1], "NPS:   ")) << program;
        std::cout << program << ": " << out[n - 2] << ", " << out[n - 1] << "\n";
    }
}

// go infinite searches until stop, then answers; the engine is ready at once.
TEST(CrossPlatform, GoInfiniteRunsUntilStop)
{
    for (const std::string &program : Programs) {
        Session engine(program);
        engine.send("position startpos moves d2d4");
        engine.send("go infinite");
        const Lines searching = engine.until("info depth 6 ");
        ASSERT_FALSE(searching.empty()) << program;
        EXPECT_FALSE(any_bestmove(searching)) << program;
        const auto is_bestmove = [](const std::string &line) { return has_prefix(line, "bestmove"); };
        EXPECT_TRUE(engine.read_until(is_bestmove, 1500).empty()) << program;
        engine.send("stop");
        const Lines answer = engine.until("bestmove ", 20000);
        ASSERT_FALSE(answer.empty()) << program;
        EXPECT_TRUE(has_prefix(answer.back(), "bestmove ")) << program;
        engine.send("isready");
        EXPECT_EQ(engine.until("readyok", 20000).back(), "readyok") << program;
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(60000), 0) << program;
    }
}

// While a search runs, isready is answered at once; a command that waits for
// the engine ends a search that cannot end by itself first, and the ones sent
// with it run in order after its answer; ponderhit lets a ponder search answer;
// quit ends a search at once with its answer, and the program. A program with
// one thread reads these between the steps of its search.
TEST(CrossPlatform, CommandsDuringASearch)
{
    for (const std::string &program : Programs) {
        Session engine(program);
        engine.send("position startpos");
        engine.send("go infinite");
        ASSERT_FALSE(engine.until("info depth 5 ").empty()) << program;
        engine.send("isready");
        const Lines ready = engine.until("readyok", 20000);
        ASSERT_FALSE(ready.empty()) << program;
        EXPECT_FALSE(any_bestmove(ready)) << program;

        engine.send_raw("position startpos moves e2e4\ngo depth 4\n");
        ASSERT_FALSE(engine.until("bestmove ", 20000).empty()) << program;
        const Lines second = engine.until("bestmove ", 20000);
        ASSERT_FALSE(second.empty()) << program;
        // Black's answer to e4: the second search had the new position.
        EXPECT_TRUE(second.back()[10] >= '5') << program << ": " << second.back();

        engine.send("go ponder wtime 2000 btime 2000");
        EXPECT_TRUE(
            engine.read_until([](const std::string &line) { return has_prefix(line, "bestmove"); }, 3000)
                .empty())
            << program;
        engine.send("ponderhit");
        EXPECT_FALSE(engine.until("bestmove ", 20000).empty()) << program;

        engine.send("go infinite");
        ASSERT_FALSE(engine.until("info depth 3 ").empty()) << program;
        engine.send("quit");
        EXPECT_FALSE(engine.until("bestmove ", 20000).empty()) << program;
        EXPECT_EQ(engine.wait_exit(60000), 0) << program;
    }
}

// A GUI that closes the pipe during a search: the search ends at once with its
// bestmove, and the program exits with status 0. With nothing running, the end
// of input ends the program without a word.
TEST(CrossPlatform, EndOfInputEndsTheProgram)
{
    for (const std::string &program : Programs) {
        int status = -1;
        EXPECT_EQ(run_session(program, {}, &status), Lines{}) << program;
        EXPECT_EQ(status, 0) << program;

        Session engine(program);
        engine.send("setoption name Threads value 3");
        engine.send("position startpos");
        engine.send("go infinite");
        ASSERT_FALSE(engine.until("info depth 4 ").empty()) << program;
        engine.close_stdin();
        const Lines rest = without_cr(engine.read_all(60000));
        ASSERT_FALSE(rest.empty()) << program;
        EXPECT_TRUE(has_prefix(rest.back(), "bestmove ")) << program;
        EXPECT_EQ(engine.wait_exit(60000), 0) << program;
    }
}

// Helper threads, a bigger table and its clearing by several threads: the
// same messages as on Linux and a search that ends by itself. A program with
// one thread says that it keeps one.
TEST(CrossPlatform, ThreadsAndHashResize)
{
    const Lines input = {"setoption name Threads value 4",
                         "setoption name Hash value 64",
                         "ucinewgame",
                         "position startpos moves e2e4 c7c5",
                         "go depth 9",
                         "setoption name Threads value 1",
                         "setoption name Hash value 1",
                         "go depth 5"};
    int status = -1;
    Lines native;
    for (const std::string &line : run_engine(Reference, input, &status))
        if (!has_prefix(line, "info depth") && !has_prefix(line, "bestmove")) native.push_back(line);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(native.size(), 4u);

    for (const std::string &program : Programs) {
        const Lines out = run_session(program, input, &status);
        EXPECT_EQ(status, 0) << program;
        Lines messages;
        int bestmoves = 0;
        for (const std::string &line : out) {
            if (has_prefix(line, "bestmove"))
                ++bestmoves;
            else if (!has_prefix(line, "info depth"))
                messages.push_back(line);
        }
        Lines expected = native;
        if (has_one_thread(program)) {
            expected[0] = "info string set Threads to 1";
            expected.insert(expected.begin(), "info string only 1 of 4 threads could be started");
        }
        EXPECT_EQ(messages, expected) << program;
        EXPECT_EQ(bestmoves, 2) << program;
    }
}

// The tables through the other platform's file mapping and folder separator
// (';' on Windows, where a missing folder comes first): the path's answer,
// the d lines and searches with ranked roots and probes below a root of six
// men, the same as the native program's. The WebAssembly program has no files
// to read them from.
TEST(CrossPlatform, EndgameTablesAsOnLinux)
{
    const std::string tables = std::string(ZELVO_DATA_DIR) + "/syzygy";
    const Lines commands = {"position fen 8/8/8/3k4/8/8/1QR1K3/7r w - - 0 1",    "d",         "go depth 9",
                            "position fen 8/8/8/Pp6/k1K5/8/8/8 w - b6 0 1",      "d",         "go depth 8",
                            "position fen 7r/4k3/2n5/3Q4/8/8/1R4K1/8 w - - 0 1", "go depth 8"};
    const auto session = [&](UciProcess &engine, bool crlf, const std::string &path) {
        Lines out;
        const auto exchange = [&](const std::string &line, const std::string &until) {
            engine.send_raw(line + (crlf ? "\r\n" : "\n"));
            for (const std::string &answer : without_cr(engine.read_until_prefix(until, 60000)))
                out.push_back(without_timing(answer));
        };
        exchange("setoption name SyzygyPath value " + path + "\nisready", "readyok");
        for (const std::string &command : commands)
            if (command.rfind("go", 0) == 0)
                exchange(command, "bestmove");
            else
                exchange(command + "\nisready", "readyok");
        return out;
    };

    UciProcess native(Reference);
    const Lines expected = session(native, false, tables);
    ASSERT_GT(expected.size(), 20u);
    EXPECT_EQ(expected.front(), "info string found 76 Syzygy table files (WDL 38, DTZ 38), up to 5 men");
    for (const std::string &program : Programs) {
        const bool windows = program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
        const std::string path = windows ? "Z:/no/such/folder;Z:" + tables : "/no/such/folder:" + tables;
        Session engine(program);
        // The WebAssembly program has no files: it says so and plays on without tables.
        if (program.size() > 3 && program.compare(program.size() - 3, 3, ".js") == 0) {
            const Lines out = session(engine, false, path);
            ASSERT_GT(out.size(), 2u) << program;
            EXPECT_EQ(out[0], "info string the WebAssembly program reads no Syzygy tables: it has no files");
            EXPECT_EQ(out[1], "info string found no Syzygy table files: no tables used");
            continue;
        }
        Lines out = session(engine, windows, path);
        ASSERT_GT(out.size(), 1u) << program;
        EXPECT_TRUE(has_prefix(out[0], "info string Syzygy folder ")) << program << ": " << out[0];
        out.erase(out.begin());
        EXPECT_EQ(out, expected) << program;
    }
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--launcher=", 11) == 0)
            Launcher = argv[i] + 11;
        else if (strncmp(argv[i], "--reference=", 12) == 0)
            Reference = argv[i] + 12;
        else if (strncmp(argv[i], "--one-thread=", 13) == 0) {
            OneThreadPrograms.push_back(argv[i] + 13);
            Programs.push_back(argv[i] + 13);
        } else
            Programs.push_back(argv[i]);
    }
    if (Launcher.empty() || Reference.empty() || Programs.empty()) {
        std::cerr << "usage: test_cross [gtest flags] --launcher=EMULATOR --reference=NATIVE_PROGRAM "
                     "[--one-thread=]PROGRAM...\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
