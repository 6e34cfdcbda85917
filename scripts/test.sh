#!/bin/sh
# Builds and tests TALVEX three ways, each configuration built once: natively (release, which
# also builds the benchmarks), under AddressSanitizer and UndefinedBehaviorSanitizer, and as the
# 32-bit Windows build run under Wine.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

run() {
  preset=$1
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

# Wine keeps its own prefix; make it once, quietly, before the Windows tests start.
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}"
if [ ! -d "$WINEPREFIX" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
fi

run release
run asan
run windows-i686
# ThreadSanitizer, and a short run of each fuzz target over its seed corpus.
if [ -f scripts/test-extra.sh ]; then
  sh scripts/test-extra.sh
fi
echo "=== all tests passed"
