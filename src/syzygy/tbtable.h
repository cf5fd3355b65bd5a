// SPDX-License-Identifier: GPL-3.0-or-later
// The table files: one material signature's WDL (.rtbw) and DTZ (.rtbz) file,
// the check of a mapped file against everything its index and decompression
// will read, and the stored value of one position read from it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/board.h"
#include "core/platform.h"
#include "syzygy/tbprobe.h"

// Value tables of one file: WDL files hold one per side to move and lead-pawn
// file, DTZ files one per lead-pawn file.
inline constexpr int TbMaxPairs = 8;

enum tb_kind_t : uint8_t { TB_WDL = 0, TB_DTZ = 1 };

inline constexpr uint32_t TbMagic[2] = {0x5D23E871u, 0xA50C66D7u};

// A file's state: UNMAPPED until its first probe, then READY or BROKEN for good.
enum tb_state_t : uint8_t { TB_ABSENT, TB_UNMAPPED, TB_READY, TB_BROKEN };

// Why a file was refused, at path time or on its first probe.
enum tb_error_t : uint8_t {
    TB_OK,
    TB_NO_OPEN,
    TB_EMPTY,
    TB_BAD_SIZE,
    TB_BAD_MAGIC,
    TB_BAD_HEADER,
    TB_TRUNCATED,
    TB_CHANGED,
    TB_NO_MEMORY,
};

// One compressed value table. Pointers point into the mapping, whose bounds
// they were checked against; base and symlen into the file's arena.
struct tb_pairs_t {
    // The index: pieces in table colours in index order, the lengths of their
    // groups (zero-terminated) and the weight of each group's digit.
    uint8_t pieces[TbMaxMen];
    uint8_t group_len[TbMaxMen + 1];
    uint64_t factor[TbMaxMen];
    uint64_t positions;

    // DTZ flags in bits 0-4 (side to move, mapped, win in plies, loss in plies,
    // 16-bit map), 0x80 for a table of one value.
    uint8_t flags;
    uint8_t single_value;
    uint8_t min_len, max_len;
    uint8_t block_shift, span_shift;
    uint32_t blocks;       // blocks of compressed data
    uint32_t length_count; // entries of the block-length table (blocks and padding)
    uint32_t symbols;
    uint64_t sparse_count;
    const uint8_t *sparse;  // 6 bytes an entry: block, offset in it
    const uint8_t *lengths; // values in each block less one, 16 bits each
    const uint8_t *data;
    const uint8_t *lowest; // lowest symbol of each code length, 16 bits each
    const uint8_t *tree;   // 3 bytes a symbol: left and right 12-bit halves
    const uint64_t *base;  // lowest code of each length, left-aligned in 64 bits
    const uint8_t *symlen; // values a symbol stands for, less one

    // DTZ value maps: offsets from the file start and lengths, for win, loss,
    // cursed win and blessed loss.
    uint32_t map_at[4];
    uint16_t map_len[4];
};

struct tb_file_t {
    std::atomic<uint8_t> state{TB_ABSENT};
    uint8_t error = TB_OK;
    bool error_reported = false;
    uint8_t pairs_count = 0;
    uint64_t size = 0;
    std::string path;
    mapped_file_t map{};
    // Set aside when the path is set: what the checked file needs beside its mapping.
    uint8_t *arena = nullptr;
    size_t arena_size = 0;
    tb_pairs_t pairs[TbMaxPairs];
};

// One material signature, as named by its files: the first side is the table's White.
struct tb_material_t {
    char name[TbMaxMen + 2];
    uint8_t men;
    bool has_pawns;
    bool symmetric;
    bool unique_lead;         // some piece other than a king is alone of its kind
    uint8_t counts[PIECE_NB]; // men of each piece code in table colours
    // Material key with the table's White as White, and as Black.
    hashkey_t key[2];
};

struct tb_entry_t : tb_material_t {
    tb_file_t file[2];
};

// Arena bytes a file of this size with this header byte may need.
size_t tb_arena_bytes(const tb_entry_t *entry, tb_kind_t kind, uint8_t header_flags, uint64_t size);

// Checks the mapped file of entry against everything later reads rely on and
// fills its tables; false with the file's error set when it cannot be right.
// Allocates nothing: what it keeps goes into the file's arena.
bool tb_file_check(tb_entry_t *entry, tb_kind_t kind);

enum tb_read_t { TB_READ_FAIL, TB_READ_OK, TB_READ_OTHER_SIDE };

// The stored value of the position in a ready file: WDL -2..2, or the DTZ in
// plies plus one for the given WDL. OTHER_SIDE when the DTZ file holds the
// other side to move. Never reads outside the mapping.
tb_read_t tb_read(const tb_entry_t *entry, tb_kind_t kind, const board_t *board, int wdl, int *value);
