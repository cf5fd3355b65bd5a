// SPDX-License-Identifier: GPL-3.0-or-later
// Table files: the position index (symmetry reduction, then one digit per
// group of like pieces), the check of a mapped file's header and sections,
// and the canonical-Huffman and pair-symbol decompression of one value.
#include "syzygy/tbtable.h"

#include <algorithm>
#include <cstring>

namespace {

// ---------------------------------------------------------------- index tables
// Every index table is a constant of the program.
//  triangle    the a1-d1-d4 triangle: b1 c1 d1 c2 d2 d3 -> 0..5, a1 b2 c3 d4 -> 6..9
//  below       squares below the a1-h8 diagonal, in square order -> 0..27
//  king_pair   the 462 placements of two kings, the first in the triangle
//  pawn_order  a2-h7 -> 47..0: the higher, the nearer the edge file and the first rank
//  lead_base   index of the lead pawns' group by lead square, lead_count per file
struct index_tables_t {
    uint64_t binomial[TbMaxMen][SQUARE_NB];
    int8_t triangle[SQUARE_NB];
    int8_t below[SQUARE_NB];
    int16_t king_pair[10][SQUARE_NB];
    int8_t pawn_order[SQUARE_NB];
    uint64_t lead_base[TbMaxMen][SQUARE_NB];
    uint64_t lead_count[TbMaxMen][4];
};

constexpr int distance(square_t a, square_t b)
{
    const int df = file_of(a) > file_of(b) ? file_of(a) - file_of(b) : file_of(b) - file_of(a);
    const int dr = rank_of(a) > rank_of(b) ? rank_of(a) - rank_of(b) : rank_of(b) - rank_of(a);
    return df > dr ? df : dr;
}

// Above the a1-h8 diagonal is positive, on it zero.
constexpr int diagonal_side(square_t sq) { return rank_of(sq) - file_of(sq); }

constexpr index_tables_t make_index_tables()
{
    index_tables_t t{};

    for (int n = 0; n < SQUARE_NB; ++n) {
        t.binomial[0][n] = 1;
        for (int k = 1; k < TbMaxMen; ++k)
            t.binomial[k][n] = n == 0 ? 0 : t.binomial[k - 1][n - 1] + t.binomial[k][n - 1];
    }

    constexpr square_t TriangleSquares[10] = {SQ_B1, SQ_C1, SQ_D1, SQ_C2, SQ_D2,
                                              SQ_D3, SQ_A1, SQ_B2, SQ_C3, SQ_D4};
    for (square_t sq = 0; sq < SQUARE_NB; ++sq) t.triangle[sq] = -1;
    for (int i = 0; i < 10; ++i) t.triangle[TriangleSquares[i]] = int8_t(i);

    int code = 0;
    for (square_t sq = 0; sq < SQUARE_NB; ++sq) t.below[sq] = int8_t(diagonal_side(sq) < 0 ? code++ : -1);

    // Both kings on the diagonal come last; with the first king on it the
    // second stays on or below it.
    code = 0;
    for (int i = 0; i < 10; ++i)
        for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
            const square_t first = TriangleSquares[i];
            const bool first_on_diagonal = diagonal_side(first) == 0;
            t.king_pair[i][sq] = -1;
            if (distance(first, sq) <= 1 || (first_on_diagonal && diagonal_side(sq) > 0)) continue;
            if (!(first_on_diagonal && diagonal_side(sq) == 0)) t.king_pair[i][sq] = int16_t(code++);
        }
    for (int i = 6; i < 10; ++i)
        for (square_t sq = 0; sq < SQUARE_NB; ++sq)
            if (diagonal_side(sq) == 0 && distance(TriangleSquares[i], sq) > 1)
                t.king_pair[i][sq] = int16_t(code++);

    for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
        const int rank = rank_of(sq), file = file_of(sq);
        const int edge = file < 4 ? file : 7 - file;
        t.pawn_order[sq] =
            int8_t(rank == RANK_1 || rank == RANK_8 ? -1 : 47 - 2 * (6 * edge + rank - 1) - (file > 3));
    }

    for (int k = 1; k < TbMaxMen; ++k)
        for (int file = 0; file < 4; ++file) {
            uint64_t sum = 0;
            for (int rank = RANK_2; rank <= RANK_7; ++rank) {
                const square_t sq = create_sq(file, rank);
                t.lead_base[k][sq] = sum;
                sum += t.binomial[k - 1][t.pawn_order[sq]];
            }
            t.lead_count[k][file] = sum;
        }
    return t;
}

