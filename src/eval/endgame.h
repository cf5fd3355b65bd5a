// SPDX-License-Identifier: GPL-3.0-or-later
// Specialised endgames: the table of evaluators found by material key, the
// lone-king test, and the evaluators themselves.
#pragma once

#include "core/board.h"
#include "core/psq.h"
#include "core/types.h"

// Value of the position from the side to move's point of view; strong is the
// side holding the first-named (stronger) material of the registered ending.
using endgame_evaluator_t = score_t (*)(const board_t *board, color_t strong);

struct endgame_entry_t {
    hashkey_t key; // 0 marks an empty slot
    endgame_evaluator_t evaluator;
    color_t winningColor;
};

inline constexpr int ENDGAME_TABLE_SIZE = 2048;

extern endgame_entry_t EndgameTable[ENDGAME_TABLE_SIZE];
// The most non-pawn material of both sides together in any registered ending.
extern int EndgameMaxMaterial;

// Needs the attack tables, the keys, the FEN reader and the KPK bitbase.
void init_endgame_table(void);
void add_endgame_entry(const char *name, endgame_evaluator_t evaluator);
void add_colored_entry(color_t winningColor, const char *whitePieces, const char *blackPieces,
                       endgame_evaluator_t evaluator);

// The registered entry for the position's material, or nullptr.
inline const endgame_entry_t *endgame_probe(const board_t *board)
{
    // Richer material has no entry: most positions never touch the table.
    if (board->stack->material[WHITE] + board->stack->material[BLACK] > EndgameMaxMaterial) return nullptr;
    const hashkey_t key = board->stack->material_key;
    const endgame_entry_t *entry = &EndgameTable[key & (ENDGAME_TABLE_SIZE - 1)];
    return entry->key == key && entry->evaluator ? entry : nullptr;
}

// True if the side other than c has a bare king and c has at least a rook's
// worth of non-pawn material (pawns may come with it).
inline bool is_kxk_endgame(const board_t *board, color_t c)
{
    const color_t them = color_t(c ^ 1);
    return !(board->color_bb[them] & ~board->piecetype_bb[KING]) && board->stack->material[c] >= RookMgScore;
}

score_t eval_draw(const board_t *board, color_t strong);
score_t eval_kxk(const board_t *board, color_t strong);
score_t eval_kpk(const board_t *board, color_t strong);
score_t eval_kqkp(const board_t *board, color_t strong);
score_t eval_kqkr(const board_t *board, color_t strong);
score_t eval_kbnk(const board_t *board, color_t strong);
score_t eval_krkb(const board_t *board, color_t strong);
score_t eval_krkn(const board_t *board, color_t strong);
score_t eval_knnkp(const board_t *board, color_t strong);
score_t eval_krkp(const board_t *board, color_t strong);
score_t eval_krpkr(const board_t *board, color_t strong);
score_t eval_kmpkb(const board_t *board, color_t strong);
score_t eval_kmpkn(const board_t *board, color_t strong);
score_t eval_kpsk(const board_t *board, color_t strong);
score_t eval_kbpsk(const board_t *board, color_t strong);
