#!/usr/bin/env bash
# Plays a fixed set of headless runs and keeps each one's trace and state dump, so two builds
# can be compared file by file (diff -r A B): every level at 1/60 s, four levels at other frame
# rates, and weaving strategies.
#   scripts/traces.sh [BUILD_DIR] OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 1 ]; then BUILD=build; OUT=$1; else BUILD=$1; OUT=$2; fi
BIN="$BUILD/app/wyrmpath"
mkdir -p "$OUT"
count=$(ls assets/levels/level_*.json | wc -l)

run() {  # name, then the run's own options
  local name=$1; shift
  local data; data=$(mktemp -d)
  "$BIN" --headless --data-dir "$data" --now 2026-12-23T10:00:00 --seconds 90 \
    --until Win,Fail --trace "$OUT/$name.jsonl" --dump "$OUT/$name.dump.json" "$@" \
    >/dev/null 2>&1 || echo "$name: exit $?" >>"$OUT/exits.txt"
  rm -rf "$data"
  # A failed connection's text holds how long it took.
  sed -i -E 's/after [0-9]+ ms/after N ms/' "$OUT/$name.dump.json" 2>/dev/null || true
}

jobs=()
for n in $(seq 1 "$count"); do jobs+=("L$n-60 --level $n --autoplay"); done
for n in 3 12 25 39; do
  for ft in 20 30 120; do jobs+=("L$n-$ft --level $n --autoplay --frame-time 0$(echo "scale=10; 1/$ft" | bc)"); done
done
for s in 3 11; do jobs+=("L7-weave$s --level 7 --strategy weave:$s" "L30-weave$s --level 30 --strategy weave:$s"); done

: >"$OUT/exits.txt"
printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -I{} bash -c "$(declare -f run); BIN='$BIN' OUT='$OUT' run {}"
sort -o "$OUT/exits.txt" "$OUT/exits.txt"
echo "$(ls "$OUT"/*.jsonl | wc -l) runs in $OUT"
