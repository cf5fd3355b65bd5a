// SPDX-License-Identifier: GPL-3.0-or-later
// Rewards and penalties of the history tables after a cutoff.
#include "search/history.h"

// Reads the worker's board before bestmove is played, since the moving piece is looked up on its
// origin square. Both ss - 1 and ss - 2 must be valid entries; a null piece_history there skips
// that table.
void update_quiet_history(worker_t *worker, int depth, move_t bestmove, const move_t *quiets, int quiet_count,
                          searchstack_t *ss)
{
    const board_t *board = &worker->board;
    const int bonus = history_bonus(depth);
    piece_history_t *prev = (ss - 1)->piece_history;
    piece_history_t *prev2 = (ss - 2)->piece_history;
    const piece_t piece = moved_piece(board, bestmove);
    const square_t to = to_sq(bestmove);

    if (prev != nullptr) {
        const square_t last_to = to_sq((ss - 1)->current_move);

        // The piece that just moved still stands on last_to, so piece and square identify the move
        // being answered; movepick_init looks the counter move up by the same pair.
        worker->counter_moves[piece_on(board, last_to)][last_to] = bestmove;
        history_update(&(*prev)[piece][to], bonus);
    }
    if (prev2 != nullptr) history_update(&(*prev2)[piece][to], bonus);

    history_update(&worker->butterfly_history[piece_color(piece)][bestmove & 4095], bonus);

    // Shifting only for a new move keeps the two killers different: a repeated killers[0] would
    // otherwise fill both slots.
    if (ss->killers[0] != bestmove) {
        ss->killers[1] = ss->killers[0];
        ss->killers[0] = bestmove;
    }

    // quiets must leave out bestmove, or this loop would take back the reward just given.
    for (int i = 0; i < quiet_count; ++i) {
        const move_t move = quiets[i];
        const piece_t quiet_piece = moved_piece(board, move);
        const square_t quiet_to = to_sq(move);

        history_update(&worker->butterfly_history[piece_color(quiet_piece)][move & 4095], -bonus);
        if (prev != nullptr) history_update(&(*prev)[quiet_piece][quiet_to], -bonus);
        if (prev2 != nullptr) history_update(&(*prev2)[quiet_piece][quiet_to], -bonus);
    }
}

void update_single_capture(worker_t *worker, move_t move, int amount)
{
    const board_t *board = &worker->board;
    // The victim is read from the destination square, so the move must not have been made yet.
    int16_t *cell =
        &worker->capture_history[moved_piece(board, move)][to_sq(move)][captured_type(board, move)];

    history_update(cell, amount);
}

void update_capture_history(worker_t *worker, int depth, move_t bestmove, const move_t *captures,
                            int capture_count)
{
    const int bonus = history_bonus(depth);

    update_single_capture(worker, bestmove, bonus);
    for (int i = 0; i < capture_count; ++i) update_single_capture(worker, captures[i], -bonus);
}
