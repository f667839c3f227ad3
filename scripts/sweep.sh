#!/usr/bin/env bash
# The full allocation-failure sweep: every allocation of the host sequence of
# each distribution and of the procedure model refused in turn (the test
# command samples large sequences). Builds the test build first.
# Usage: scripts/sweep.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/test"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON >/dev/null
cmake --build "$build" --target sweep_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
KX_SWEEP_STEP=1 "$build/tests/sweep_tests"
