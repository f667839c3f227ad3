#!/usr/bin/env bash
# Cross-builds the host layer (kxhost.dll), the model library
# (Orvane220_1.dll) and the smoke driver (kxsmoke.exe) for Windows with
# Debian's mingw-w64, as Release builds; everything lands in BUILD_DIR/bin.
# Usage: packaging/build-windows.sh i686|x86_64 [BUILD_DIR [CMAKE_OPTION...]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-}
case "$arch" in
  i686|x86_64) ;;
  *) echo "usage: $0 i686|x86_64 [BUILD_DIR]" >&2; exit 2 ;;
esac
build=${2:-$top/build/windows-$arch}
shift $(($# < 2 ? $# : 2))
if ! command -v "$arch-w64-mingw32-g++" >/dev/null; then
  echo "$arch-w64-mingw32-g++ not found: install g++-mingw-w64-${arch//_/-}" >&2
  exit 2
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/packaging/toolchain-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKX_SANITIZE=OFF -DKX_TESTS=OFF -DKX_TOOLS=OFF "$@" >/dev/null
cmake --build "$build"
echo "built $build/bin/Orvane220_1.dll"
