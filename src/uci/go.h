// SPDX-License-Identifier: GPL-3.0-or-later
// The go command: records the limits and root moves of the next search and
// hands the request to the engine thread.
#pragma once

#include "core/types.h"
#include "search/params.h"

// Reads the go keywords of args (null for none) into params and, after
// searchmoves, the root moves; searchmoves must already hold every legal move of
// Board. Each move after searchmoves is kept once; keywords after it read as moves.
// A list without any legal move leaves every move in.
void go_parse(const char *args, goparams_t *params, movelist_t *searchmoves);

void uci_go(const char *args);
