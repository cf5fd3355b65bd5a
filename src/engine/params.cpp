// The limits and root moves of the next search.
#include "engine/params.h"

goparams_t SearchParams;
movelist_t SearchMoves = {{}, SearchMoves.moves};
