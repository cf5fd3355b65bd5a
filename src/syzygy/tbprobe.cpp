// SPDX-License-Identifier: GPL-3.0-or-later
// The table set and its probes: folders scanned for files named by a material
// signature, files mapped on first probe under one lock, captures resolved by
// a small search because the files may hold any value where a capture is best,
// DTZ read for the side the file holds or by one ply more, and root ranking.
#include "syzygy/tbprobe.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "core/movegen.h"
#include "core/zobrist.h"
#include "syzygy/tbtable.h"

namespace {

// ---------------------------------------------------------------- the table set
std::unique_ptr<tb_entry_t[]> Entries;
int EntryCount = 0;
std::vector<int32_t> Slots; // open addressing by material key, -1 for empty
uint64_t SlotMask = 0;
uint8_t *Arena = nullptr;
int Largest = 0;
std::mutex MapLock;
// Files found broken on their first probe and not yet reported.
std::atomic<int> UnreportedErrors{0};

const char *const Suffix[2] = {".rtbw", ".rtbz"};

tb_entry_t *find_entry(hashkey_t key)
{
    if (Slots.empty()) return nullptr;
    for (uint64_t i = key & SlotMask;; i = (i + 1) & SlotMask) {
        const int32_t at = Slots[i];
        if (at < 0) return nullptr;
        tb_entry_t *entry = &Entries[at];
        if (entry->key[0] == key || entry->key[1] == key) return entry;
    }
}

void insert_entry(hashkey_t key, int32_t at)
{
    uint64_t i = key & SlotMask;
    while (Slots[i] >= 0) {
        if (Entries[Slots[i]].key[0] == key || Entries[Slots[i]].key[1] == key) return;
        i = (i + 1) & SlotMask;
    }
    Slots[i] = at;
}

void release_tables(void)
{
    for (int i = 0; i < EntryCount; ++i)
        for (tb_file_t &file : Entries[i].file) platform_unmap_file(&file.map);
    Entries.reset();
    EntryCount = 0;
    Slots.clear();
    SlotMask = 0;
    platform_zeroed_free(Arena);
    Arena = nullptr;
    Largest = 0;
    UnreportedErrors.store(0, std::memory_order_relaxed);
}

// Maps a file on its first probe; later probes see READY or BROKEN without the lock.
bool file_ready(tb_entry_t *entry, tb_kind_t kind)
{
    tb_file_t &file = entry->file[kind];
    const uint8_t state = file.state.load(std::memory_order_acquire);
    if (state == TB_READY) return true;
    if (state != TB_UNMAPPED) return false;

    std::lock_guard<std::mutex> guard(MapLock);
    if (file.state.load(std::memory_order_relaxed) != TB_UNMAPPED)
        return file.state.load(std::memory_order_relaxed) == TB_READY;
    bool ready = platform_map_file(file.path.c_str(), &file.map);
    if (!ready)
        file.error = TB_NO_OPEN;
    else if (!tb_file_check(entry, kind)) {
        platform_unmap_file(&file.map);
        ready = false;
    }
    if (!ready) UnreportedErrors.fetch_add(1, std::memory_order_relaxed);
    file.state.store(ready ? TB_READY : TB_BROKEN, std::memory_order_release);
    return ready;
}

// ---------------------------------------------------------------- signatures and messages
// Piece letters in the order of the file names, strongest first.
constexpr char Letters[] = "KQRBNP";
constexpr piecetype_t LetterTypes[] = {KING, QUEEN, ROOK, BISHOP, KNIGHT, PAWN};

// Fills entry from a name such as KRPvKR when that is how the generator names
// its material: each side a king and its pieces strongest first, the side
// with more men first, or with as many the stronger.
bool parse_signature(const std::string &name, tb_material_t *entry)
{
    const size_t v = name.find('v');
    if (v == std::string::npos || v == 0 || v + 1 >= name.size() || name.size() > TbMaxMen + 1) return false;
    const std::string sides[2] = {name.substr(0, v), name.substr(v + 1)};
    int strengths[2][TbMaxMen] = {};

    *entry = tb_material_t{};
    for (int c = 0; c < 2; ++c) {
        const std::string &side = sides[c];
        if (side.empty() || side[0] != 'K') return false;
        for (size_t i = 0; i < side.size(); ++i) {
            const char *letter = strchr(Letters, side[i]);
            if (letter == nullptr || *letter == '\0' || (i > 0 && *letter == 'K')) return false;
            const int strength = int(letter - Letters);
            if (i > 0 && strength < strengths[c][i - 1]) return false;
            strengths[c][i] = strength;
            entry->counts[create_piece(color_t(c), LetterTypes[strength])]++;
        }
    }
    if (sides[0].size() < sides[1].size()) return false;
    if (sides[0].size() == sides[1].size())
        for (size_t i = 0; i < sides[0].size(); ++i) {
            if (strengths[0][i] < strengths[1][i]) break;
            if (strengths[0][i] > strengths[1][i]) return false;
        }

    memcpy(entry->name, name.c_str(), name.size() + 1);
    entry->men = uint8_t(name.size() - 1);
    entry->symmetric = sides[0] == sides[1];
    entry->has_pawns = entry->counts[WHITE_PAWN] || entry->counts[BLACK_PAWN];
    for (int code = 0; code < PIECE_NB; ++code) {
        if (piece_type(code) != KING && entry->counts[code] == 1) entry->unique_lead = true;
        for (int k = 0; k < entry->counts[code]; ++k) {
            entry->key[0] ^= ZobristPsq[code][k];
            entry->key[1] ^= ZobristPsq[code ^ 8][k];
        }
    }
    return entry->men >= 3;
}

// Long folder names are cut in the middle, so that a message stays a line.
std::string shown(const std::string &path)
{
    constexpr size_t Limit = 160;
    return path.size() <= Limit ? path : path.substr(0, 80) + "..." + path.substr(path.size() - 70);
}

const char *error_text(uint8_t error)
{
    switch (error) {
    case TB_NO_OPEN:
        return "cannot be opened";
    case TB_EMPTY:
        return "is empty";
    case TB_BAD_SIZE:
        return "has a size that no table file has";
    case TB_BAD_MAGIC:
        return "is not a table file of its kind (wrong magic number)";
    case TB_BAD_HEADER:
        return "has a header that does not fit its name";
    case TB_TRUNCATED:
        return "is truncated";
    case TB_CHANGED:
        return "changed size since the path was set";
    case TB_NO_MEMORY:
        return "has no memory left for its tables";
    default:
        return "cannot be used";
    }
}

// The message on a file that is not used, written into text without
// allocating: long names cut as shown() cuts them.
void format_file_message(char *text, size_t size, const std::string &path, uint8_t error)
{
    if (path.size() <= 160)
        snprintf(text, size, "Syzygy file %s %s: not used", path.c_str(), error_text(error));
    else
        snprintf(text, size, "Syzygy file %.80s...%s %s: not used", path.c_str(),
                 path.c_str() + path.size() - 70, error_text(error));
}

std::string file_message(const std::string &path, uint8_t error)
{
    char text[512];
    format_file_message(text, sizeof text, path, error);
    return text;
}

// What the path check can tell without mapping: size, magic number, and the
// header byte (men, pawns, one side or two) against the file's name.
uint8_t inspect_file(const std::string &path, const tb_material_t &entry, tb_kind_t kind, uint64_t size,
                     uint8_t *header)
{
    if (size == 0) return TB_EMPTY;
    if (size % 64 != 16) return TB_BAD_SIZE;
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) return TB_NO_OPEN;
    uint8_t head[5];
    const size_t got = fread(head, 1, sizeof head, file);
    fclose(file);
    if (got != sizeof head) return TB_TRUNCATED;
    if (uint32_t(head[0] | head[1] << 8 | head[2] << 16 | uint32_t(head[3]) << 24) != TbMagic[kind])
        return TB_BAD_MAGIC;
    *header = head[4];
    if ((head[4] >> 4) != entry.men || bool(head[4] & 2) != entry.has_pawns ||
        (kind == TB_WDL && bool(head[4] & 1) == entry.symmetric))
        return TB_BAD_HEADER;
    return TB_OK;
}