constexpr index_tables_t Index = make_index_tables();

static_assert(Index.king_pair[9][SQ_H8] == 461, "462 king placements");
static_assert(Index.lead_count[1][0] == 6 && Index.pawn_order[SQ_A2] == 47 && Index.pawn_order[SQ_E7] == 0);

constexpr uint64_t KingPairCount = 462;
constexpr uint64_t UniqueTripleCount = 31332;

// ---------------------------------------------------------------- little- and big-endian reads
inline uint16_t read_le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t read_le32(const uint8_t *p)
{
    uint32_t v;
    memcpy(&v, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}
inline uint32_t read_be32(const uint8_t *p)
{
    uint32_t v;
    memcpy(&v, p, 4);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}
inline uint64_t read_be64(const uint8_t *p)
{
    uint64_t v;
    memcpy(&v, p, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// ---------------------------------------------------------------- header reader
// Reads a mapped file front to back; any read past its end makes ok false and reads zeros.
struct reader_t {
    const uint8_t *begin;
    uint64_t size;
    uint64_t at;
    bool ok;

    bool have(uint64_t bytes) const { return ok && bytes <= size - at; }
    uint8_t u8()
    {
        if (!have(1)) return ok = false, 0;
        return begin[at++];
    }
    uint16_t u16()
    {
        if (!have(2)) return ok = false, 0;
        at += 2;
        return read_le16(begin + at - 2);
    }
    uint32_t u32()
    {
        if (!have(4)) return ok = false, 0;
        at += 4;
        return read_le32(begin + at - 4);
    }
    const uint8_t *skip(uint64_t bytes)
    {
        if (!have(bytes)) return ok = false, nullptr;
        at += bytes;
        return begin + at - bytes;
    }
    void align(uint64_t to)
    {
        const uint64_t padding = (to - at % to) % to;
        if (!have(padding))
            ok = false;
        else
            at += padding;
    }
};

// Takes bytes from the file's arena at the given alignment.
struct arena_t {
    uint8_t *begin;
    size_t size;
    size_t used;

    void *take(size_t bytes, size_t alignment)
    {
        const size_t start = (used + alignment - 1) / alignment * alignment;
        if (start > size || bytes > size - start) return nullptr;
        used = start + bytes;
        return begin + start;
    }
};

// ---------------------------------------------------------------- groups and weights
// Checks one value table's piece list against the material and sets its
// groups and their weights; the lead group is the pawns of the lead colour
// (pawn tables), the two kings, or three pieces alone of their kind.
bool set_groups(const tb_entry_t *entry, tb_pairs_t *pairs, int order, int pawn_order, int file)
{
    const int men = entry->men;
    uint8_t seen[PIECE_NB] = {};

    for (int i = 0; i < men; ++i) {
        const uint8_t code = pairs->pieces[i];
        if (code >= PIECE_NB || piece_type(code) == 0 || piece_type(code) > KING) return false;
        if (++seen[code] > entry->counts[code]) return false;
    }

    const uint8_t lead = pairs->pieces[0];
    const bool both_pawns = entry->has_pawns && entry->counts[WHITE_PAWN] && entry->counts[BLACK_PAWN];
    int lead_len, next;
    if (entry->has_pawns) {
        lead_len = piece_type(lead) == PAWN ? entry->counts[lead] : 0;
        if (lead_len == 0) return false;
    } else
        lead_len = entry->unique_lead ? 3 : 2;
    for (int i = 0; i < lead_len; ++i) {
        const uint8_t code = pairs->pieces[i];
        if (entry->has_pawns     ? code != lead
            : entry->unique_lead ? entry->counts[code] != 1
                                 : piece_type(code) != KING)
            return false;
        for (int j = 0; j < i; ++j)
            if (!entry->has_pawns && pairs->pieces[j] == code) return false;
    }

    int groups = 0;
    pairs->group_len[groups++] = uint8_t(lead_len);
    next = lead_len;
    if (both_pawns) {
        const uint8_t other = lead ^ 8;
        const int len = entry->counts[other];
        for (int i = next; i < next + len; ++i)
            if (pairs->pieces[i] != other) return false;
        pairs->group_len[groups++] = uint8_t(len);
        next += len;
    }
    // The other pieces go by kind, each kind in one group of all its men.
    while (next < men) {
        const uint8_t code = pairs->pieces[next];
        int len = 0;
        while (next + len < men && pairs->pieces[next + len] == code) ++len;
        if (len != entry->counts[code]) return false;
        pairs->group_len[groups++] = uint8_t(len);
        next += len;
    }
    pairs->group_len[groups] = 0;

    if (order >= groups || (both_pawns && (pawn_order >= groups || pawn_order == order))) return false;

    // The digits follow the order the file gives; free squares shrink in piece-list order.
    uint64_t weight = 1;
    int group = both_pawns ? 2 : 1;
    int free_squares = 64 - lead_len - (both_pawns ? pairs->group_len[1] : 0);
    for (int position = 0; position < groups; ++position) {
        uint64_t radix;
        if (position == order) {
            pairs->factor[0] = weight;
            radix = entry->has_pawns     ? Index.lead_count[lead_len][file]
                    : entry->unique_lead ? UniqueTripleCount
                                         : KingPairCount;
        } else if (both_pawns && position == pawn_order) {
            pairs->factor[1] = weight;
            radix = Index.binomial[pairs->group_len[1]][48 - lead_len];
        } else {
            pairs->factor[group] = weight;
            radix = Index.binomial[pairs->group_len[group]][free_squares];
            free_squares -= pairs->group_len[group++];
        }
        if (radix == 0 || __builtin_mul_overflow(weight, radix, &weight) || weight > (uint64_t(1) << 62))
            return false;
    }
    pairs->positions = weight;
    return true;
}

// ---------------------------------------------------------------- compressed tables
// Symbol lengths by a depth-first walk that refuses cycles, children out of
// range and symbols of more than 256 values.
bool set_symbol_lengths(tb_pairs_t *pairs, uint8_t *symlen)
{
    constexpr uint32_t Leaf = 0xFFF;
    uint8_t state[4096] = {}; // 0 new, 1 on the walk, 2 done
    uint16_t stack[4096];
    const uint8_t *tree = pairs->tree;

    for (uint32_t start = 0; start < pairs->symbols; ++start) {
        if (state[start]) continue;
        int depth = 0;
        stack[depth++] = uint16_t(start);
        state[start] = 1;
        while (depth > 0) {
            const uint32_t sym = stack[depth - 1];
            const uint8_t *w = tree + 3 * sym;
            const uint32_t left = uint32_t(w[1] & 0xF) << 8 | w[0];
            const uint32_t right = uint32_t(w[2]) << 4 | w[1] >> 4;
            if (right == Leaf) {
                symlen[sym] = 0;
            } else {
                if (left >= pairs->symbols || right >= pairs->symbols) return false;
                if (state[left] == 1 || state[right] == 1) return false;
                if (state[left] == 0 || state[right] == 0) {
                    const uint32_t child = state[left] == 0 ? left : right;
                    state[child] = 1;
                    stack[depth++] = uint16_t(child);
                    continue;
                }
                const int length = symlen[left] + symlen[right] + 1;
                if (length > 255) return false;
                symlen[sym] = uint8_t(length);
            }
            state[sym] = 2;
            --depth;
        }
    }
    return true;
}

bool set_pairs(reader_t *r, arena_t *arena, tb_kind_t kind, tb_pairs_t *pairs)
{
    pairs->flags = r->u8();
    if (pairs->flags & 0x80) {
        pairs->single_value = r->u8();
        pairs->sparse_count = pairs->length_count = pairs->blocks = 0;
        return r->ok && (kind == TB_DTZ || pairs->single_value <= 4);
    }
    pairs->block_shift = r->u8();
    pairs->span_shift = r->u8();
    const uint8_t padding = r->u8();
    pairs->blocks = r->u32();
    pairs->max_len = r->u8();
    pairs->min_len = r->u8();
    if (!r->ok) return false;
    // Blocks must hold the first 64 bits read; codes fit in 32 bits.
    if (pairs->block_shift < 3 || pairs->block_shift > 24 || pairs->span_shift < 1 ||
        pairs->span_shift > 40 || pairs->min_len < 1 || pairs->max_len > 32 ||
        pairs->min_len > pairs->max_len || pairs->blocks == 0)
        return false;
    const int lengths = pairs->max_len - pairs->min_len + 1;
    pairs->lowest = r->skip(2 * uint64_t(lengths));
    pairs->symbols = r->u16();
    if (!r->ok || pairs->symbols == 0 || pairs->symbols > 4096) return false;
    pairs->tree = r->skip(3 * uint64_t(pairs->symbols));
    if (!r->ok) return false;

    uint64_t *base = static_cast<uint64_t *>(arena->take(lengths * sizeof(uint64_t), alignof(uint64_t)));
    uint8_t *symlen = static_cast<uint8_t *>(arena->take(pairs->symbols, 1));
    if (base == nullptr || symlen == nullptr) return false;
    // Canonical codes: the longer the code, the lower its value. base[i] is
    // the lowest code of length min_len + i, left-aligned in 64 bits.
    base[lengths - 1] = 0;
    for (int i = lengths - 2; i >= 0; --i)
        base[i] =
            (base[i + 1] + read_le16(pairs->lowest + 2 * i) - read_le16(pairs->lowest + 2 * (i + 1))) / 2;
    for (int i = 0; i < lengths; ++i) base[i] <<= 64 - (pairs->min_len + i);
    pairs->base = base;
    pairs->symlen = symlen;
    pairs->length_count = pairs->blocks + padding;
    pairs->sparse_count = (pairs->positions + (uint64_t(1) << pairs->span_shift) - 1) >> pairs->span_shift;
    return set_symbol_lengths(pairs, symlen);
}

// ---------------------------------------------------------------- decompression
// The value at index: the sparse entry near it names a block and an offset,
// which the block lengths correct; the block's codes are read until the
// symbol holding the offset, whose pair halves are followed down to a value.
bool decompress(const tb_pairs_t &pairs, const uint8_t *file_end, uint64_t index, int *value)
{
    if (pairs.flags & 0x80) {
        *value = pairs.single_value;
        return true;
    }
    if (index >= pairs.positions) return false;

    const uint8_t *entry = pairs.sparse + 6 * (index >> pairs.span_shift);
    uint32_t block = read_le32(entry);
    const uint64_t span = uint64_t(1) << pairs.span_shift;
    int64_t offset = int64_t(read_le16(entry + 4)) + int64_t(index & (span - 1)) - int64_t(span / 2);

    while (offset < 0) {
        if (block == 0 || block > pairs.length_count) return false;
        offset += read_le16(pairs.lengths + 2 * uint64_t(--block)) + 1;
    }
    for (;;) {
        if (block >= pairs.length_count) return false;
        const int64_t length = read_le16(pairs.lengths + 2 * uint64_t(block));
        if (offset <= length) break;
        offset -= length + 1;
        ++block;
    }
    if (block >= pairs.blocks) return false;

    const uint8_t *at = pairs.data + (uint64_t(block) << pairs.block_shift);
    uint64_t code = read_be64(at);
    at += 8;
    int bits = 64;
    uint32_t sym;
    for (;;) {
        int len = 0;
        while (code < pairs.base[len]) ++len;
        sym = read_le16(pairs.lowest + 2 * len) +
              uint32_t((code - pairs.base[len]) >> (64 - len - pairs.min_len));
        if (sym >= pairs.symbols) return false;
        if (offset <= pairs.symlen[sym]) break;
        offset -= pairs.symlen[sym] + 1;
        const int used = len + pairs.min_len;
        code <<= used;
        bits -= used;
        if (bits <= 32) {
            // Past the end of the file a broken stream reads zeros, which
            // end it soon: every symbol takes at least one value off offset.
            uint32_t next = 0;
            if (file_end - at >= 4) {
                next = read_be32(at);
                at += 4;
            }
            code |= uint64_t(next) << (32 - bits);
            bits += 32;
        }
    }

    // Each pair symbol's values are its left half's, then its right half's.
    while (pairs.symlen[sym] != 0) {
        const uint8_t *w = pairs.tree + 3 * sym;
        const uint32_t left = uint32_t(w[1] & 0xF) << 8 | w[0];
        if (offset <= pairs.symlen[left])
            sym = left;
        else {
            offset -= pairs.symlen[left] + 1;
            sym = uint32_t(w[2]) << 4 | w[1] >> 4;
        }
    }
    const uint8_t *w = pairs.tree + 3 * sym;
    *value = int(uint32_t(w[1] & 0xF) << 8 | w[0]);
    return true;
}

// ---------------------------------------------------------------- position index
// squares[] follows pairs.pieces; the lead group is in front.
uint64_t encode_pieces(const tb_entry_t &entry, const tb_pairs_t &pairs, int *sq)
{
    const int men = entry.men;
    // Mirror the first piece into the a1-d1-d4 triangle, then the lead group below the diagonal.
    if (file_of(sq[0]) > 3)
        for (int i = 0; i < men; ++i) sq[i] ^= 7;
    if (rank_of(sq[0]) > 3)
        for (int i = 0; i < men; ++i) sq[i] ^= 56;
    const int lead_len = pairs.group_len[0];
    for (int i = 0; i < lead_len; ++i) {
        const int side = diagonal_side(sq[i]);
        if (side == 0) continue;
        if (side > 0)
            for (int j = i; j < men; ++j) sq[j] = ((sq[j] >> 3) | (sq[j] << 3)) & 63;
        break;
    }

    uint64_t index;
    if (!entry.unique_lead)
        index = uint64_t(Index.king_pair[Index.triangle[sq[0]]][sq[1]]);
    else {
        const int skip1 = sq[1] > sq[0];
        const int skip2 = (sq[2] > sq[0]) + (sq[2] > sq[1]);
        if (diagonal_side(sq[0]))
            index = (uint64_t(Index.triangle[sq[0]]) * 63 + (sq[1] - skip1)) * 62 + (sq[2] - skip2);
        else if (diagonal_side(sq[1]))
            index = 6 * 63 * 62 + (uint64_t(rank_of(sq[0])) * 28 + Index.below[sq[1]]) * 62 + (sq[2] - skip2);
        else if (diagonal_side(sq[2]))
            index = 6 * 63 * 62 + 4 * 28 * 62 + uint64_t(rank_of(sq[0])) * 7 * 28 +
                    uint64_t(rank_of(sq[1]) - skip1) * 28 + Index.below[sq[2]];
        else
            index = 6 * 63 * 62 + 4 * 28 * 62 + 4 * 7 * 28 + uint64_t(rank_of(sq[0])) * 7 * 6 +
                    uint64_t(rank_of(sq[1]) - skip1) * 6 + (rank_of(sq[2]) - skip2);
    }
    return index * pairs.factor[0];
}

// The lead pawn is sq[0], already on files a-d.
uint64_t encode_lead_pawns(const tb_pairs_t &pairs, int *sq)
{
    const int count = pairs.group_len[0];
    std::sort(sq + 1, sq + count, [](int a, int b) { return Index.pawn_order[a] < Index.pawn_order[b]; });
    uint64_t index = Index.lead_base[count][sq[0]];
    for (int i = 1; i < count; ++i) index += Index.binomial[i][Index.pawn_order[sq[i]]];
    return index * pairs.factor[0];
}

// Each later group: its squares ascending, as a combination of the squares
// the earlier groups leave free (pawns of the second colour: of ranks 2-7).
uint64_t encode_groups(const tb_entry_t &entry, const tb_pairs_t &pairs, int *sq, uint64_t index)
{
    const bool both_pawns = entry.has_pawns && entry.counts[WHITE_PAWN] && entry.counts[BLACK_PAWN];
    int start = pairs.group_len[0];
    for (int group = 1; pairs.group_len[group]; ++group) {
        const int len = pairs.group_len[group];
        std::sort(sq + start, sq + start + len);
        const int rank_offset = both_pawns && group == 1 ? 8 : 0;
        uint64_t digit = 0;
        for (int i = 0; i < len; ++i) {
            int skips = 0;
            for (int j = 0; j < start; ++j) skips += sq[start + i] > sq[j];
            digit += Index.binomial[i + 1][sq[start + i] - skips - rank_offset];
        }
        index += digit * pairs.factor[group];
        start += len;
    }
    return index;
}

// Squares of the pieces of one group code, colours and ranks flipped when the
// board's colours are the table's the other way round.
inline int gather(const board_t *board, uint8_t code, int flip, int *sq, int at, int limit)
{
    bitboard_t b = piece_bb(board, color_t(piece_color(code) ^ flip), piece_type(code));
    while (b && at < limit) sq[at++] = bb_pop_first_sq(&b) ^ (flip ? 56 : 0);
    return at;
}

} // namespace

// ---------------------------------------------------------------- checking a mapped file
size_t tb_arena_bytes(const tb_entry_t *entry, tb_kind_t kind, uint8_t header_flags, uint64_t size)
{
    const int files = entry->has_pawns ? 4 : 1;
    const int sides = kind == TB_WDL && (header_flags & 1) ? 2 : 1;
    const uint64_t pairs = uint64_t(files * sides);
    // Symbols take 3 bytes of the file each, and one byte of the arena.
    const uint64_t symbols = std::min<uint64_t>(size / 3, pairs * 4096);
    return size_t(pairs * (32 * sizeof(uint64_t) + 8) + symbols);
}

bool tb_file_check(tb_entry_t *entry, tb_kind_t kind)
{
    tb_file_t *file = &entry->file[kind];
    reader_t r{file->map.data, file->map.size, 0, true};
    arena_t arena{file->arena, file->arena_size, 0};
    auto fail = [&](tb_error_t error) {
        file->error = error;
        return false;
    };

    if (file->map.size != file->size) return fail(TB_CHANGED);
    if (r.u32() != TbMagic[kind]) return fail(TB_BAD_MAGIC);
    const uint8_t header = r.u8();
    const bool split = kind == TB_WDL && (header & 1);
    if ((header >> 4) != entry->men || bool(header & 2) != entry->has_pawns ||
        (kind == TB_WDL && split == entry->symmetric))
        return fail(TB_BAD_HEADER);

    const int files = entry->has_pawns ? 4 : 1;
    const int sides = split ? 2 : 1;
    const bool both_pawns = entry->has_pawns && entry->counts[WHITE_PAWN] && entry->counts[BLACK_PAWN];
    file->pairs_count = uint8_t(files * sides);

    for (int t = 0; t < files; ++t) {
        const uint8_t order = r.u8();
        const uint8_t pawn_order = both_pawns ? r.u8() : 0xFF;
        const uint8_t *codes = r.skip(entry->men);
        if (!r.ok) return fail(TB_TRUNCATED);
        for (int side = 0; side < sides; ++side) {
            tb_pairs_t *pairs = &file->pairs[t * sides + side];
            *pairs = tb_pairs_t{};
            const int shift = side ? 4 : 0;
            for (int i = 0; i < entry->men; ++i) pairs->pieces[i] = uint8_t((codes[i] >> shift) & 0xF);
            // Every table of a pawn file leads with the same colour's pawns.
            if ((entry->has_pawns && pairs->pieces[0] != file->pairs[0].pieces[0]) ||
                !set_groups(entry, pairs, (order >> shift) & 0xF, (pawn_order >> shift) & 0xF, t))
                return fail(TB_BAD_HEADER);
        }
    }
    r.align(2);

    for (int i = 0; i < file->pairs_count; ++i) {
        if (!set_pairs(&r, &arena, kind, &file->pairs[i])) return fail(r.ok ? TB_BAD_HEADER : TB_TRUNCATED);
        r.align(2);
    }

    if (kind == TB_DTZ) {
        for (int t = 0; t < files; ++t) {
            tb_pairs_t *pairs = &file->pairs[t];
            if (!(pairs->flags & 2)) continue;
            const bool wide = pairs->flags & 16;
            if (wide) r.align(2);
            for (int i = 0; i < 4; ++i) {
                const uint16_t length = wide ? r.u16() : r.u8();
                pairs->map_at[i] = uint32_t(r.at);
                pairs->map_len[i] = length;
                r.skip(uint64_t(length) * (wide ? 2 : 1));
            }
        }
        r.align(2);
        if (r.at > UINT32_MAX) return fail(TB_BAD_HEADER);
    }

    for (int i = 0; i < file->pairs_count; ++i)
        file->pairs[i].sparse = r.skip(6 * file->pairs[i].sparse_count);
    for (int i = 0; i < file->pairs_count; ++i)
        file->pairs[i].lengths = r.skip(2 * uint64_t(file->pairs[i].length_count));
    for (int i = 0; i < file->pairs_count; ++i) {
        r.align(64);
        file->pairs[i].data = r.skip(uint64_t(file->pairs[i].blocks) << file->pairs[i].block_shift);
    }
    return r.ok ? true : fail(TB_TRUNCATED);
}

// ---------------------------------------------------------------- reading a value
tb_read_t tb_read(const tb_entry_t *entry, tb_kind_t kind, const board_t *board, int wdl, int *value)
{
    const tb_file_t &file = entry->file[kind];
    const color_t stm = board->side_to_move;
    const int men = entry->men;
    const int sides = file.pairs_count / (entry->has_pawns ? 4 : 1);
    // A symmetric table is read with its White to move, or Black where the
    // DTZ file holds that side: the board's colours then follow.
    int flip = entry->symmetric ? stm == BLACK : board->stack->material_key != entry->key[0];
    int table_stm = stm ^ flip;
    const int attempts = entry->symmetric && kind == TB_DTZ ? 2 : 1;

    for (int attempt = 0; attempt < attempts; ++attempt, flip ^= 1, table_stm ^= 1) {
        int sq[TbMaxMen];
        int t = 0, count = 0;
        const tb_pairs_t *pairs;

        if (entry->has_pawns) {
            const uint8_t lead = file.pairs[0].pieces[0];
            count = gather(board, lead, flip, sq, 0, men);
            int best = 0;
            for (int i = 1; i < count; ++i)
                if (Index.pawn_order[sq[i]] > Index.pawn_order[sq[best]]) best = i;
            std::swap(sq[0], sq[best]);
            t = file_of(sq[0]) < 4 ? file_of(sq[0]) : 7 - file_of(sq[0]);
        }
        pairs = kind == TB_WDL ? &file.pairs[t * sides + (sides == 2 ? table_stm : 0)] : &file.pairs[t];
        if (kind == TB_DTZ && (pairs->flags & 1) != table_stm) {
            if (attempt + 1 < attempts) continue;
            return TB_READ_OTHER_SIDE;
        }

        while (count < men) {
            const int before = count;
            count = gather(board, pairs->pieces[count], flip, sq, count, men);
            if (count == before) return TB_READ_FAIL;
        }

        uint64_t index;
        if (entry->has_pawns) {
            if (file_of(sq[0]) > 3)
                for (int i = 0; i < men; ++i) sq[i] ^= 7;
            index = encode_lead_pawns(*pairs, sq);
        } else
            index = encode_pieces(*entry, *pairs, sq);
        index = encode_groups(*entry, *pairs, sq, index);

        int v;
        if (!decompress(*pairs, file.map.data + file.map.size, index, &v)) return TB_READ_FAIL;

        if (kind == TB_WDL) {
            if (v > 4) return TB_READ_FAIL;
            *value = v - 2;
            return TB_READ_OK;
        }

        if (pairs->flags & 2) {
            const int list = wdl == 2 ? 0 : wdl == -2 ? 1 : wdl == 1 ? 2 : 3;
            if (v >= pairs->map_len[list]) return TB_READ_FAIL;
            const uint8_t *map = file.map.data + pairs->map_at[list];
            v = pairs->flags & 16 ? read_le16(map + 2 * v) : map[v];
        }
        // Distances stored in moves become plies; wins and losses may be stored in plies.
        if (!((wdl == 2 && (pairs->flags & 4)) || (wdl == -2 && (pairs->flags & 8)))) v *= 2;
        *value = v + 1;
        return TB_READ_OK;
    }
    return TB_READ_FAIL;
}
