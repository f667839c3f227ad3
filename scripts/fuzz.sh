#!/usr/bin/env bash
# Runs the fuzz target for as long as asked: builds it with clang (build/fuzz),
# then fuzzes from the seed corpus with as many workers, keeping new inputs in
# build/fuzz/long-corpus and what it finds in build/fuzz/findings.
# Usage: scripts/fuzz.sh [SECONDS [WORKERS]]   (default: 600 seconds, 1 worker)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
workers=${2:-1}
"$top/scripts/setup.sh"
fuzz="$top/build/fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_SANITIZE=ON \
  -DKX_FUZZ=ON -DKX_TESTS=OFF -DKX_TOOLS=OFF -DKX_LINE_RUNS=ON >/dev/null
cmake --build "$fuzz" --target kxfuzz
mkdir -p "$fuzz/long-corpus" "$fuzz/findings"
fork=()
[ "$workers" -gt 1 ] && fork=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
exec "$fuzz/fuzz/kxfuzz" "${fork[@]}" -max_total_time="$seconds" -max_len=512 -timeout=30 -rss_limit_mb=3000 \
  -print_final_stats=1 -artifact_prefix="$fuzz/findings/" "$fuzz/long-corpus" "$top/fuzz/corpus"
