// SPDX-License-Identifier: GPL-3.0-or-later
// The option registry, the uci, setoption and ucinewgame commands, and the
// callbacks of Threads, Hash, Clear Hash, the strength options and SyzygyPath.
#include "uci/option.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/output.h"
#include "core/text.h"
#include "core/tt.h"
#include "engine/pool.h"
#include "engine/strength.h"
#include "search/request.h"
#include "search/timeman.h"
#include "search/worker.h"
#include "syzygy/tbprobe.h"
#include "uci/uci.h"

// Keeps the engine's options in one growing array sorted by name, each entry holding a pointer to
// the variable it controls, its own copies of default and limits, and an optional callback.
// init_option_list fills the array and has to run before options are listed or set;
// quit_option_list frees it. A setoption line is split into name and value by uci_setoption, then
// set_option looks up the entry, stores an acceptable value through the pointer and runs the
// callback. Callbacks for threads and hash may write back a smaller number than asked, so Options
// tells what is really in use.
optionlist_t OptionList;
// The initialisers are positional and must follow the field order of options_t. Registration
// copies the values of bound fields as defaults, so a change here also changes what the uci
// command announces.
options_t Options = {1, 16, 100, 1, false, false, false, StrengthMinElo, "<empty>", 1, true, 7};

// Callers use their pointer right after testing it, so they count on this call not coming back.
void option_allocation_failure(void) { fatal_error("Unable to allocate option table"); }

// The copy comes from malloc because quit_option_list releases it with free. The assignment writes
// into raw memory, so T has to be a plain type such as int32_t or bool.
template <typename T> static T *owned_value(T value)
{
    T *copy = static_cast<T *>(malloc(sizeof(T)));
    if (copy == nullptr) option_allocation_failure();
    *copy = value;
    return copy;
}

static char *owned_text(const char *text)
{
    char *copy = strdup(text ? text : "");
    if (copy == nullptr) option_allocation_failure();
    return copy;
}

// Returns a zeroed entry that carries only its name. The pointer is good until the next insertion,
// which may move the array or shift the entries, so callers fill the entry at once and don't keep
// it.
option_t *insert_option(const char *name)
{
    if (OptionList.size == OptionList.capacity) {
        uint64_t capacity = OptionList.capacity ? OptionList.capacity * 2 : 16;
        // With no array yet, realloc of null acts as malloc; the capacity then runs 16, 32, 64 and
        // so on.
        void *grown = realloc(OptionList.options, capacity * sizeof(option_t));
        if (grown == nullptr) option_allocation_failure();
        OptionList.options = static_cast<option_t *>(grown);
        OptionList.capacity = capacity;
    }

    // Index of the first option whose name sorts after the new one.
    uint64_t low = 0, high = OptionList.size;
    // With Clear Hash, Hash and Threads present, adding MultiPV tests index 1 (Hash, low becomes
    // 2), then index 2 (Threads, high becomes 2), and the new entry goes to index 2. A name equal
    // to an existing one lands after it.
    while (low < high) {
        uint64_t mid = (low + high) / 2;
        if (strcmp(OptionList.options[mid].name, name) <= 0)
            low = mid + 1;
        else
            high = mid;
    }

    option_t *slot = OptionList.options + low;
    // Source and target overlap, which memmove allows and memcpy does not. The growth step above
    // guarantees room for the one extra entry.
    memmove(slot + 1, slot, (OptionList.size - low) * sizeof(option_t));
    // The slot still holds the bytes of the entry just shifted up. Without the clearing, a type
    // that sets no limits would share that entry's pointers, and both would be freed at the end.
    memset(slot, 0, sizeof(option_t));
    slot->name = owned_text(name);
    OptionList.size++;
    return slot;
}

static option_t *add_option(const char *name, int type, void *data, option_callback_t callback)
{
    option_t *option = insert_option(name);
    option->type = type;
    option->data = data;
    option->callback = callback;
    return option;
}

