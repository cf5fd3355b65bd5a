// SPDX-License-Identifier: GPL-3.0-or-later
// Child-process driver for end-to-end tests: fork, exec, pipes and poll timeouts.
#include "support/uci_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Drives a child process through three pipes and offers line-based reads with deadlines on top.
// Standard output passes through fill into pending_, from which read_line cuts lines; the other
// readers build on these two. Standard error is collected in error_ whenever fill or drain_errors
// runs. The deadlines use the steady clock, so changes of the system time do not affect them. The
// free functions at the end run whole sessions or pick words out of output lines.
const std::vector<std::string> &engine_programs()
{
    static const std::vector<std::string> programs = {ZELVO_GENERIC_PATH, ZELVO_POPCNT_PATH};
    return programs;
}

std::string program_label(const std::string &program)
{
    return program == ZELVO_POPCNT_PATH ? "popcnt" : "generic";
}

using Clock = std::chrono::steady_clock;

static int remaining_ms(Clock::time_point deadline)
{
    // Never negative, because poll takes a negative timeout as "wait forever". Less than a whole
    // millisecond left counts as 0.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

UciProcess::UciProcess(const std::string &program, const std::vector<std::string> &args,
                       uint64_t address_space_limit)
{
    // A closed pipe must show up as a write error, not kill the test.
    signal(SIGPIPE, SIG_IGN);

    int to_child[2], from_child[2], errors[2];
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    // argv points into these strings, so argv_text must stay unchanged and alive until execv. Both
    // are built before the fork, which leaves the child little to do but system calls.
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The copies made by dup2 lose the close-on-exec flag, so just these three descriptors of
        // the pipes survive execv.
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        dup2(errors[1], 2);
        if (address_space_limit) {
            rlimit limit = {address_space_limit, address_space_limit};
            setrlimit(RLIMIT_AS, &limit);
        }
        execv(program.c_str(), argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from
        // the test program; wait_exit then reports 127.
        _exit(127);
    }
    // The parent must drop its copies of the child's ends: while it held the write end of
    // from_child, reading would never reach the end of output.
    close(to_child[0]);
    close(from_child[1]);
    close(errors[1]);
    in_fd_ = to_child[1];
    out_fd_ = from_child[0];
    err_fd_ = errors[0];
}

UciProcess::~UciProcess()
{
    close_stdin();
    if (out_fd_ >= 0) close(out_fd_);
    if (err_fd_ >= 0) close(err_fd_);
    if (pid_ > 0 && !exited_) {
        // wait_exit also returns -1 for a child ended by a signal, so exited_ tells whether one is
        // still running. Only then is it killed, and the blocking waitpid collects it so that no
        // zombie stays behind.
        if (wait_exit(5000) == -1 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
}

void UciProcess::send_raw(const std::string &text)
{
    size_t done = 0;
    while (in_fd_ >= 0 && done < text.size()) {
        // write may take only part of the text, hence the loop. On an error other than an
        // interruption the rest is dropped silently, and the caller notices by the missing answer.
        ssize_t n = write(in_fd_, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        done += size_t(n);
    }
}

void UciProcess::send(const std::string &line) { send_raw(line + "\n"); }

void UciProcess::close_stdin()
{
    if (in_fd_ >= 0) close(in_fd_);
    // The -1 turns a second close and any later send into a no-op.
    in_fd_ = -1;
}

// Waits for output on either stream; true when standard output got new text.
// Standard error is drained along the way so the child never blocks on it.
bool UciProcess::fill(int timeout_ms)
{
    if (eof_) return false;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
        int ready = poll(fds, err_fd_ >= 0 ? 2 : 1, remaining_ms(deadline));
        if (ready <= 0) return false;
        char buffer[65536];
        // Any event counts, not just POLLIN, since a closed pipe may report only a hang-up. Text
        // on standard error alone does not end the call; the loop polls again with the time that
        // is left.
        if (err_fd_ >= 0 && fds[1].revents) {
            ssize_t n = read(err_fd_, buffer, sizeof(buffer));
            if (n > 0)
                error_.append(buffer, size_t(n));
            else {
                close(err_fd_);
                err_fd_ = -1;
            }
        }
        if (fds[0].revents) {
            ssize_t n = read(out_fd_, buffer, sizeof(buffer));
            if (n <= 0) {
                eof_ = true;
                return false;
            }
            pending_.append(buffer, size_t(n));
            return true;
        }
    }
}

std::optional<std::string> UciProcess::read_line(int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Buffered lines are served before the clock is looked at. A single read may bring
        // "a\nb\nc": two calls return a and b, while c waits for its line feed or the end of
        // output.
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (eof_) {
            if (pending_.empty()) return std::nullopt;
            // A last line without a line feed is still delivered, once.
            std::string line;
            line.swap(pending_);
            return line;
        }
        int left = remaining_ms(deadline);
        if (left == 0) {
            timed_out_ = true;
            return std::nullopt;
        }
        // The result is not needed: the next pass looks at pending_, eof_ and the deadline again.
        fill(left);
    }
}

std::vector<std::string> UciProcess::read_until(const std::function<bool(const std::string &)> &match,
                                                int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::vector<std::string> lines;
    while (auto line = read_line(std::max(1, remaining_ms(deadline)))) {
        lines.push_back(*line);
        if (match(*line)) return lines;
        // Checked after each line too, so a child that keeps printing cannot stretch the wait. The
        // lines read so far are then lost to the caller.
        if (remaining_ms(deadline) == 0) break;
    }
    return {};
}

std::vector<std::string> UciProcess::read_until_prefix(const std::string &prefix, int timeout_ms)
{
    return read_until([&](const std::string &line) { return line.rfind(prefix, 0) == 0; }, timeout_ms);
}

bool UciProcess::silent_for(int ms)
{
    // Only a complete line breaks the silence; part of one stays in pending_ for the next read.
    // The end of output stops the wait early and counts as silent.
    if (pending_.find('\n') != std::string::npos) return false;
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (remaining_ms(deadline) > 0 && !eof_)
        if (fill(remaining_ms(deadline)) && pending_.find('\n') != std::string::npos) return false;
    return true;
}

std::vector<std::string> UciProcess::read_all(int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::vector<std::string> lines;
    while (auto line = read_line(std::max(1, remaining_ms(deadline)))) lines.push_back(*line);
    // Returned after a timeout as well; timed_out() tells a cut-off list from a complete one.
    return lines;
}

void UciProcess::drain_errors()
{
    char buffer[65536];
    while (err_fd_ >= 0) {
        pollfd fd = {err_fd_, POLLIN, 0};
        // A zero timeout takes what is there and never waits.
        if (poll(&fd, 1, 0) <= 0) return;
        ssize_t n = read(err_fd_, buffer, sizeof(buffer));
        if (n <= 0) {
            close(err_fd_);
            err_fd_ = -1;
            return;
        }
        error_.append(buffer, size_t(n));
    }
}

int UciProcess::wait_exit(int timeout_ms)
{
    // The child can be collected by waitpid only once, so later calls answer from the stored
    // status.
    if (exited_) return status_;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int raw = 0;
        pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            // Text written just before the end is still in the pipe, so it is fetched before
            // returning.
            drain_errors();
            exited_ = true;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return status_;
        }
        if (remaining_ms(deadline) == 0) return -1;
        // Keep draining the output so a chatty child never blocks on a full pipe.
        if (!eof_ && out_fd_ >= 0)
            fill(10);
        else
            usleep(2000);
        drain_errors();
    }
}

