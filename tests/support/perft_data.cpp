// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the perft reference positions through a program over UCI.
#include "support/perft_data.h"

#include <string>

#include "support/uci_process.h"

// Sends all perft requests first, then reads until as many counts have come back. Replies carry no
// position or depth here, so counts match *expected by order alone.
std::vector<uint64_t> perft_counts(UciProcess &engine, const std::vector<perft_case_t> &lines,
                                   uint64_t max_leaves, std::vector<uint64_t> *expected)
{
    size_t requests = 0;
    for (const perft_case_t &line : lines) {
        engine.send(std::string("setoption name UCI_Chess960 value ") + (line.chess960 ? "true" : "false"));
        engine.send("position fen " + line.fen);
        // Stops at the first depth above the limit: counts 20, 400, 8902 with max_leaves 400 send
        // depths 1 and 2.
        for (size_t d = 1; d <= line.counts.size() && line.counts[d - 1] <= max_leaves; ++d) {
            engine.send("go perft " + std::to_string(d));
            if (expected) expected->push_back(line.counts[d - 1]);
            ++requests;
        }
    }
    std::vector<uint64_t> counts;
    while (counts.size() < requests) {
        // Ten minutes for each line, not for the whole run.
        auto reply = engine.read_line(600000);
        if (!reply) break;
        if (reply->rfind("info nodes ", 0) == 0) counts.push_back(std::stoull(reply->substr(11)));
    }
    return counts;
}
