// The perft reference file: positions with their expected leaf counts by depth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PerftLine {
    std::string fen;
    bool chess960 = false;
    std::vector<uint64_t> counts; // counts[d - 1]: leaves at depth d
};

// Every position of tests/data/perft.epd, in file order.
std::vector<PerftLine> load_perft_file();

class UciProcess;

// Sends every depth whose count is at most max_leaves to the running engine and
// returns the counts it reports, in order (fewer if it stops answering); the
// reference counts go to *expected when given.
std::vector<uint64_t> perft_counts(UciProcess &engine, const std::vector<PerftLine> &lines,
                                   uint64_t max_leaves, std::vector<uint64_t> *expected);