// A file name as plain text, or empty when it holds anything but ASCII.
std::string ascii_name(const std::filesystem::path &path)
{
    std::string name;
    const std::filesystem::path filename = path.filename();
    for (const auto c : filename.native()) {
        const long code = long(c);
        if (code < 1 || code > 127) return std::string();
        name += char(code);
    }
    return name;
}

struct found_t {
    std::string path;
    uint64_t size = 0;
    uint8_t header = 0;
    bool present = false;
};

// Every usable table file of one folder that no earlier folder gave.
void scan_folder(const std::string &folder, std::map<std::string, std::array<found_t, 2>> *found,
                 std::vector<std::string> *messages)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec || !fs::exists(status)) {
        messages->push_back("Syzygy folder " + shown(folder) +
                            (ec && ec != std::errc::no_such_file_or_directory
                                 ? " cannot be read (" + ec.message() + ")"
                                 : " does not exist"));
        return;
    }
    if (!fs::is_directory(status)) {
        messages->push_back("Syzygy folder " + shown(folder) + " is not a folder");
        return;
    }
    fs::directory_iterator it(folder, ec);
    if (ec) {
        messages->push_back("Syzygy folder " + shown(folder) + " cannot be read (" + ec.message() + ")");
        return;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = ascii_name(it->path());
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos) continue;
        std::string base = name.substr(0, dot), suffix = name.substr(dot);
        for (char &c : base) c = c == 'v' || c == 'V' ? 'v' : char(toupper(c));
        for (char &c : suffix) c = char(tolower(c));
        const int kind = suffix == Suffix[TB_WDL] ? TB_WDL : suffix == Suffix[TB_DTZ] ? TB_DTZ : -1;
        tb_material_t entry;
        if (kind < 0 || !parse_signature(base, &entry)) continue;
        found_t &slot = (*found)[base][kind];
        if (slot.present) continue;

        const std::string path = (fs::path(folder) / name).string();
        std::error_code size_ec;
        const uint64_t size = fs::file_size(it->path(), size_ec);
        uint8_t header = 0;
        const uint8_t error =
            size_ec ? uint8_t(TB_NO_OPEN) : inspect_file(path, entry, tb_kind_t(kind), size, &header);
        if (error != TB_OK) {
            messages->push_back(file_message(path, error));
            continue;
        }
        slot = found_t{path, size, header, true};
    }
    if (ec)
        messages->push_back("Syzygy folder " + shown(folder) + " could not be read to the end (" +
                            ec.message() + ")");
}

