#!/bin/sh
# Measures how far the Linux build (over its own platform layer) agrees with the Windows build
# (over Win32, here Wine): builds the conformance corpus both ways, runs it natively and under
# Wine over the same inputs, and compares the two outputs call by call.
#
# usage: scripts/conformance.sh [groups...]   (locale number case codepage units; all by default)
# Environment: CONFORMANCE_SHOW (differences shown per group, default 5), WINEPREFIX.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
native=$root/build/conformance-native
windows=$root/build/conformance-win
jobs=4

cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DTALVEX_BUILD_TESTS=OFF >/dev/null 2>&1
cmake --build "$native" -j "$jobs" --target conformance >/dev/null
cmake -S . -B "$windows" --toolchain cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTALVEX_BUILD_TESTS=OFF >/dev/null 2>&1
cmake --build "$windows" -j "$jobs" --target conformance >/dev/null

# Both runs see the same system locale, so that the system code pages agree.
export LC_ALL=
export LANG=en_US.UTF-8
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
if [ ! -d "$WINEPREFIX" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
fi

mkdir -p "$native/nls" "$windows/nls"
(cd "$native" && ./conformance nls/ "$@" >corpus.txt)
# Wine's console writes CR LF; the corpus itself never writes a CR.
(cd "$windows" && wine ./conformance.exe nls/ "$@" | tr -d '\r' >corpus.txt)

python3 scripts/conformance_compare.py "$native/corpus.txt" "$windows/corpus.txt" "${CONFORMANCE_SHOW:-5}" \
  scripts/conformance_known.txt
