#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a file of a folder above its own in the
# order below: each folder knows only itself and the folders before it. It
# reads the includes as the compiler resolves them (-H), so an include counts
# however it is spelled ("../engine/pool.h", <engine/pool.h>,
# "search/../engine/pool.h"). A file that another include has already brought
# in is not shown again; that other include is then checked in its own file.
# Tests, benchmarks and fuzz targets may include anything.
#
#   scripts/check_layers.sh [source folder]   (default: src beside this script)
#
# CXX names the compiler (default c++).
ORDER="core eval syzygy search engine uci"

src=${1:-$(dirname "$0")/../src}
src=$(cd "$src" 2>/dev/null && pwd -P) || {
    echo "check_layers: no source folder $1" >&2
    exit 2
}
cxx=${CXX:-c++}
command -v "$cxx" >/dev/null 2>&1 || {
    echo "check_layers: no compiler $cxx (set CXX)" >&2
    exit 2
}

rank() {
    n=1
    for folder in $ORDER; do
        [ "$folder" = "$1" ] && {
            echo $n
            return
        }
        n=$((n + 1))
    done
    echo 0
}

# One line per source file: the file, then the files it includes itself, as
# the compiler found them; the files are read in parallel.
deps=$(mktemp) || exit 2
trap 'rm -f "$deps"' EXIT
export cxx src
find "$src" \( -name '*.h' -o -name '*.cpp' \) -print | sort | xargs -P 8 -n 8 sh -c '
    for file; do
        included=$("$cxx" -std=c++20 -x c++ -E -H -I "$src" "$file" 2>&1 >/dev/null) || exit 1
        echo "$file $(echo "$included" | sed -n "s/^\. //p" | tr "\n" " ")"
    done' sh >"$deps" || {
    echo "check_layers: the compiler could not read the sources" >&2
    exit 2
}

status=0
while read -r file dependencies; do
    relative=${file#"$src"/}
    folder=${relative%%/*}
    own=$(rank "$folder")
    if [ "$own" = 0 ] || [ "$folder" = "$relative" ]; then
        echo "src/$relative: folder $folder has no place in the include order" >&2
        status=1
        continue
    fi
    [ -n "$dependencies" ] || continue
    # shellcheck disable=SC2086
    for path in $(realpath -m -- $dependencies); do
        case $path in "$src"/*) ;; *) continue ;; esac
        used=${path#"$src"/}
        used=${used%%/*}
        if [ "$(rank "$used")" -gt "$own" ] || [ "$(rank "$used")" = 0 ]; then
            echo "src/$relative: includes $used/ (${path#"$src"/}), which $folder/ may not know" >&2
            status=1
        fi
    done
done <"$deps"
exit $status
