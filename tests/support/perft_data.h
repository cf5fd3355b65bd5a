// SPDX-License-Identifier: GPL-3.0-or-later
// The perft reference file run through a program: the positions and their
// counts come from the one reader of the file (perft_cases.h).
#pragma once

#include <cstdint>
#include <vector>

#include "support/perft_cases.h"

class UciProcess;

// Sends every depth whose count is at most max_leaves to the running engine and
// returns the counts it reports, in order (fewer if it stops answering); the
// reference counts go to *expected when given.
std::vector<uint64_t> perft_counts(UciProcess &engine, const std::vector<perft_case_t> &lines,
                                   uint64_t max_leaves, std::vector<uint64_t> *expected);