// The default is a copy of the variable at this moment, so the listing keeps showing the start
// value after the user changes the option. Both limits are narrowed to 32 bits and must fit.
void add_option_spin_int(const char *name, int32_t *data, long min, long max, option_callback_t callback)
{
    option_t *option = add_option(name, OPTION_SPIN_INT, data, callback);
    option->default_value = owned_value<int32_t>(*data);
    option->min_value = owned_value<int32_t>(int32_t(min));
    option->max_value = owned_value<int32_t>(int32_t(max));
}

void add_option_check(const char *name, bool *data, option_callback_t callback)
{
    option_t *option = add_option(name, OPTION_CHECK, data, callback);
    option->default_value = owned_value<bool>(*data);
}

// A button has no variable, so its callback receives null.
void add_option_button(const char *name, option_callback_t callback)
{
    add_option(name, OPTION_BUTTON, nullptr, callback);
}

void add_option_string(const char *name, std::string *data, option_callback_t callback)
{
    option_t *option = add_option(name, OPTION_STRING, data, callback);
    option->default_value = owned_text(data->c_str());
}

// T must be the type the value was stored with, since nothing here checks it.
template <typename T> static T value_of(const void *p) { return *static_cast<const T *>(p); }

static std::string option_line(const option_t *option)
{
    // The buffer takes only the three numbers of a spin option, so a long name or text default
    // can't be cut off by it.
    char buffer[256];
    std::string line = "option name ";
    line += option->name;

    switch (option->type) {
    case OPTION_SPIN_INT:
        snprintf(buffer, sizeof(buffer), " type spin default %ld min %ld max %ld",
                 long(value_of<int32_t>(option->default_value)), long(value_of<int32_t>(option->min_value)),
                 long(value_of<int32_t>(option->max_value)));
        line += buffer;
        break;
    case OPTION_CHECK:
        line +=
            value_of<bool>(option->default_value) ? " type check default true" : " type check default false";
        break;
    case OPTION_STRING: {
        // GUIs read an empty default as the word <empty>.
        const char *text = static_cast<const char *>(option->default_value);
        line += " type string default ";
        line += *text ? text : "<empty>";
        break;
    }
    default:
        line += " type button";
        break;
    }
    return line + "\n";
}

void show_options(void)
{
    for (uint64_t i = 0; i < OptionList.size; ++i) out_write(option_line(&OptionList.options[i]));
}

// A value is one whole token: "64MB" or "3x" is no number, not 64 or 3, and
// "9 9" is none at all.
static std::string_view value_token(const char *text)
{
    std::string_view rest(text);
    const std::string_view token = next_token(&rest);
    return next_token(&rest).empty() ? token : std::string_view();
}

// A decimal integer and nothing else; one beyond 64 bits saturates, so the
// range test of every option refuses it.
static bool parse_long(const char *text, int64_t *value)
{
    integer_t number;
    if (!parse_integer(value_token(text), &number)) return false;
    *value = clamp_integer(number, INT64_MIN, INT64_MAX);
    return true;
}

// A value that doesn't fit the option's type or range is dropped without a message: Hash with 0 is
// below its minimum of 1 and keeps its old size.
static void apply_value(option_t *option, const char *value)
{
    int64_t number;
    switch (option->type) {
    case OPTION_SPIN_INT:
        // The range is tested on the 64-bit number before narrowing. 4294967297 is therefore
        // refused instead of wrapping to 1.
        if (parse_long(value, &number) && number >= value_of<int32_t>(option->min_value) &&
            number <= value_of<int32_t>(option->max_value))
            *static_cast<int32_t *>(option->data) = int32_t(number);
        break;
    case OPTION_CHECK: {
        // Only true and false are values; anything else leaves the option as it was.
        const std::string_view token = value_token(value);
        if (token == "true" || token == "false") *static_cast<bool *>(option->data) = token == "true";
        break;
    }
    case OPTION_STRING:
        *static_cast<std::string *>(option->data) = value;
        break;
    default:
        break;
    }
}

