#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them: the one-, two- and
# three-dimensional distributions' equation operations against plain-array
# references, from 10^3 to 10^6 nodes, and the domain's assignments as the
# sections grow; elements made on demand once a section's NUMELEMENTS is
# fixed larger after the assignments; then kxrun's text and JSON reports as
# the sections grow.
# Arguments go to every benchmark program, e.g. --benchmark_filter=Residuals.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" libbenchmark-dev
cmake -S "$top" -B "$top/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_BENCHMARKS=ON -DKX_TESTS=OFF >/dev/null
cmake --build "$top/build/bench" --target distribution1d_bench distribution2d_bench distribution3d_bench elements_bench report_bench >/dev/null
"$top/build/bench/bench/distribution1d_bench" "$@"
"$top/build/bench/bench/distribution2d_bench" "$@"
"$top/build/bench/bench/distribution3d_bench" "$@"
"$top/build/bench/bench/elements_bench" "$@"
exec "$top/build/bench/bench/report_bench" "$@"
