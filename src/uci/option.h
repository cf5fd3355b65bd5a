// SPDX-License-Identifier: GPL-3.0-or-later
// The UCI option registry: options bound to the variables of Options, kept
// sorted by name, printed by uci and changed by setoption.
#pragma once

#include <cstdint>
#include <string>

#include "core/types.h"

enum : int { OPTION_SPIN_INT, OPTION_CHECK, OPTION_BUTTON, OPTION_STRING };

using option_callback_t = void (*)(void *data);

struct option_t {
    char *name;
    int32_t type;
    void *data;
    option_callback_t callback;
    void *default_value;
    void *min_value;
    void *max_value;
};

struct optionlist_t {
    option_t *options;
    uint64_t size;
    uint64_t capacity;
};

struct options_t {
    int32_t threads;
    int32_t hash;
    int32_t move_overhead;
    int32_t multi_pv;
    bool chess960;
    bool ponder;
    bool limit_strength;
    int32_t uci_elo;
    // The Syzygy table folders, as set ("<empty>" for none), and the probe settings.
    std::string syzygy_path;
    int32_t syzygy_probe_depth;
    bool syzygy_50_move_rule;
    int32_t syzygy_probe_limit;
};

extern optionlist_t OptionList;
extern options_t Options;

// Empties the list and registers the engine's options.
void init_option_list(void);
void quit_option_list(void);

// The new zeroed record with its name, placed in name order (after equal names).
option_t *insert_option(const char *name);
[[noreturn]] void option_allocation_failure(void);

void add_option_spin_int(const char *name, int32_t *data, long min, long max, option_callback_t callback);
void add_option_check(const char *name, bool *data, option_callback_t callback);
void add_option_button(const char *name, option_callback_t callback);
// A text value: the whole rest of the setoption line after "value", inner blanks kept.
void add_option_string(const char *name, std::string *data, option_callback_t callback);

void show_options(void);
// Finds the option by name, in any case, applies the value and runs its
// callback. A number must be the whole value (blanks around it aside), a check
// true or false; a value that is not, or is out of range, leaves the option
// unchanged, and the callback still runs. A string takes the value as it is.
void set_option(const char *name, const char *value);

// Empties the transposition table and every worker's pawn cache, as a new
// game starts (and every bench position).
void clear_game_tables(void);

void on_thread_set(void *data);
void on_hash_set(void *data);
void on_clear_hash(void *data);
void on_syzygy_path_set(void *data);

void uci_uci(const char *args);
void uci_setoption(const char *args);
void uci_ucinewgame(const char *args);
