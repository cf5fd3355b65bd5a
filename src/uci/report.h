// SPDX-License-Identifier: GPL-3.0-or-later
// The text of every report the engine makes: info lines, bestmove, perft
// counts and messages, as UCI writes them.
#pragma once

#include <cstdint>

#include "core/types.h"

// "cp N" or "mate N" (moves, negative when being mated) in a static buffer.
const char *score_to_str(score_t score);

// Nodes a second over time_ms milliseconds (a time of 0 counts as 1 ms).
uint64_t nodes_per_second(uint64_t nodes, uint64_t time_ms);
