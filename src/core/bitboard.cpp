// Start-up construction of the attack tables, including the deterministic
// search for the magic factors.
#include "core/bitboard.h"

#include <cstddef>
#include <initializer_list>
#include <memory>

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

// The magic search draws millions of candidates, and one generator state
// after another is a serial chain of shifts. The xorshift step (without the
// output multiply) is linear over GF(2), so the stream is cut into blocks that
// independent lanes produce side by side, each lane started by a jump-ahead
// matrix. The candidates come out in exactly the order of the serial generator.
namespace {

constexpr int StreamLanes = 8;
constexpr int LaneCandidates = 1024;
constexpr uint64_t OutputFactor = 0x2545F4914F6CDD1Dull;

constexpr uint64_t xorshift_step(uint64_t x)
{
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return x;
}

// A linear map on 64-bit states, held as the images of the 64 unit vectors.
struct gf2_matrix {
    uint64_t column[64];
};

uint64_t gf2_apply(const gf2_matrix &m, uint64_t x)
{
    uint64_t r = 0;
    for (int i = 0; i < 64; ++i) r ^= m.column[i] & (0 - ((x >> i) & 1));
    return r;
}

gf2_matrix gf2_compose(const gf2_matrix &outer, const gf2_matrix &inner)
{
    gf2_matrix r;
    for (int i = 0; i < 64; ++i) r.column[i] = gf2_apply(outer, inner.column[i]);
    return r;
}

// The state advance of one lane's block: 3 steps per candidate.
const gf2_matrix &lane_jump()
{
    static const gf2_matrix jump = [] {
        gf2_matrix m;
        for (int i = 0; i < 64; ++i)
            m.column[i] = xorshift_step(xorshift_step(xorshift_step(uint64_t(1) << i)));
        for (int n = 1; n < LaneCandidates; n *= 2) m = gf2_compose(m, m);
        return m;
    }();
    return jump;
}

constexpr int popcount8(unsigned v) { return v ? int(v & 1) + popcount8(v >> 1) : 0; }

constexpr auto ByteBits = [] {
    struct {
        uint8_t bits[256];
    } t{};
    for (unsigned v = 0; v < 256; ++v) t.bits[v] = uint8_t(popcount8(v));
    return t;
}();

// Candidate factors, each the AND of three consecutive generator outputs,
// with the cheap test of the current mask (six or more bits in the top byte
// of the product) taken in the same pass.
class candidate_stream {
  public:
    explicit candidate_stream(uint64_t seed) : state_(seed) {}

    // The test flags of the candidates not yet taken follow the new mask.
    void set_mask(bitboard_t mask)
    {
        mask_ = mask;
        for (int w = 0; w < BufferSize / 64; ++w) passed_[w] = 0;
        for (int j = pos_; j < BufferSize; ++j) passed_[j / 64] |= passes(buffer_[j], mask) << (j % 64);
    }

    // The next candidate that passes the test.
    uint64_t next_passing()
    {
        for (;;) {
            if (pos_ == BufferSize) refill();
            const uint64_t rest = passed_[pos_ / 64] & (~uint64_t(0) << (pos_ % 64));
            if (rest) {
                pos_ = (pos_ & ~63) + bb_first_sq(rest) + 1;
                return buffer_[pos_ - 1];
            }
            pos_ = (pos_ & ~63) + 64;
        }
    }

  private:
    static constexpr int BufferSize = StreamLanes * LaneCandidates;

    static uint64_t passes(uint64_t candidate, bitboard_t mask)
    {
        return ByteBits.bits[(candidate * mask) >> 56] >= 6;
    }