std::vector<std::string> run_engine(const std::string &program, const std::vector<std::string> &input,
                                    int *status, const std::vector<std::string> &args, int timeout_ms)
{
    UciProcess engine(program, args);
    for (const auto &line : input) engine.send(line);
    engine.close_stdin();
    auto lines = engine.read_all(timeout_ms);
    int code = engine.wait_exit(timeout_ms);
    if (status) *status = code;
    return lines;
}

std::string field(const std::string &line, const std::string &key)
{
    std::istringstream in(line);
    std::string word;
    // Compares whole words: for key "cp", "score cp 31" gives "31". A key at the very end of the
    // line gives "".
    while (in >> word)
        if (word == key && in >> word) return word;
    return "";
}

std::string without_timing(const std::string &line)
{
    std::istringstream in(line);
    std::string word, out;
    while (in >> word) {
        // Drops the word and its value: "depth 5 nps 900 nodes 20" becomes "depth 5 nodes 20".
        if (word == "nps" || word == "time") {
            in >> word;
            continue;
        }
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

long UciProcess::resident_kib() const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // stol skips the blanks after the label and stops at the unit, so "VmRSS:  5120 kB" gives
    // 5120.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

std::vector<std::string> answer(UciProcess &engine, const std::vector<std::string> &commands, int timeout_ms)
{
    for (const auto &command : commands) engine.send(command);
    // Its readyok marks the end of the answers, so commands that print nothing need no timeout.
    engine.send("isready");
    std::vector<std::string> lines = engine.read_until_prefix("readyok", timeout_ms);
    EXPECT_FALSE(lines.empty()) << "no readyok";
    if (!lines.empty()) lines.pop_back();
    return lines;
}

uint64_t recorded_bench_signature()
{
    std::ifstream file(std::string(ZELVO_DATA_DIR) + "/bench.txt");
    uint64_t recorded = 0;
    file >> recorded;
    EXPECT_GT(recorded, 0u) << "no bench signature in bench.txt";
    return recorded;
}
