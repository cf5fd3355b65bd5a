#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check on small source trees of its own: a clean tree passes, and an
# upward include fails however it is spelled.
check=${1:?usage: check_layers_test.sh path/to/check_layers.sh}
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

# tree NAME INCLUDE-LINE: core/low.h holds the line; engine/high.h exists above it.
tree() {
    mkdir -p "$work/$1/core" "$work/$1/engine"
    printf '#pragma once\nstruct high_t {};\n' >"$work/$1/engine/high.h"
    printf '#pragma once\n#include "core/base.h"\n%s\n' "$2" >"$work/$1/core/low.h"
    printf '#pragma once\nstruct base_t {};\n' >"$work/$1/core/base.h"
    printf '#include "core/low.h"\n#include "engine/high.h"\n' >"$work/$1/engine/high.cpp"
}

failures=0
expect() {
    sh "$check" "$work/$2" >"$work/$2.out" 2>&1
    status=$?
    wanted=0
    [ "$1" = fail ] && wanted=1
    if [ $status -ne $wanted ]; then
        echo "FAILED: $2 should $1 (status $status):" >&2
        sed 's/^/    /' "$work/$2.out" >&2
        failures=$((failures + 1))
    elif [ "$1" = fail ] && ! grep -q "src/core/low.h: includes engine/" "$work/$2.out"; then
        echo "FAILED: $2 does not name the include:" >&2
        sed 's/^/    /' "$work/$2.out" >&2
        failures=$((failures + 1))
    fi
}

tree clean '/* nothing above */'
tree angle '#include <engine/high.h>'
tree dotdot '#include "../engine/high.h"'
tree inner '#include "core/../engine/high.h"'
expect pass clean
expect fail angle
expect fail dotdot
expect fail inner

# A folder outside the order is refused as well.
tree stray '/* nothing above */'
mkdir -p "$work/stray/tools" && printf '#pragma once\n' >"$work/stray/tools/x.h"
sh "$check" "$work/stray" >/dev/null 2>&1 && {
    echo "FAILED: a folder outside the order passes" >&2
    failures=$((failures + 1))
}
[ $failures -eq 0 ] && echo "layer check: every tree as expected"
exit $((failures != 0))
