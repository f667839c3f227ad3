#!/usr/bin/env bash
# Builds the library and kxrun, then runs kxrun. Without arguments it runs the
# default model: a one-dimensional distribution over a two-section OCFE3 domain.
# Any arguments go to kxrun instead, e.g.: scripts/run.sh DOMAIN --set NUMSECTIONS=3
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_TESTS=OFF >/dev/null
cmake --build "$top/build/release" --target kxrun >/dev/null
if [ $# -eq 0 ]; then
  set -- DISTRIBUTION1D --set XDOMAIN.DISCRETIZATIONMETHOD=OCFE3 --set XDOMAIN.NUMSECTIONS=2 \
         --set XDOMAIN.HIGHESTORDERDERIVATIVE=2 --set INTEGRALS=idx --values random:7
fi
exec "$top/build/release/tools/kxrun/kxrun" "$@"
