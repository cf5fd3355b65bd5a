// The constant tables of the start-up, built in their fixed order.
#include "uci/startup.h"

#include "core/bitboard.h"
#include "core/psq.h"
#include "core/zobrist.h"
#include "eval/endgame.h"
#include "eval/kpk.h"

void init_tables(void)
{
    bitboard_init();
    psq_score_init();
    zobrist_init();
    cyclic_init();
    init_kpk_bitbase();
    init_endgame_table();
}
