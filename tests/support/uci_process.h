// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a built engine program as a child process and talks to it through pipes,
// as a GUI would: lines in on standard input, lines out on standard output.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The two deliverables, for tests that run on both.
const std::vector<std::string> &engine_programs();

// "generic" or "popcnt", the test-name suffix of a program path.
std::string program_label(const std::string &program);

// Instantiates a TEST_P suite whose parameter is the program path for both deliverables.
#define INSTANTIATE_FOR_PROGRAMS(suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Programs, suite, ::testing::ValuesIn(engine_programs()),                                             \
        [](const ::testing::TestParamInfo<std::string> &p) { return program_label(p.param); })

class UciProcess {
  public:
    // Starts the program with the given arguments (after the program name); a
    // non-zero limit caps the child's address space (bytes), to make allocations fail.
    explicit UciProcess(const std::string &program, const std::vector<std::string> &args = {},
                        uint64_t address_space_limit = 0);
    ~UciProcess();
    UciProcess(const UciProcess &) = delete;
    UciProcess &operator=(const UciProcess &) = delete;

    // Writes one line (a line feed is appended) or raw text.
    void send(const std::string &line);
    void send_raw(const std::string &text);

    // The next output line without its line feed, or nothing on timeout or end of output.
    std::optional<std::string> read_line(int timeout_ms = 5000);

    // Reads lines until one satisfies the predicate or starts with the prefix;
    // returns every line read, the matching one last. Empty on timeout.
    std::vector<std::string> read_until(const std::function<bool(const std::string &)> &match,
                                        int timeout_ms = 10000);
    std::vector<std::string> read_until_prefix(const std::string &prefix, int timeout_ms = 10000);

    // True when no line arrives within the given time.
    bool silent_for(int ms);

    // Every remaining line up to the end of output.
    std::vector<std::string> read_all(int timeout_ms = 20000);

    void close_stdin();

    // Waits for the process to end; its exit status, or -1 on timeout or abnormal end.
    int wait_exit(int timeout_ms = 20000);

    bool timed_out() const { return timed_out_; }

    // The child's resident memory in KiB (from /proc), or -1 when it cannot be read.
    long resident_kib() const;

    // Everything written on standard error so far (complete after wait_exit).
    const std::string &error_text() const { return error_; }

  private:
    bool fill(int timeout_ms);
    void drain_errors();

    int pid_ = -1;
    int in_fd_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    bool eof_ = false;
    bool timed_out_ = false;
    bool exited_ = false;
    int status_ = -1;
    std::string pending_;
    std::string error_;
};

// Runs the program with the input lines (stdin closed after them) and returns all
// its output lines; the exit status goes to *status when given.
std::vector<std::string> run_engine(const std::string &program, const std::vector<std::string> &input,
                                    int *status = nullptr, const std::vector<std::string> &args = {},
                                    int timeout_ms = 30000);

// The word after key in an output line, such as the score after "cp" ("" when absent).
std::string field(const std::string &line, const std::string &key);

// An output line without its nps and time fields, which vary from run to run;
// the other words in order, one blank between them.
std::string without_timing(const std::string &line);

// Sends the commands and an isready; returns the lines answered before the
// readyok (empty, and a test failure, without one).
std::vector<std::string> answer(UciProcess &engine, const std::vector<std::string> &commands,
                                int timeout_ms = 10000);

// The bench signature recorded in tests/data/bench.txt (0, and a test failure, when unreadable).
uint64_t recorded_bench_signature();
