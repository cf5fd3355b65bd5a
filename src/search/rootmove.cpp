// SPDX-License-Identifier: GPL-3.0-or-later
// Ordering and lookup of the root moves, and their ranking by the tables.
#include "search/rootmove.h"

#include <cstring>

#include "core/board.h"
#include "search/params.h"
#include "search/worker.h"
#include "syzygy/tbprobe.h"

root_tables_t RootTables;

// What a root move's line shows for each result the tables give it
// (TB_LOSS..TB_WIN): a win above every evaluation, a cursed win or blessed
// loss a hundredth of a pawn of its sign.
static constexpr score_t TbShownScores[5] = {score_t(-TbWinScore), -1, 0, 1, score_t(TbWinScore)};

bool rank_root_moves(board_t *board, worker_t *worker)
{
    RootTables.count = 0;
    const int men = popcount(occupancy_bb(board));
    const int n = searchmoves_count();
    if (board->stack->castlings || men > SearchParams.tb_men || n == 0) return false;

    tb_root_move_t ranked[MAX_MOVES];
    for (int i = 0; i < n; ++i) ranked[i] = {SearchMoves.moves[i].move, 0, TB_DRAW, 0};
    bool by_dtz;
    if (!tb_rank_root_moves(board, ranked, n, SearchParams.tb_rule50, &by_dtz)) return false;
    worker_count_tbhits(worker, uint64_t(n));

    // Best rank first, moves of one rank in the order of generation.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && ranked[j].rank > ranked[j - 1].rank; --j) {
            const tb_root_move_t m = ranked[j];
            ranked[j] = ranked[j - 1];
            ranked[j - 1] = m;
        }
    for (int i = 0; i < n; ++i) {
        RootTables.moves[i] = ranked[i].move;
        RootTables.ranks[i] = ranked[i].rank;
        RootTables.scores[i] = TbShownScores[ranked[i].wdl - TB_LOSS];
    }
    RootTables.count = n;
    // The moves searched keep the best result already; probes below the root
    // would only tell the search that again, hide the mates behind table wins
    // and cost time. Only a win by WDL alone still needs them to make progress.
    if (by_dtz || ranked[0].wdl <= TB_DRAW) SearchParams.tb_men = 0;
    return true;
}

static bool root_move_before(const root_move_t &a, const root_move_t &b)
{
    if (a.tb_rank != b.tb_rank) return a.tb_rank > b.tb_rank;
    return a.score > b.score || (a.score == b.score && a.prev_score > b.prev_score);
}

void sort_root_moves(root_move_t *first, root_move_t *end)
{
    // Insertion sort: stable, and the list is nearly sorted after each
    // iteration. The records are large, so only the keys are compared before
    // a record is moved.
    for (root_move_t *i = first + 1; i < end; ++i) {
        if (!root_move_before(*i, *(i - 1))) continue;
        root_move_t tmp;
        std::memcpy(&tmp, i, sizeof(root_move_t));
        root_move_t *j = i;
        while (j > first && root_move_before(tmp, *(j - 1))) {
            std::memcpy(j, j - 1, sizeof(root_move_t));
            --j;
        }
        std::memcpy(j, &tmp, sizeof(root_move_t));
    }
}

void clear_root_scores(root_move_t *first, root_move_t *end)
{
    for (root_move_t *r = first; r < end; ++r) r->score = -INF_SCORE;
}

root_move_t *find_root_move(worker_t *worker, move_t move)
{
    root_move_t *end = worker->root_moves + worker->line_end;
    for (root_move_t *r = worker->root_moves + worker->pv_line; r < end; ++r)
        if (r->move == move) return r;
    return nullptr;
}
