// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up construction of the attack tables, with the magic factors of the
// deterministic search and the search itself.
#include "core/bitboard.h"

#include <cstddef>
#include <initializer_list>
#include <memory>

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

// The factors the magic search below finds, square by square (a1 first). A
// start-up that only checks them fills exactly the tables the search would
// fill, in a fraction of the time; a test checks them against the search.
// clang-format off
constexpr uint64_t BishopMagicFactors[SQUARE_NB] = {
    0x00C00404004A0428ull, 0x0142020821190000ull, 0x05100100450E8040ull, 0x0B08048311900080ull, 0x0001104108000080ull, 0x00220202200D4820ull, 0x0003009084600300ull, 0x850080410090C000ull,
    0x0000200890010842ull, 0x0002040144040080ull, 0x00201060A2004000ull, 0x2A00644104210002ull, 0x2082411040600082ull, 0x0294809004201212ull, 0x5006940104108600ull, 0x0000002104100410ull,
    0x0088001010410800ull, 0x0020500A06842101ull, 0x2010000104188010ull, 0x0008114082024000ull, 0x0810118202100806ull, 0x0140201210100800ull, 0x0001000044100404ull, 0x04005018240C0400ull,
    0x0008412008100100ull, 0xA510B40008080080ull, 0x4318406064040080ull, 0x0004080004012002ull, 0x0004840004802000ull, 0x0001020402405000ull, 0x0000840011010820ull, 0x5075010800A40500ull,
    0x0002424001121004ull, 0x4028020200085840ull, 0x4202140A00300080ull, 0x9000040400080120ull, 0x0440010200050084ull, 0x0004100090120804ull, 0x8001080621011105ull, 0x0000C10340020204ull,
    0x1208010420589040ull, 0x6140480404429000ull, 0x8100082098011000ull, 0x0010012018000100ull, 0x0101480100450402ull, 0x0081200808800042ull, 0xC120840080851202ull, 0x4401410112000100ull,
    0x6090845022100080ull, 0x401C410088200148ull, 0x0129104A08040000ull, 0x0880408184110080ull, 0x00A180201CAC0003ull, 0x0001410224011100ull, 0x0072200A0C0840ECull, 0x0004192401020801ull,
    0x0000420050080400ull, 0x8800028064100420ull, 0x0041000084008800ull, 0x00A0021200420206ull, 0x1042300010220212ull, 0x1000091110020820ull, 0x0000202284880188ull, 0x00090800880A0120ull,
};

constexpr uint64_t RookMagicFactors[SQUARE_NB] = {
    0x0080002810804002ull, 0x8040004010002000ull, 0x4100102000400901ull, 0x2100100121000488ull, 0x8100100500080002ull, 0x4080040001020080ull, 0x2100008200240100ull, 0x0200060820428304ull,
    0x0420800020400081ull, 0x088880400A802000ull, 0x00C0801000802000ull, 0x0802808010000800ull, 0x8C21000800041101ull, 0x2040808004000200ull, 0x0201000100040200ull, 0x0812000110608402ull,
    0x4000308000400080ull, 0x0010004020004000ull, 0x0044820040260010ull, 0x0201010020081000ull, 0x0040808008000400ull, 0x1400808004000200ull, 0x20048400C8221001ull, 0x4048060004008349ull,
    0x0000400080008020ull, 0x042000208040008Cull, 0x0000200300411301ull, 0x2200100180180081ull, 0x030A040080080080ull, 0x2000040080800200ull, 0x2844020080800100ull, 0x08400482000C1045ull,
    0x120180C004800020ull, 0x4000804004802004ull, 0x4000200084801000ull, 0x4050082101001000ull, 0x2004040080800800ull, 0x9482001806003004ull, 0x0201008441000200ull, 0x2044108102001844ull,
    0x0510802040008000ull, 0x0000200040008080ull, 0x2000100020008080ull, 0x800500100021000Cull, 0x3000040008008080ull, 0x0000020004008080ull, 0x2030021811040050ull, 0x1000040040820001ull,
    0x0080004000200040ull, 0x014000A000D00140ull, 0x8010002004148080ull, 0x2060081000210100ull, 0x1440402100801002ull, 0x0000040080020080ull, 0x8000501268010400ull, 0x6302104124008200ull,
    0x308E201100820042ull, 0x2001002810400081ull, 0x010A200158441101ull, 0x010AA40961001001ull, 0x0009005014122801ull, 0x0502001018813422ull, 0x0400183000820144ull, 0x4141004021008402ull,
};
// clang-format on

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

// Mask, shift and block start of one square's magic record; the blocks
// follow each other in square order without gaps.
static void magic_layout(bitboard_t *table, magic_t *magics, const int16_t *directions, square_t sq)
{
    magic_t *m = &magics[sq];
    const bitboard_t rank_bb = RANK_1_BB << (8 * rank_of(sq));
    const bitboard_t file_bb = FILE_A_BB << file_of(sq);
    const bitboard_t edges = ((RANK_1_BB | RANK_8_BB) & ~rank_bb) | ((FILE_A_BB | FILE_H_BB) & ~file_bb);

    m->mask = sliding_attack(directions, sq, 0) & ~edges;
    m->shift = 64 - popcount(m->mask);
    m->moves = sq == 0 ? table : magics[sq - 1].moves + (size_t(1) << (64 - magics[sq - 1].shift));
}

