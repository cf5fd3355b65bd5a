// SPDX-License-Identifier: GPL-3.0-or-later
// KPK bitbase: retrograde analysis at start-up. For each pawn square and White
// king square the won positions are held as one bitboard of Black king squares
// per side to move, so a whole file of positions is settled by a few shifts.
#include "eval/kpk.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "core/bitboard.h"
#include "core/output.h"

uint8_t KPK_Bitbase[KpkIndexCount / 8];

namespace {

// won[stm][pawn][wk]: the Black king squares for which White wins.
struct kpk_work_t {
    bitboard_t won[2][SQUARE_NB][SQUARE_NB];
};

// Squares next to at least one square of b.
constexpr bitboard_t king_spread(bitboard_t b)
{
    return shift_up(b) | shift_down(b) | shift_left(b) | shift_right(b) | shift_up_left(b) |
           shift_up_right(b) | shift_down_left(b) | shift_down_right(b);
}

// Black king squares that make a legal position with Black to move.
bitboard_t kpk_legal_black_to_move(square_t wk, square_t psq)
{
    if (wk == psq) return 0;
    return ~(PseudoMoves[KING][wk] | square_bb(wk) | square_bb(psq));
}

// With White to move the Black king may not stand in the pawn's attack either.
bitboard_t kpk_legal_white_to_move(square_t wk, square_t psq)
{
    return kpk_legal_black_to_move(wk, psq) & ~PawnMoves[WHITE][psq];
}

// Black to move and drawn at once: no safe square to go to, or the pawn can
// be taken.
bitboard_t kpk_immediate_draws(square_t wk, square_t psq)
{
    const bitboard_t covered = PawnMoves[WHITE][psq] | PseudoMoves[KING][wk];
    bitboard_t draws = ~king_spread(~covered);

    if (!(PseudoMoves[KING][wk] & square_bb(psq))) draws |= PseudoMoves[KING][psq];
    return draws & kpk_legal_black_to_move(wk, psq);
}

// White to move with the pawn on the seventh rank: it queens safely when the
// queening square is out of the Black king's reach or guarded by the White king.
bitboard_t kpk_immediate_wins(square_t wk, square_t psq)
{
    const square_t queening = psq + 8;

    if (rank_of(psq) != RANK_7 || wk == queening) return 0;
    const bitboard_t safe = SquareDistance[wk][queening] == 1 ? ~bitboard_t(0) : ~PseudoMoves[KING][queening];
    return safe & ~square_bb(queening) & kpk_legal_white_to_move(wk, psq);
}

// Won positions with the pawn on psq, once those with the pawn further up are known.
void kpk_solve_pawn_square(kpk_work_t *work, square_t psq)
{
    bitboard_t *won_white = work->won[WHITE][psq];
    bitboard_t *won_black = work->won[BLACK][psq];
    bitboard_t fixed_wins[SQUARE_NB], black_candidates[SQUARE_NB], legal_white[SQUARE_NB];

    for (square_t wk = SQ_A1; wk < SQUARE_NB; ++wk) {
        legal_white[wk] = kpk_legal_white_to_move(wk, psq);
        black_candidates[wk] = kpk_legal_black_to_move(wk, psq) & ~kpk_immediate_draws(wk, psq);

        bitboard_t wins = kpk_immediate_wins(wk, psq);
        if (rank_of(psq) < RANK_7) {
            wins |= work->won[BLACK][psq + 8][wk];
            if (rank_of(psq) == RANK_2 && wk != psq + 8)
                wins |= work->won[BLACK][psq + 16][wk] & ~square_bb(psq + 8);
        }
        fixed_wins[wk] = wins & legal_white[wk];
        won_white[wk] = fixed_wins[wk];
        won_black[wk] = 0;
    }

    // Both sets only grow, so this ends at the first pass that adds nothing.
    bool changed = true;
    while (changed) {
        changed = false;
        for (square_t wk = SQ_A1; wk < SQUARE_NB; ++wk) {
            // Black loses if every legal king move reaches a lost position.
            const bitboard_t escapes = legal_white[wk] & ~won_white[wk];
            const bitboard_t lost = black_candidates[wk] & ~king_spread(escapes);
            changed |= lost != won_black[wk];
            won_black[wk] = lost;
        }
        for (square_t wk = SQ_A1; wk < SQUARE_NB; ++wk) {
            bitboard_t wins = fixed_wins[wk];
            for (bitboard_t b = PseudoMoves[KING][wk]; b;) wins |= won_black[bb_pop_first_sq(&b)];
            wins &= legal_white[wk];
            changed |= wins != won_white[wk];
            won_white[wk] = wins;
        }
    }
}

// Transposes a 64 x 64 bit matrix in place (bit c of row r to bit r of row c)
// by swapping the off-diagonal blocks of halves, quarters, ... at once.
void transpose_bits(bitboard_t rows[SQUARE_NB])
{
    bitboard_t mask = 0x00000000FFFFFFFFull;
    for (int width = 32; width != 0; width >>= 1, mask ^= mask << width)
        for (int k = 0; k < SQUARE_NB; k = ((k | width) + 1) & ~width) {
            const bitboard_t t = ((rows[k] >> width) ^ rows[k | width]) & mask;
            rows[k | width] ^= t;
            rows[k] ^= t << width;
        }
}

} // namespace

void init_kpk_bitbase(void)
{
    kpk_work_t *work = static_cast<kpk_work_t *>(calloc(1, sizeof(kpk_work_t)));

    if (work == nullptr) fatal_error("Unable to initialize KPK bitbase");

    // A pawn move leads to a higher pawn square, so the ranks are solved downward.
    for (int rank = RANK_7; rank >= RANK_2; --rank)
        for (int file = FILE_A; file <= FILE_D; ++file) kpk_solve_pawn_square(work, create_sq(file, rank));

    // The White king square is the lowest part of the index: the won positions
    // of one Black king square, side and pawn square are one 64-bit word of
    // the bitbase, a column of the solved rows. Every word is written.
    for (int rank = RANK_2; rank <= RANK_7; ++rank)
        for (int file = FILE_A; file <= FILE_D; ++file)
            for (color_t stm : {WHITE, BLACK}) {
                const square_t psq = create_sq(file, rank);
                bitboard_t *rows = work->won[stm][psq];
                transpose_bits(rows);
                for (square_t bk = SQ_A1; bk < SQUARE_NB; ++bk) {
                    uint8_t *word = KPK_Bitbase + (kpk_index(SQ_A1, bk, stm, psq) >> 3);
                    for (int byte = 0; byte < 8; ++byte) word[byte] = uint8_t(rows[bk] >> (8 * byte));
                }
            }

    free(work);
}
