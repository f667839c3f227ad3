#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; then builds the fuzz
# target with clang and runs it for a bounded number of inputs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
# The Windows build and its checks (packaging/README.md) need these; where
# they cannot be installed, their tests report themselves skipped.
for tools in "g++-mingw-w64-i686 g++-mingw-w64-x86-64 python3-pefile" "wine64"; do
  # shellcheck disable=SC2086
  "$top/scripts/setup.sh" $tools || echo "test.sh: could not install $tools; the tests that need them are skipped" >&2
done
build="$top/build/test"
# Line tables are all the sanitizers' reports need: full debug information
# costs a fifth of the compile time of both sanitized builds.
debug_info=-DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$debug_info" -DKX_SANITIZE=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A test that hangs fails after ten minutes rather than holding the run.
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"
fuzz="$top/build/fuzz"
# The bounded run takes the grids' lines at once, as the library does, and
# checks the walks' promises over them; it is not optimized, to keep the
# command's time: an optimized build takes longer to make than its extra
# inputs are worth here (scripts/fuzz.sh builds it optimized for long runs).
CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$debug_info" -DKX_SANITIZE=ON \
  -DKX_FUZZ=ON -DKX_TESTS=OFF -DKX_TOOLS=OFF -DKX_LINE_RUNS=ON >/dev/null
cmake --build "$fuzz"
ctest --test-dir "$fuzz" --output-on-failure --timeout 600