// The subsets of a line's mask (in the order of the carry-rippler walk) and
// the attack along the line of each, found from the rays of its falling and
// rising direction: past the first blocker a ray goes on as the blocker's own
// ray, so the attack is the ray less the blocker's. With no blocker the
// nearest square comes out as a1 (falling) or h8 (rising), whose rays that way
// are empty.
struct line_subsets_t {
    int count;
    bitboard_t occupancy[64];
    bitboard_t attack[64];
};

static void line_subsets(line_subsets_t *line, bitboard_t mask, const bitboard_t *falling_ray,
                         const bitboard_t *rising_ray, square_t sq)
{
    const bitboard_t down = falling_ray[sq], up = rising_ray[sq];
    line->count = 0;
    bitboard_t b = 0;
    do {
        const square_t below = square_t(63 - __builtin_clzll((down & b) | square_bb(SQ_A1)));
        const square_t above = bb_first_sq((up & b) | square_bb(SQ_H8));
        line->occupancy[line->count] = b;
        line->attack[line->count] = (down ^ falling_ray[below]) | (up ^ rising_ray[above]);
        ++line->count;
        b = (b - mask) & mask;
    } while (b);
}

// Fills one slider kind from known factors. Returns false, leaving the
// records to be rebuilt, if a factor fails to place every subset.
static bool magic_fill(bitboard_t *table, magic_t *magics, const int16_t *directions, const uint64_t *factors)
{
    // Directions 0 and 3 make one line through the square, 1 and 2 the other.
    static_assert(
        rookDirections[0] == -rookDirections[3] && rookDirections[1] == -rookDirections[2] &&
            rookDirections[0] < 0 && rookDirections[1] < 0 && bishopDirections[0] == -bishopDirections[3] &&
            bishopDirections[1] == -bishopDirections[2] && bishopDirections[0] < 0 && bishopDirections[1] < 0,
        "two falling directions, then the rising ones in the opposite order");

    // The ray of each direction from each square to the edge.
    bitboard_t rays[4][SQUARE_NB];
    for (int i = 0; i < 4; ++i) {
        const int16_t one[4] = {directions[i], directions[i], directions[i], directions[i]};
        for (square_t sq = 0; sq < SQUARE_NB; ++sq) rays[i][sq] = sliding_attack(one, sq, 0);
    }

    uint8_t written[4096] = {};
    line_subsets_t first, second;

    for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
        magic_t *m = &magics[sq];
        magic_layout(table, magics, directions, sq);
        m->magic = factors[sq];

        // An occupancy is a subset of one line's mask joined with a subset of
        // the other's, and its attack the union of theirs. The two masks share
        // no bit, so the product with the factor is the sum of the products.
        line_subsets(&first, m->mask & (rays[0][sq] | rays[3][sq]), rays[0], rays[3], sq);
        line_subsets(&second, m->mask & (rays[1][sq] | rays[2][sq]), rays[1], rays[2], sq);
        for (int j = 0; j < second.count; ++j) second.occupancy[j] *= m->magic;

        // A slot already written for this square must hold the same set. The
        // marks keep the table itself from being read before it is written,
        // which would map each of its pages twice.
        const uint8_t mark = uint8_t(sq + 1);
        for (int i = 0; i < first.count; ++i) {
            const uint64_t product = first.occupancy[i] * m->magic;
            const bitboard_t attack = first.attack[i];
            for (int j = 0; j < second.count; ++j) {
                const uint32_t index = uint32_t((product + second.occupancy[j]) >> m->shift);
                const bitboard_t both = attack | second.attack[j];

                if (written[index] == mark && m->moves[index] != both) return false;
                written[index] = mark;
                m->moves[index] = both;
            }
        }
    }
    return true;
}

void magic_init(bitboard_t *table, magic_t *magics, const int16_t *directions)
{
    static bitboard_t occupancy[4096];
    static bitboard_t reference[4096];
    static int epoch[4096];
    static int single_epoch[4096];
    int attempts = 0;
    auto stream = std::make_unique<candidate_stream>(64);

    for (int i = 0; i < 4096; ++i) epoch[i] = single_epoch[i] = 0;

    for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
        magic_t *m = &magics[sq];
        magic_layout(table, magics, directions, sq);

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
        const int single_count = bits + 1;
        const bitboard_t mask = m->mask;
        const int shift = m->shift;

        stream->set_mask(mask);
        for (;;) {
            const uint64_t candidate = stream->next_passing();
            uint32_t idx[13];
            int clash = 0;

            ++attempts;
            for (int i = 0; i < single_count; ++i) idx[i] = uint32_t((occupancy[i] * candidate) >> shift);
            for (int i = 0; i < single_count; ++i) {
                clash |= single_epoch[idx[i]] == attempts;
                single_epoch[idx[i]] = attempts;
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

    if (!magic_fill(HiddenBishopTable, BishopMagics, bishopDirections, BishopMagicFactors))
        magic_init(HiddenBishopTable, BishopMagics, bishopDirections);
    if (!magic_fill(HiddenRookTable, RookMagics, rookDirections, RookMagicFactors))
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