// Option names are not case-sensitive; an exact match wins over one that
// differs only in case.
static option_t *find_option(const char *name)
{
    // This search relies on the strcmp order that insert_option keeps.
    uint64_t low = 0, high = OptionList.size;
    while (low < high) {
        uint64_t mid = (low + high) / 2;
        int order = strcmp(OptionList.options[mid].name, name);
        if (order == 0) return &OptionList.options[mid];
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    // Ignoring case breaks the sorted order: "hash" sorts after "UCI_Elo" by bytes, though "Hash"
    // stands before it. So the fallback looks at the entries one by one.
    for (uint64_t i = 0; i < OptionList.size; ++i)
        if (strcasecmp(OptionList.options[i].name, name) == 0) return &OptionList.options[i];
    return nullptr;
}

void set_option(const char *name, const char *value)
{
    option_t *option = find_option(name);
    if (option == nullptr) return;
    apply_value(option, value);
    // The callback runs even for a value that was refused.
    if (option->callback) option->callback(option->data);
}

void uci_setoption(const char *args)
{
    if (args == nullptr) return;
    // Callbacks may rebuild the worker pool or resize the hash table, which must not happen under
    // a running search.
    wait_search_end();

    // "name" and "value" count only as words of their own: in "Hash value99"
    // there is no value, and the name is "Hash value99".
    const std::string_view text(args);
    // The tests for the start and the end of the text come before the neighbouring characters are
    // read, so no index falls outside the view.
    const auto word_at = [&](size_t at, std::string_view word) {
        return text.compare(at, word.size(), word) == 0 && (at == 0 || is_delimiter(text[at - 1])) &&
               (at + word.size() == text.size() || is_delimiter(text[at + word.size()]));
    };
    size_t name = std::string_view::npos;
    for (size_t at = text.find("name"); at != std::string_view::npos; at = text.find("name", at + 1))
        if (word_at(at, "name")) {
            name = at + 4;
            break;
        }
    if (name == std::string_view::npos) return;

    size_t value = std::string_view::npos;
    // The search begins behind "name", and the first free-standing "value" ends the option's name;
    // a later one belongs to the value text.
    for (size_t at = text.find("value", name); at != std::string_view::npos; at = text.find("value", at + 1))
        if (word_at(at, "value")) {
            value = at;
            break;
        }

    // The text after "value" and the one separator after it, without the final
    // line feed; a text option keeps any further blanks.
    std::string value_text;
    // In "name Hash value 64" the word value starts at 10, so the text from 16 on is "64". A line
    // that ends right after "value" fails the size test, where substr would throw.
    if (value != std::string_view::npos && value + 6 <= text.size()) {
        value_text = text.substr(value + 6);
        if (!value_text.empty() && value_text.back() == '\n') value_text.pop_back();
    }

    // The name's words joined by single blanks, whatever separated them.
    std::string_view name_words =
        text.substr(name, value == std::string_view::npos ? std::string_view::npos : value - name);
    std::string option_name;
    for (std::string_view word = next_token(&name_words); !word.empty(); word = next_token(&name_words)) {
        if (!option_name.empty()) option_name += ' ';
        option_name += word;
    }
    // Without a value the text is empty: a button needs none, while a string option is set to the
    // empty text.
    set_option(option_name.c_str(), value_text.c_str());
}

void on_thread_set(void *data)
{
    int32_t *threads = static_cast<int32_t *>(data);
    // The pool may come up smaller than asked. The real count is stored back because later hash
    // clearing takes its thread count from Options.threads.
    const int made = wpool_init(*threads);
    if (made != *threads) {
        out_printf("info string only %d of %d threads could be started\n", made, int(*threads));
        *threads = made;
    }
    out_printf("info string set Threads to %lu\n", (unsigned long)*threads);
}

void on_hash_set(void *data)
{
    int32_t *hash = static_cast<int32_t *>(data);
    const uint64_t made = tt_resize_within(uint64_t(*hash));
    if (made != uint64_t(*hash)) {
        out_printf("info string only %lu of %lu MB could be allocated for Hash\n", (unsigned long)made,
                   (unsigned long)*hash);
        *hash = int32_t(made);
    }
    // A fresh table's pages would otherwise be faulted in by the first
    // searches, at the cost of their time; the clearing threads touch them now.
    tt_bzero(uint64_t(Options.threads));
    out_printf("info string set Hash to %lu MB\n", (unsigned long)*hash);
}

void on_clear_hash(void *)
{
    tt_bzero(uint64_t(Options.threads));
    out_write("info string cleared hash\n");
}

void on_syzygy_path_set(void *data)
{
    const tb_load_report_t report = tb_set_path(*static_cast<const std::string *>(data));
    for (const std::string &message : report.messages) out_printf("info string %s\n", message.c_str());
    // The WDL count alone decides: a path with only DTZ files is reported as having no tables.
    if (report.wdl_files > 0)
        out_printf("info string found %d Syzygy table files (WDL %d, DTZ %d), up to %d men\n",
                   report.wdl_files + report.dtz_files, report.wdl_files, report.dtz_files, report.largest);
    else if (tb_split_path(*static_cast<const std::string *>(data)).empty())
        out_write("info string no Syzygy path: no tables used\n");
    else
        out_write("info string found no Syzygy table files: no tables used\n");
}

static void on_limit_strength_set(void *data)
{
    out_printf("info string set UCI_LimitStrength to %s\n", *static_cast<bool *>(data) ? "true" : "false");
}

static void on_elo_set(void *data)
{
    // Prints the value now in force, which after a refused number is the old one.
    out_printf("info string set UCI_Elo to %d\n", int(*static_cast<int32_t *>(data)));
}

// Registration only records variables and callbacks and runs none of them. The order of the calls
// doesn't matter, as insert_option sorts by name.
void init_option_list(void)
{
    OptionList = {nullptr, 0, 0};
    add_option_spin_int("Threads", &Options.threads, 1, 256, on_thread_set);
    add_option_spin_int("Hash", &Options.hash, 1, 33554432, on_hash_set);
    add_option_spin_int("Move Overhead", &Options.move_overhead, 0, 30000, nullptr);
    add_option_spin_int("MultiPV", &Options.multi_pv, 1, 500, nullptr);
    add_option_check("UCI_Chess960", &Options.chess960, nullptr);
    add_option_check("Ponder", &Options.ponder, nullptr);
    add_option_check("UCI_LimitStrength", &Options.limit_strength, on_limit_strength_set);
    add_option_spin_int("UCI_Elo", &Options.uci_elo, StrengthMinElo, StrengthMaxElo, on_elo_set);
    add_option_button("Clear Hash", on_clear_hash);
    add_option_string("SyzygyPath", &Options.syzygy_path, on_syzygy_path_set);
    add_option_spin_int("SyzygyProbeDepth", &Options.syzygy_probe_depth, 1, 100, nullptr);
    add_option_check("Syzygy50MoveRule", &Options.syzygy_50_move_rule, nullptr);
    add_option_spin_int("SyzygyProbeLimit", &Options.syzygy_probe_limit, 0, TbMaxMen, nullptr);
}

// Unused value pointers are null, which free accepts, so no type needs a case of its own. The data
// pointers lead into Options and are not freed.
void quit_option_list(void)
{
    for (uint64_t i = 0; i < OptionList.size; ++i) {
        option_t *option = &OptionList.options[i];
        free(option->name);
        free(option->default_value);
        free(option->min_value);
        free(option->max_value);
    }
    free(OptionList.options);
    OptionList = {nullptr, 0, 0};
}

void uci_uci(const char *)
{
    out_write("id name Zelvo v33.0\nid author Kestrand\n");
    show_options();
    // A GUI takes uciok as the end of the option list, so it has to follow the last option line.
    out_write("uciok\n");
}

// Doesn't wait for a search itself, so the caller must make sure that none is running, as
// uci_ucinewgame does.
void clear_game_tables(void)
{
    tt_bzero(uint64_t(Options.threads));
    wpool_reset();
}

void uci_ucinewgame(const char *)
{
    wait_search_end();
    clear_game_tables();
    strength_new_game();
    timeman_new_game();
}
