#!/bin/sh
# Builds and tests TALVEX four ways, each configuration built once: natively (release, which
# also builds the benchmarks), under AddressSanitizer and UndefinedBehaviorSanitizer, and as the
# 32-bit and the 64-bit Windows build run under Wine.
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

# Wine keeps its own prefix; make it once, quietly, before the Windows tests start: a 32-bit one
# for the 32-bit build, and the 64-bit one that the 64-bit build's tool chain file names.
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}"
make_prefix() {
  if [ ! -d "$2" ]; then
    mkdir -p "$2"
    WINEARCH=$1 WINEPREFIX=$2 wineboot -i >/dev/null 2>&1 || true
  fi
}
make_prefix win32 "$WINEPREFIX"
make_prefix win64 "$PWD/build/wineprefix64"

run release
run asan
run windows-i686
run windows-x86_64
# ThreadSanitizer, and a short run of each fuzz target over its seed corpus.
if [ -f scripts/test-extra.sh ]; then
  sh scripts/test-extra.sh
fi
echo "=== all tests passed"
