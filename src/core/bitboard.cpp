// Start-up construction of the attack tables, including the deterministic
// search for the magic factors.
#include "core/bitboard.h"

#include <cstddef>
#include <initializer_list>

#include "core/zobrist.h"

int SquareDistance[SQUARE_NB][SQUARE_NB];
bitboard_t PawnMoves[2][SQUARE_NB];
bitboard_t PseudoMoves[PIECETYPE_NB][SQUARE_NB];
bitboard_t LineBits[SQUARE_NB][SQUARE_NB];
magic_t BishopMagics[SQUARE_NB];
magic_t RookMagics[SQUARE_NB];
bitboard_t HiddenBishopTable[5248];
bitboard_t HiddenRookTable[102400];

bitboard_t sliding_attack(const int16_t *directions, square_t sq, bitboard_t occupancy)
{
    bitboard_t attack = 0;

    for (int i = 0; i < 4; ++i) {
        const int d = directions[i];

        // A step that wraps around an edge lands at distance 7 from its origin.
        for (int t = sq + d; t >= 0 && t <= 63 && SquareDistance[t][t - d] == 1; t += d) {
            attack |= square_bb(t);
            if (occupancy & square_bb(t)) break;
        }
    }
    return attack;
}

void magic_init(bitboard_t *table, magic_t *magics, const int16_t *directions)
{
    bitboard_t occupancy[4096];
    bitboard_t reference[4096];
    int epoch[4096] = {};
    int attempts = 0;
    uint64_t state = 64;

    for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
        magic_t *m = &magics[sq];
        const bitboard_t rankBB = RANK_1_BB << (8 * rank_of(sq));
        const bitboard_t fileBB = FILE_A_BB << file_of(sq);
        const bitboard_t edges = ((RANK_1_BB | RANK_8_BB) & ~rankBB) | ((FILE_A_BB | FILE_H_BB) & ~fileBB);

        m->mask = sliding_attack(directions, sq, 0) & ~edges;
        m->shift = 64 - popcount(m->mask);
        m->moves = sq == 0 ? table : magics[sq - 1].moves + (size_t(1) << (64 - magics[sq - 1].shift));

        int size = 0;
        bitboard_t b = 0;
        do {
            occupancy[size] = b;
            reference[size] = sliding_attack(directions, sq, b);
            ++size;
            b = (b - m->mask) & m->mask;
        } while (b);

        for (;;) {
            uint64_t candidate = prng_next(&state);
            candidate &= prng_next(&state);
            candidate &= prng_next(&state);

            if (popcount((candidate * m->mask) >> 56) < 6) continue;

            ++attempts;
            int i = 0;
            for (; i < size; ++i) {
                const uint32_t idx = uint32_t(((occupancy[i] & m->mask) * candidate) >> m->shift);

                if (epoch[idx] < attempts) {
                    epoch[idx] = attempts;
                    m->moves[idx] = reference[i];
                } else if (m->moves[idx] != reference[i])
                    break;
            }
            if (i == size) {
                m->magic = candidate;
                break;
            }
        }
    }
}

void bitboard_init(void)
{
    for (square_t a = 0; a < SQUARE_NB; ++a)
        for (square_t b = 0; b < SQUARE_NB; ++b) {
            const int df = file_of(a) > file_of(b) ? file_of(a) - file_of(b) : file_of(b) - file_of(a);
            const int dr = rank_of(a) > rank_of(b) ? rank_of(a) - rank_of(b) : rank_of(b) - rank_of(a);
            SquareDistance[a][b] = df > dr ? df : dr;
        }

    for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
        const bitboard_t b = square_bb(sq);
        PawnMoves[WHITE][sq] = ((b << 9) & NOT_FILE_A_BB) | ((b << 7) & NOT_FILE_H_BB);
        PawnMoves[BLACK][sq] = ((b >> 7) & NOT_FILE_A_BB) | ((b >> 9) & NOT_FILE_H_BB);
    }

    static constexpr int KnightSteps[8] = {-17, -15, -10, -6, 6, 10, 15, 17};
    static constexpr int KingSteps[8] = {-9, -8, -7, -1, 1, 7, 8, 9};

    for (square_t sq = 0; sq < SQUARE_NB; ++sq)
        for (int i = 0; i < 8; ++i) {
            const int knight = sq + KnightSteps[i];
            const int king = sq + KingSteps[i];

            if (knight >= 0 && knight <= 63 && SquareDistance[sq][knight] <= 2)
                PseudoMoves[KNIGHT][sq] |= square_bb(knight);
            if (king >= 0 && king <= 63 && SquareDistance[sq][king] <= 2) PseudoMoves[KING][sq] |= square_bb(king);
        }

    magic_init(HiddenBishopTable, BishopMagics, bishopDirections);
    magic_init(HiddenRookTable, RookMagics, rookDirections);

    for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
        PseudoMoves[BISHOP][sq] = bishop_moves(sq, 0);
        PseudoMoves[ROOK][sq] = rook_moves(sq, 0);
        PseudoMoves[QUEEN][sq] = PseudoMoves[BISHOP][sq] | PseudoMoves[ROOK][sq];
    }

    // Two aligned squares see the rest of their common line from both ends.
    for (square_t a = 0; a < SQUARE_NB; ++a)
        for (square_t b = 0; b < SQUARE_NB; ++b) {
            for (piecetype_t t : {BISHOP, ROOK})
                if (PseudoMoves[t][a] & square_bb(b)) {
                    LineBits[a][b] = (PseudoMoves[t][a] & PseudoMoves[t][b]) | square_bb(a) | square_bb(b);
                    break;
                }
        }
}
