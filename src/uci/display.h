// SPDX-License-Identifier: GPL-3.0-or-later
// The d command: the board drawing, FEN, position key and static evaluation,
// and the endgame tables' result where they hold the position.
#pragma once

#include <string>

struct board_t;

// The whole d report of a position, evaluated with a pawn cache of the report's
// own, so a search running on the board's worker keeps its cache to itself.
// The tables' line comes only for a position they hold (and the probe limit
// allows).
std::string display_report(const board_t *board);

// Prints the report of the global Board; the argument is ignored.
void uci_d(const char *args);
