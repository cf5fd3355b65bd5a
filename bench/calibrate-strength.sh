#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Calibrates UCI_Elo: at each level, Zelvo with UCI_LimitStrength plays
# Stockfish with UCI_LimitStrength at the same UCI_Elo, one thread each, from
# balanced openings, and the Elo difference is printed with its 95% error bar.
# A level fits when the difference is near 0.
#
#   bench/calibrate-strength.sh MATCH_DIR [--engine PATH] [--stockfish PATH]
#       [--levels "1400 1800 2200 2500 2850"] [--games 200] [--tc 10+0.1]
#       [--concurrency 1] [--openings FILE] [--seed N] [--out DIR]
#
# MATCH_DIR is the match runner's folder (match.js, after npm ci there). The
# engine defaults to this checkout's build/release/zelvo-popcnt, Stockfish to
# the one on PATH or in /usr/games. The openings are shuffled with seed N,
# by default the level itself; another seed plays more games at a level from
# other openings. The games, PGN and JSON summaries go to DIR (default
# build/calibration).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

[ $# -ge 1 ] || usage
match_dir="$(cd "$1" && pwd)"
shift
engine="$root/build/release/zelvo-popcnt"
stockfish="$(command -v stockfish || true)"
[ -n "$stockfish" ] || [ ! -x /usr/games/stockfish ] || stockfish=/usr/games/stockfish
levels="1400 1800 2200 2500 2850"
games=200
tc=10+0.1
concurrency=1
openings="$match_dir/openings.epd"
out="$root/build/calibration"
seed=""

while [ $# -gt 0 ]; do
    case "$1" in
    --engine) engine="$2" ;;
    --stockfish) stockfish="$2" ;;
    --levels) levels="$2" ;;
    --games) games="$2" ;;
    --tc) tc="$2" ;;
    --concurrency) concurrency="$2" ;;
    --openings) openings="$2" ;;
    --seed) seed="$2" ;;
    --out) out="$2" ;;
    *) usage ;;
    esac
    shift 2
done

[ -f "$match_dir/match.js" ] || { echo "no match.js in $match_dir" >&2; exit 2; }
[ -x "$engine" ] || { echo "engine $engine not found (make engine)" >&2; exit 2; }
[ -n "$stockfish" ] && [ -x "$stockfish" ] || { echo "stockfish not found (--stockfish PATH)" >&2; exit 2; }
mkdir -p "$out"
engine="$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")"
openings="$(cd "$(dirname "$openings")" && pwd)/$(basename "$openings")"
out="$(cd "$out" && pwd)"

for level in $levels; do
    # The runner finds its own modules; each level has its own fixed opening order.
    (cd "$match_dir" && node match.js \
        --engine cmd="$engine" name=zelvo option.UCI_LimitStrength=true option.UCI_Elo="$level" \
        --engine cmd="$stockfish" name=stockfish option.UCI_LimitStrength=true option.UCI_Elo="$level" \
        --each option.Threads=1 option.Hash=16 option.Ponder=false \
        --tc "$tc" --games "$games" --concurrency "$concurrency" \
        --openings "$openings" --random-openings --seed "${seed:-$level}" \
        --resign 5 1000 --quiet \
        --pgn "$out/elo-$level.pgn" --json "$out/elo-$level.json") >"$out/elo-$level.log" 2>&1 || {
        echo "level $level: the match failed, see $out/elo-$level.log" >&2
        exit 1
    }
done

# One line per level from the summaries.
node -e '
const fs = require("fs");
const [tc, out, ...levels] = process.argv.slice(1);
console.log("UCI_Elo  games  W-D-L           Elo difference (95%)   time control");
for (const level of levels) {
  const p = JSON.parse(fs.readFileSync(`${out}/elo-${level}.json`, "utf8")).pairings[0];
  const elo = p.elo === null ? (p.score > 0.5 ? "+inf" : "-inf") : (p.elo >= 0 ? "+" : "") + p.elo.toFixed(0);
  const err = p.eloError === null ? "inf" : p.eloError.toFixed(0);
  const wdl = `${p.wins}-${p.draws}-${p.losses}`;
  console.log(`${String(level).padEnd(9)}${String(p.games).padEnd(7)}${wdl.padEnd(16)}${(elo + " +/- " + err).padEnd(23)}${tc}`);
}' "$tc" "$out" $levels