// ---------------------------------------------------------------- moves on the board
inline void play(board_t *board, move_t move, boardstack_t *next)
{
    do_move_gc(board, move, next, move_gives_check(board, move));
}

inline bool is_zeroing(const board_t *board, move_t move)
{
    return move_is_capture(board, move) || piece_type(board->mailbox[from_sq(move)]) == PAWN;
}

inline bool is_mate(const board_t *board) { return board->stack->checkers && count_legal_moves(board) == 0; }

inline int sign_of(int v) { return (v > 0) - (v < 0); }

// The DTZ of a position whose best move is a capture or pawn move of result wdl.
inline int dtz_before_zeroing(int wdl)
{
    return wdl == TB_WIN            ? 1
           : wdl == TB_CURSED_WIN   ? 101
           : wdl == TB_BLESSED_LOSS ? -101
           : wdl == TB_LOSS         ? -1
                                    : 0;
}

bool stored_wdl(board_t *board, int *value)
{
    if (popcount(occupancy_bb(board)) == 2) return *value = TB_DRAW, true;
    tb_entry_t *entry = find_entry(board->stack->material_key);
    return entry && file_ready(entry, TB_WDL) && tb_read(entry, TB_WDL, board, 0, value) == TB_READ_OK;
}

// The WDL value within alpha..beta. Where a capture is best the file may
// hold anything below its value, so captures are searched; without en
// passant the file's value for the rest then stands. With en passant the file
// holds the position without it, which is stalemate when only en passant
// captures are legal: then the captures alone decide.
int wdl_search(board_t *board, int alpha, int beta, bool *ok)
{
    extmove_t list[MAX_MOVES];
    extmove_t *end = generate_legal_captures(list, board);

    for (extmove_t *m = list; m < end; ++m) {
        boardstack_t next;
        play(board, m->move, &next);
        const int v = -wdl_search(board, -beta, -alpha, ok);
        undo_move(board, m->move);
        if (!*ok) return 0;
        if (v > alpha) {
            if (v >= beta) return v;
            alpha = v;
        }
    }
    if (end > list && board->stack->ep_square != SQ_NONE && count_legal_moves(board) == int(end - list))
        return alpha;

    int v;
    if (!stored_wdl(board, &v)) return *ok = false, 0;
    return std::max(alpha, v);
}

