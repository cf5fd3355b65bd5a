// SPDX-License-Identifier: GPL-3.0-or-later
// The bench command: a node-count benchmark over fifty fixed positions, whose
// count with one thread fingerprints the search and the evaluation.
#pragma once

#include <cstdint>
#include <string>

// The default depth, used when the argument is missing or reads as 0.
inline constexpr const char *BenchDefaultDepth = "13";

struct bench_report_t {
    uint64_t time_ms;
    uint64_t nodes;
    uint64_t nps;
    // A stop, quit or the end of input ended the run early: the totals mean nothing.
    bool stopped;
};

// Arguments of position commands, in the order searched, ended by null.
extern const char *const BenchPositions[];

// Whether the depth the argument starts with is 1 to the ply limit, or reads as
// 0 and stands for the default; bench refuses any other with a message.
bool bench_depth_valid(const char *args);

// The go text of every bench search: "depth ", the number the argument starts
// with and the rest of the argument after its first word as it came, or the
// default depth when the argument is missing or reads as 0.
std::string bench_go_text(const char *args);

// Searches every bench position with "go depth <args>" and returns the totals.
bench_report_t bench_run(const char *args);

void uci_bench(const char *args);