    void refill()
    {
        // Locals, so that the stores into the buffer force no reloads.
        const bitboard_t mask = mask_;
        uint64_t x[StreamLanes];

        x[0] = state_;
        for (int l = 1; l < StreamLanes; ++l) x[l] = gf2_apply(lane_jump(), x[l - 1]);

        for (int w = 0; w < LaneCandidates / 64; ++w) {
            uint64_t flags[StreamLanes] = {};
            for (int bit = 0; bit < 64; ++bit)
                for (int l = 0; l < StreamLanes; ++l) {
                    x[l] = xorshift_step(x[l]);
                    uint64_t m = x[l] * OutputFactor;
                    x[l] = xorshift_step(x[l]);
                    m &= x[l] * OutputFactor;
                    x[l] = xorshift_step(x[l]);
                    m &= x[l] * OutputFactor;
                    buffer_[l * LaneCandidates + w * 64 + bit] = m;
                    flags[l] |= passes(m, mask) << bit;
                }
            for (int l = 0; l < StreamLanes; ++l) passed_[(l * LaneCandidates) / 64 + w] = flags[l];
        }
        state_ = x[StreamLanes - 1];
        pos_ = 0;
    }

    uint64_t buffer_[BufferSize];
    uint64_t passed_[BufferSize / 64] = {};
    int pos_ = BufferSize;
    uint64_t state_;
    bitboard_t mask_ = 0;
};

} // namespace

void magic_init(bitboard_t *table, magic_t *magics, const int16_t *directions)
{
    static bitboard_t occupancy[4096];
    static bitboard_t reference[4096];
    static int epoch[4096];
    static int singleEpoch[4096];
    int attempts = 0;
    auto stream = std::make_unique<candidate_stream>(64);

    for (int i = 0; i < 4096; ++i) epoch[i] = singleEpoch[i] = 0;

    for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
        magic_t *m = &magics[sq];
        const bitboard_t rankBB = RANK_1_BB << (8 * rank_of(sq));
        const bitboard_t fileBB = FILE_A_BB << file_of(sq);
        const bitboard_t edges = ((RANK_1_BB | RANK_8_BB) & ~rankBB) | ((FILE_A_BB | FILE_H_BB) & ~fileBB);

        m->mask = sliding_attack(directions, sq, 0) & ~edges;
        m->shift = 64 - popcount(m->mask);
        m->moves = sq == 0 ? table : magics[sq - 1].moves + (size_t(1) << (64 - magics[sq - 1].shift));

        // The verdict on a candidate does not depend on the order in which
        // subsets are placed; fewest blockers first finds collisions soonest.
        const int bits = popcount(m->mask);
        int start[14] = {};
        int size = 0;
        bitboard_t b = 0;
        do {
            start[popcount(b) + 1]++;
            ++size;
            b = (b - m->mask) & m->mask;
        } while (b);
        for (int k = 1; k <= bits + 1; ++k) start[k] += start[k - 1];
        do {
            const int i = start[popcount(b)]++;
            occupancy[i] = b;
            reference[i] = sliding_attack(directions, sq, b);
            b = (b - m->mask) & m->mask;
        } while (b);

        // The empty board and the single blockers all have different attack
        // sets, so two of them on one index is a destructive collision: most
        // candidates fail this way, found here without touching the table.
        const int singleCount = bits + 1;
        const bitboard_t mask = m->mask;
        const int shift = m->shift;

        stream->set_mask(mask);
        for (;;) {
            const uint64_t candidate = stream->next_passing();
            uint32_t idx[13];
            int clash = 0;

            ++attempts;
            for (int i = 0; i < singleCount; ++i) idx[i] = uint32_t((occupancy[i] * candidate) >> shift);
            for (int i = 0; i < singleCount; ++i) {
                clash |= singleEpoch[idx[i]] == attempts;
                singleEpoch[idx[i]] = attempts;
            }
            if (clash) continue;

            int i = 0;
            for (; i < size; ++i) {
                const uint32_t slot = uint32_t((occupancy[i] * candidate) >> shift);

                if (epoch[slot] < attempts) {
                    epoch[slot] = attempts;
                    m->moves[slot] = reference[i];
                } else if (m->moves[slot] != reference[i])
                    break;
            }
            // The next square's search goes on right after the factor found.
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
            if (king >= 0 && king <= 63 && SquareDistance[sq][king] <= 2)
                PseudoMoves[KING][sq] |= square_bb(king);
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
