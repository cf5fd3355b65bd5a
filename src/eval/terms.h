// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation terms the driver sums: piece activity, passed-pawn king
// distances, threats and king safety. Each returns the score pair of side us.
#pragma once

#include "core/types.h"
#include "eval/evaluate.h"
#include "eval/passed.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/safety.h"

struct board_t;

// Pawn and king attacks, king zones, mobility areas and closedness of the
// position; returns the pawn cache entry it read, which the terms share.
const pawn_entry_t *evalinfo_init(const board_t *board, evalinfo_t *info);