// The WDL value with pawn moves searched as well, for the DTZ probe:
// zeroing tells when the best result comes from a capture or pawn move (or
// nothing else is legal), where the DTZ file holds no usable value.
int wdl_for_dtz(board_t *board, bool *zeroing, bool *ok)
{
    extmove_t list[MAX_MOVES];
    extmove_t *end = generate_all(list, board);
    int best = -3, zeroing_moves = 0;

    *zeroing = false;
    for (extmove_t *m = list; m < end; ++m) {
        if (!is_zeroing(board, m->move)) continue;
        ++zeroing_moves;
        boardstack_t next;
        play(board, m->move, &next);
        const int v = -wdl_search(board, TB_LOSS, -best, ok);
        undo_move(board, m->move);
        if (!*ok) return 0;
        if (v > best) {
            best = v;
            if (v == TB_WIN) return *zeroing = true, v;
        }
    }
    if (zeroing_moves > 0 && zeroing_moves == int(end - list)) return *zeroing = true, best;

    int v;
    if (!stored_wdl(board, &v)) return *ok = false, 0;
    if (best > v || (best == v && best > TB_DRAW)) return *zeroing = true, best;
    return v;
}

int dtz_search(board_t *board, int depth, bool *ok)
{
    bool zeroing;
    const int wdl = wdl_for_dtz(board, &zeroing, ok);
    if (!*ok || wdl == TB_DRAW) return 0;
    if (zeroing) return dtz_before_zeroing(wdl);

    tb_entry_t *entry = find_entry(board->stack->material_key);
    if (entry == nullptr || !file_ready(entry, TB_DTZ)) return *ok = false, 0;
    int dtz;
    const tb_read_t read = tb_read(entry, TB_DTZ, board, wdl, &dtz);
    if (read == TB_READ_OK)
        return (dtz + (wdl == TB_CURSED_WIN || wdl == TB_BLESSED_LOSS ? 100 : 0)) * sign_of(wdl);
    if (read == TB_READ_FAIL || depth > 2) return *ok = false, 0;

    // The file holds the other side to move: one ply more. Zeroing moves are
    // already accounted for: a winning one was found above, and a loser's
    // capture or pawn move leads to the shortest loss.
    extmove_t list[MAX_MOVES];
    extmove_t *end = generate_all(list, board);
    int best = wdl > 0 ? INT_MAX : dtz_before_zeroing(wdl);
    for (extmove_t *m = list; m < end; ++m) {
        if (is_zeroing(board, m->move)) continue;
        boardstack_t next;
        play(board, m->move, &next);
        const int v = -dtz_search(board, depth + 1, ok);
        const bool mates = v == 1 && is_mate(board);
        undo_move(board, m->move);
        if (!*ok) return 0;
        if (mates)
            best = 1;
        else if (wdl > 0 ? v > 0 && v + 1 < best : v - 1 < best)
            best = wdl > 0 ? v + 1 : v - 1;
    }
    if (best == INT_MAX) return *ok = false, 0;
    return best;
}

bool probe_allowed(const board_t *board)
{
    return Largest > 0 && !board->stack->castlings && popcount(occupancy_bb(board)) <= Largest;
}

// A threefold repetition at the root's child, or the fifty-move rule there.
bool child_is_draw(const board_t *board)
{
    const boardstack_t *st = board->stack;
    if (st->repetition < 0) return true;
    return st->rule50 > 99 && !is_mate(board);
}

