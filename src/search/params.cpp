// SPDX-License-Identifier: GPL-3.0-or-later
// The limits and root moves of the next search.
#include "search/params.h"

goparams_t SearchParams;
movelist_t SearchMoves = {{}, SearchMoves.moves};

bool params_have_limit(const goparams_t *params)
{
    return params->perft != 0 || params->has_clock || params->has_movetime || params->nodes != 0 ||
           (params->depth > 0 && params->depth <= MAX_PLIES);
}
