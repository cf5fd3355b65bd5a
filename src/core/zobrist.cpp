// SPDX-License-Identifier: GPL-3.0-or-later
// Key tables drawn in a fixed order from one seed, and the cuckoo tables of
// reversible moves used to see repetitions coming.
#include "core/zobrist.h"

#include <initializer_list>
#include <utility>

#include "core/bitboard.h"

hashkey_t ZobristPsq[PIECE_NB][SQUARE_NB];
hashkey_t ZobristEnPassant[8];
hashkey_t ZobristCastling[CASTLING_NB];
hashkey_t ZobristBlackToMove;

hashkey_t CyclicKeys[CyclicSize];
move_t CyclicMoves[CyclicSize];

void zobrist_init(void)
{
    uint64_t state = Seed;

    // Codes 7 and 8 name no piece but are drawn all the same: the draw order fixes every key.
    for (int piece = 1; piece <= 14; ++piece)
        for (square_t sq = 0; sq < SQUARE_NB; ++sq) ZobristPsq[piece][sq] = prng_next(&state);

    for (int file = 0; file < 8; ++file) ZobristEnPassant[file] = prng_next(&state);

    // Only the single rights draw, so that any set's key is the XOR of its rights.
    for (int i = 0; i < CASTLING_NB; ++i) {
        ZobristCastling[i] = 0;
        for (int b = 0; b < 4; ++b) {
            if (!(i & (1 << b))) continue;
            if (ZobristCastling[1 << b])
                ZobristCastling[i] ^= ZobristCastling[1 << b];
            else
                ZobristCastling[i] ^= prng_next(&state);
        }
    }

    ZobristBlackToMove = prng_next(&state);
}

static void cyclic_insert(hashkey_t key, move_t move)
{
    int i = cyclic_hash1(key);

    for (;;) {
        std::swap(CyclicKeys[i], key);
        std::swap(CyclicMoves[i], move);
        if (move == NO_MOVE) break;
        // The displaced pair goes to its other slot.
        i ^= int((key ^ (key >> 13)) & 0x1FFF);
    }
}

void cyclic_init(void)
{
    // Start from empty tables, so that building them twice gives the same result.
    for (int i = 0; i < CyclicSize; ++i) CyclicKeys[i] = 0, CyclicMoves[i] = NO_MOVE;

    for (piecetype_t t : {KNIGHT, BISHOP, ROOK, QUEEN, KING})
        for (color_t c : {WHITE, BLACK}) {
            const piece_t pc = create_piece(c, t);

            for (square_t s1 = 0; s1 < SQUARE_NB; ++s1)
                for (square_t s2 = s1 + 1; s2 < SQUARE_NB; ++s2)
                    if (PseudoMoves[t][s1] & square_bb(s2))
                        cyclic_insert(ZobristPsq[pc][s1] ^ ZobristPsq[pc][s2] ^ ZobristBlackToMove,
                                      create_move(s1, s2));
        }
}
