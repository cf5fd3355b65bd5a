// SPDX-License-Identifier: GPL-3.0-or-later
// King and pawn against king: a bitbase built at start-up by retrograde
// analysis, one bit per position telling whether the side with the pawn wins.
#pragma once

#include "core/types.h"

// Index of a normal-form position (pawn side is White, pawn on files a-d):
//  bits  0-5   White king square
//  bits  6-11  Black king square
//  bit  12     side to move (1 = Black)
//  bits 13-14  pawn file (0-3)
//  bits 15-17  6 - pawn rank (0 for rank 7, 5 for rank 2)
inline constexpr int KpkIndexCount = 196608;

extern uint8_t KPK_Bitbase[KpkIndexCount / 8];

constexpr unsigned kpk_index(square_t wk, square_t bk, color_t stm, square_t psq)
{
    return unsigned(wk) | unsigned(bk) << 6 | unsigned(stm) << 12 | unsigned(file_of(psq)) << 13 |
           unsigned(6 - rank_of(psq)) << 15;
}

inline bool kpk_is_winning(unsigned index) { return (KPK_Bitbase[index >> 3] >> (index & 7)) & 1; }

// Needs the attack and distance tables; runs before the endgame table is built.
void init_kpk_bitbase(void);
