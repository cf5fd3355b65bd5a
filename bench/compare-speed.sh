#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the speed of this checkout's two programs with Ethereal's: runs
# `bench` of zelvo-popcnt, zelvo-generic and ethereal-chess in turn for a
# number of rounds and prints each one's median bench NPS and its ratio to
# Ethereal's (the ratio of the medians, and the median of each round's own
# ratio), then the median time from start to the readyok answering the
# first isready. Without ethereal-chess it prints Zelvo's figures alone.
#
#   bench/compare-speed.sh [--rounds 5] [--starts 30] [--ethereal PATH] [--build DIR]
#
# It builds nothing: the programs are those of `make run` or `make engine`
# (build/release), or those in DIR (--build build/pgo for the
# profile-guided ones). --starts 0 leaves the start-up times out. The machine should be
# otherwise quiet; the rounds interleave the programs so that a change of
# load touches all of them alike. On a shared machine whose speed drifts,
# prefer the round ratio, and pin the runs to one processor (taskset -c 3
# bench/compare-speed.sh).
set -euo pipefail
# A point for the decimals of the shell clock, awk and sort alike.
export LC_ALL=C

root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

rounds=5
starts=30
build="$root/build/release"
ethereal="$(command -v ethereal-chess || true)"
[ -n "$ethereal" ] || [ ! -x /usr/games/ethereal-chess ] || ethereal=/usr/games/ethereal-chess

while [ $# -gt 0 ]; do
    case "$1" in
    --rounds) rounds="$2" ;;
    --starts) starts="$2" ;;
    --ethereal) ethereal="$2" ;;
    --build) build="$2" ;;
    *) usage ;;
    esac
    [ $# -ge 2 ] || usage
    shift 2
done
[[ "$rounds" =~ ^[1-9][0-9]*$ && "$starts" =~ ^[0-9]+$ ]] || usage

names=(zelvo-popcnt zelvo-generic)
programs=("$build/zelvo-popcnt" "$build/zelvo-generic")
for program in "${programs[@]}"; do
    [ -x "$program" ] || { echo "no $program: build it first with make engine" >&2; exit 1; }
done
if [ -n "$ethereal" ] && [ -x "$ethereal" ]; then
    names+=(ethereal-chess)
    programs+=("$ethereal")
else
    echo "ethereal-chess not found (Debian: apt-get install ethereal-chess): Zelvo's figures alone"
    ethereal=""
fi
count=${#programs[@]}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "0"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Zelvo prints "NODES: n" and "NPS:   n", Ethereal "Nodes : n" and "NPS   : n".
field() { awk -v key="$1" 'toupper($1) == key || toupper($1) == key ":" { n = $NF } END { print n + 0 }'; }

signature="$(cat "$root/tests/data/bench.txt" 2>/dev/null || true)"
declare -a nps
echo "bench, $rounds rounds:"
for ((round = 1; round <= rounds; ++round)); do
    line="  round $round:"
    for ((i = 0; i < count; ++i)); do
        report="$("${programs[$i]}" bench 2>&1 </dev/null)"
        value="$(field NPS <<<"$report")"
        nodes="$(field NODES <<<"$report")"
        if [ "$i" -lt 2 ] && [ -n "$signature" ] && [ "$nodes" != "$signature" ]; then
            echo "${names[$i]}: bench nodes $nodes, not the signature $signature" >&2
            exit 1
        fi
        nps[$i]+="$value "
        line+=" ${names[$i]} $value"
    done
    echo "$line"
done

# Start to readyok, timed in the shell itself (bash 5 clock, no helper process).
startup_ms() {
    local program="$1" line start end pid input output
    start=$EPOCHREALTIME
    coproc ENGINE { exec "$program" 2>/dev/null; }
    pid=$ENGINE_PID output=${ENGINE[0]} input=${ENGINE[1]}
    echo isready >&"$input"
    while IFS= read -r line <&"$output"; do
        [[ "$line" == readyok* ]] && break
    done
    end=$EPOCHREALTIME
    echo quit >&"$input"
    wait "$pid" 2>/dev/null || true
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'
}

declare -a start_times
if [ "$starts" -gt 0 ] && [ -z "${EPOCHREALTIME:-}" ]; then
    echo "this bash has no EPOCHREALTIME (bash 5 has): start-up times left out"
    starts=0
fi
for ((run = 1; run <= starts; ++run)); do
    for ((i = 0; i < count; ++i)); do start_times[$i]+="$(startup_ms "${programs[$i]}") "; done
done

echo
if [ "$starts" -gt 0 ]; then
    printf '%-16s %14s %14s %14s %18s %12s\n' program "median NPS" "NPS ratio" "round ratio" "start-up ms" "ratio"
else
    printf '%-16s %14s %14s %14s\n' program "median NPS" "NPS ratio" "round ratio"
fi
reference_nps=""
reference_start=""
if [ -n "$ethereal" ]; then
    reference_nps="$(tr ' ' '\n' <<<"${nps[$((count - 1))]}" | grep . | median)"
    [ "$starts" -eq 0 ] || reference_start="$(tr ' ' '\n' <<<"${start_times[$((count - 1))]}" | grep . | median)"
fi
for ((i = 0; i < count; ++i)); do
    value="$(tr ' ' '\n' <<<"${nps[$i]}" | grep . | median)"
    ratio="-"
    round_ratio="-"
    if [ -n "$reference_nps" ]; then
        ratio="$(awk -v a="$value" -v b="$reference_nps" 'BEGIN { printf "%.3f", a / b }')"
        # Each round's own ratio, whose median holds better when the machine's speed drifts between rounds.
        round_ratio="$(paste -d ' ' <(tr ' ' '\n' <<<"${nps[$i]}" | grep .) \
            <(tr ' ' '\n' <<<"${nps[$((count - 1))]}" | grep .) |
            awk '{ printf "%.6f\n", $1 / ($2 > 0 ? $2 : 1) }' | median)"
        round_ratio="$(awk -v r="$round_ratio" 'BEGIN { printf "%.3f", r }')"
    fi
    if [ "$starts" -gt 0 ]; then
        start="$(tr ' ' '\n' <<<"${start_times[$i]}" | grep . | median)"
        start_ratio="-"
        [ -z "$reference_start" ] ||
            start_ratio="$(awk -v a="$start" -v b="$reference_start" 'BEGIN { printf "%.3f", a / b }')"
        printf '%-16s %14.0f %14s %14s %18.2f %12s\n' "${names[$i]}" "$value" "$ratio" "$round_ratio" "$start" \
            "$start_ratio"
    else
        printf '%-16s %14.0f %14s %14s\n' "${names[$i]}" "$value" "$ratio" "$round_ratio"
    fi
done
[ -z "$ethereal" ] || echo "(ratios: to ethereal-chess, of the medians and the median of each round's; start-up: median of $starts starts to the first readyok)"
