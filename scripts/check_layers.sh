#!/bin/sh
# Fails when a source file includes a folder above its own in the order
# core -> eval -> syzygy -> search -> engine -> uci: each folder knows only itself and
# the folders before it. Tests, benchmarks and fuzz targets may include anything.
cd "$(dirname "$0")/../src" || exit 2

rank() {
    case "$1" in
    core) echo 1 ;; eval) echo 2 ;; syzygy) echo 3 ;; search) echo 4 ;; engine) echo 5 ;; uci) echo 6 ;; *) echo 0 ;;
    esac
}

status=0
for file in $(find . -name '*.h' -o -name '*.cpp' | sort); do
    folder=$(echo "$file" | cut -d/ -f2)
    own=$(rank "$folder")
    if [ "$own" = 0 ]; then
        echo "$file: folder $folder has no place in the include order" >&2
        status=1
        continue
    fi
    for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*".*/\1/p' "$file"); do
        if [ "$(rank "$included")" -gt "$own" ] || [ "$(rank "$included")" = 0 ]; then
            echo "src/${file#./}: includes $included/, which $folder/ may not know" >&2
            status=1
        fi
    done
done
exit $status
