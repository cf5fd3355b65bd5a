// The UCI option registry: options bound to the variables of Options, kept
// sorted by name, printed by uci and changed by setoption.
#pragma once

#include <cstdint>

#include "core/types.h"

enum : int {
    OPTION_SPIN_INT,
    OPTION_SPIN_FLT,
    OPTION_CHECK,
    OPTION_COMBO,
    OPTION_BUTTON,
    OPTION_STRING,
    OPTION_SCORE,
    OPTION_SCOREPAIR_MG,
    OPTION_SCOREPAIR_EG
};

using option_callback_t = void (*)(void *data);

struct option_t {
    char *name;
    int32_t type;
    void *data;
    option_callback_t callback;
    void *default_value;
    void *min_value;
    void *max_value;
    char **combo_list;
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
void add_option_spin_flt(const char *name, double *data, double min, double max, option_callback_t callback);
void add_option_check(const char *name, bool *data, option_callback_t callback);
// choices ends with a null entry; *data must hold an owned text (or null for the first choice).
void add_option_combo(const char *name, char **data, const char *const *choices, option_callback_t callback);
void add_option_button(const char *name, option_callback_t callback);
// *data must hold an owned text or null (then the default is the empty text).
void add_option_string(const char *name, char **data, option_callback_t callback);
void add_option_score(const char *name, score_t *data, score_t min, score_t max, option_callback_t callback);
// Registers "<name>_mg" and "<name>_eg" for the two halves; min and max are pairs.
void add_option_scorepair(const char *name, scorepair_t *data, scorepair_t min, scorepair_t max,
                          option_callback_t callback);

void show_options(void);
// Finds the option by name, in any case, applies the value and runs its
// callback. A number must be the whole value (blanks around it aside), a check
// true or false; a value that is not, or is out of range, leaves the option
// unchanged, and the callback still runs.
void set_option(const char *name, const char *value);

void on_thread_set(void *data);
void on_hash_set(void *data);
void on_clear_hash(void *data);

void uci_uci(const char *args);
void uci_setoption(const char *args);
void uci_ucinewgame(const char *args);