// Whether a position repeated since the last capture or pawn move.
bool has_repeated(const board_t *board)
{
    const boardstack_t *st = board->stack;
    for (int end = std::min(st->rule50, st->plies_since_nullmove); st && end >= 4; --end, st = st->prev)
        if (st->repetition) return true;
    return false;
}

// Ranks: certain wins SureRank, wins beyond the fifty-move edge about HalfRank.
constexpr int SureRank = 1 << 18;
constexpr int HalfRank = SureRank / 2;

} // namespace

// ---------------------------------------------------------------- path
std::vector<std::string> tb_split_path(std::string_view path, char separator)
{
    std::vector<std::string> folders;
    if (path == "<empty>") return folders;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(separator, start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) folders.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

tb_load_report_t tb_set_path(std::string_view path)
{
    release_tables();
    tb_load_report_t report{0, 0, 0, {}};
#ifdef __EMSCRIPTEN__
    // The WebAssembly program is built without a file system: a page has no
    // folders to give it.
    if (!tb_split_path(path).empty())
        report.messages.push_back("the WebAssembly program reads no Syzygy tables: it has no files");
    return report;
#endif

    std::map<std::string, std::array<found_t, 2>> found;
    for (const std::string &folder : tb_split_path(path)) scan_folder(folder, &found, &report.messages);

    int count = 0;
    for (auto &[name, files] : found) {
        if (files[TB_WDL].present)
            ++count;
        else if (files[TB_DTZ].present)
            report.messages.push_back("Syzygy file " + shown(files[TB_DTZ].path) +
                                      " has no WDL file of its material: not used");
    }
    if (count == 0) return report;

    Entries.reset(new tb_entry_t[count]);
    size_t arena_bytes = 0;
    for (auto &[name, files] : found) {
        if (!files[TB_WDL].present) continue;
        tb_entry_t &entry = Entries[EntryCount++];
        parse_signature(name, &entry);
        for (int kind = 0; kind < 2; ++kind) {
            const found_t &f = files[kind];
            if (!f.present) continue;
            tb_file_t &file = entry.file[kind];
            file.path = f.path;
            file.size = f.size;
            file.arena_size = tb_arena_bytes(&entry, tb_kind_t(kind), f.header, f.size);
            arena_bytes += (file.arena_size + 63) / 64 * 64;
            file.state.store(TB_UNMAPPED, std::memory_order_relaxed);
        }
    }

    Arena = static_cast<uint8_t *>(platform_zeroed_alloc(64, arena_bytes));
    if (Arena == nullptr) {
        report.messages.push_back("Syzygy tables need " + std::to_string(arena_bytes) +
                                  " bytes that cannot be had: no tables used");
        release_tables();
        return report;
    }
    size_t at = 0;
    for (int i = 0; i < EntryCount; ++i)
        for (tb_file_t &file : Entries[i].file)
            if (file.state.load(std::memory_order_relaxed) == TB_UNMAPPED) {
                file.arena = Arena + at;
                at += (file.arena_size + 63) / 64 * 64;
            }

    uint64_t slots = 16;
    while (slots < uint64_t(EntryCount) * 8) slots *= 2;
    Slots.assign(slots, -1);
    SlotMask = slots - 1;
    for (int i = 0; i < EntryCount; ++i) {
        const tb_entry_t &entry = Entries[i];
        insert_entry(entry.key[0], i);
        insert_entry(entry.key[1], i);
        Largest = std::max(Largest, int(entry.men));
        report.dtz_files += entry.file[TB_DTZ].state.load(std::memory_order_relaxed) != TB_ABSENT;
    }
    report.wdl_files = EntryCount;
    report.largest = Largest;
    return report;
}

int tb_largest(void) { return Largest; }

bool tb_take_error(char *text, size_t size)
{
    if (UnreportedErrors.load(std::memory_order_relaxed) == 0) return false;
    std::lock_guard<std::mutex> guard(MapLock);
    for (int i = 0; i < EntryCount; ++i)
        for (tb_file_t &file : Entries[i].file)
            if (file.state.load(std::memory_order_relaxed) == TB_BROKEN && !file.error_reported) {
                file.error_reported = true;
                UnreportedErrors.fetch_sub(1, std::memory_order_relaxed);
                format_file_message(text, size, file.path, file.error);
                return true;
            }
    return false;
}

std::vector<std::string> tb_take_errors(void)
{
    std::vector<std::string> messages;
    char text[512];
    while (tb_take_error(text, sizeof text)) messages.emplace_back(text);
    return messages;
}

// ---------------------------------------------------------------- probes
int tb_probe_wdl(board_t *board, bool *ok)
{
    *ok = probe_allowed(board);
    if (!*ok) return 0;
    const int v = wdl_search(board, TB_LOSS, TB_WIN, ok);
    return *ok ? v : 0;
}

int tb_probe_dtz(board_t *board, bool *ok)
{
    *ok = probe_allowed(board);
    if (!*ok) return 0;
    const int v = dtz_search(board, 0, ok);
    return *ok ? v : 0;
}

// ---------------------------------------------------------------- root
bool tb_rank_root_dtz(board_t *board, tb_root_move_t *moves, int count, bool rule50)
{
    if (count == 0 || !probe_allowed(board)) return false;
    const int counter = board->stack->rule50;
    const bool repeated = has_repeated(board);
    // Ranks from HalfRank - 100 up are wins: a DTZ of exactly 100 after a
    // zeroing move is still one, if by the edge.
    const int bound = rule50 ? HalfRank - 100 : 1;

    for (int i = 0; i < count; ++i) {
        tb_root_move_t &m = moves[i];
        bool ok = true;
        boardstack_t next;
        play(board, m.move, &next);
        int dtz;
        if (board->stack->rule50 == 0)
            dtz = dtz_before_zeroing(-wdl_search(board, TB_LOSS, TB_WIN, &ok));
        else if (child_is_draw(board))
            dtz = 0;
        else {
            dtz = -dtz_search(board, 0, &ok);
            dtz += sign_of(dtz);
        }
        if (dtz == 2 && is_mate(board)) dtz = 1;
        undo_move(board, m.move);
        if (!ok) return false;

        // Certain wins rank alike; a win beyond the fifty-move edge ranks by
        // its distance to it, a loss by how long it lasts past it.
        const int rank = dtz > 0 ? (dtz + counter <= 99 && !repeated ? SureRank : HalfRank - (dtz + counter))
                         : dtz < 0 ? (-dtz * 2 + counter < 100 ? -SureRank : -HalfRank + (-dtz + counter))
                                   : 0;
        m.rank = rank;
        m.dtz = dtz;
        m.wdl = rank >= bound   ? TB_WIN
                : rank > 0      ? TB_CURSED_WIN
                : rank == 0     ? TB_DRAW
                : rank > -bound ? TB_BLESSED_LOSS
                                : TB_LOSS;
    }
    return true;
}

bool tb_rank_root_wdl(board_t *board, tb_root_move_t *moves, int count, bool rule50)
{
    constexpr int Ranks[5] = {-SureRank, -SureRank + 101, 0, SureRank - 101, SureRank};
    if (count == 0 || !probe_allowed(board)) return false;

    for (int i = 0; i < count; ++i) {
        tb_root_move_t &m = moves[i];
        bool ok = true;
        boardstack_t next;
        play(board, m.move, &next);
        const int wdl = child_is_draw(board) ? TB_DRAW : -wdl_search(board, TB_LOSS, TB_WIN, &ok);
        undo_move(board, m.move);
        if (!ok) return false;
        m.rank = Ranks[wdl + 2];
        m.dtz = 0;
        m.wdl = rule50 ? wdl : 2 * sign_of(wdl);
    }
    return true;
}

bool tb_rank_root_moves(board_t *board, tb_root_move_t *moves, int count, bool rule50, bool *by_dtz)
{
    *by_dtz = tb_rank_root_dtz(board, moves, count, rule50);
    return *by_dtz || tb_rank_root_wdl(board, moves, count, rule50);
}
