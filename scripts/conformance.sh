#!/bin/sh
# Measures how far the Linux build (over its own platform layer) agrees with the Windows builds
# (over Win32, here Wine): builds the conformance corpus natively and for 32-bit and 64-bit
# Windows, runs it natively and under Wine over the same inputs, and compares the outputs call by
# call: each Windows build with the Linux build, and the two Windows builds with each other
# (which run over the same Wine, so that any difference between them is the library's own).
#
# usage: scripts/conformance.sh [groups...]   (locale number case codepage units; all by default)
# Environment: CONFORMANCE_SHOW (differences shown per group, default 5), WINEPREFIX (of the
# 32-bit build; the 64-bit build keeps build/wineprefix64).
set -eu
cd "$(dirname "$0")/.."
root=$PWD
native=$root/build/conformance-native
windows=$root/build/conformance-win
windows64=$root/build/conformance-win64
jobs=4

cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DTALVEX_BUILD_TESTS=OFF >/dev/null 2>&1
cmake --build "$native" -j "$jobs" --target conformance >/dev/null
cmake -S . -B "$windows" --toolchain cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTALVEX_BUILD_TESTS=OFF >/dev/null 2>&1
cmake --build "$windows" -j "$jobs" --target conformance >/dev/null
cmake -S . -B "$windows64" --toolchain cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTALVEX_BUILD_TESTS=OFF >/dev/null 2>&1
cmake --build "$windows64" -j "$jobs" --target conformance >/dev/null

# Both runs see the same system locale, so that the system code pages agree.
export LC_ALL=
export LANG=en_US.UTF-8
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
if [ ! -d "$WINEPREFIX" ]; then
  mkdir -p "$WINEPREFIX"
  WINEARCH=win32 wineboot -i >/dev/null 2>&1 || true
fi
prefix64=$root/build/wineprefix64
if [ ! -d "$prefix64" ]; then
  mkdir -p "$prefix64"
  WINEARCH=win64 WINEPREFIX=$prefix64 wineboot -i >/dev/null 2>&1 || true
fi

mkdir -p "$native/nls" "$windows/nls" "$windows64/nls"
(cd "$native" && ./conformance nls/ "$@" >corpus.txt)
# Wine's console writes CR LF; the corpus itself never writes a CR.
(cd "$windows" && wine ./conformance.exe nls/ "$@" | tr -d '\r' >corpus.txt)
(cd "$windows64" && WINEARCH=win64 WINEPREFIX=$prefix64 wine ./conformance.exe nls/ "$@" | tr -d '\r' >corpus.txt)

echo "== Linux and 32-bit Windows"
python3 scripts/conformance_compare.py "$native/corpus.txt" "$windows/corpus.txt" "${CONFORMANCE_SHOW:-5}" \
  scripts/conformance_known.txt
echo
echo "== Linux and 64-bit Windows"
python3 scripts/conformance_compare.py "$native/corpus.txt" "$windows64/corpus.txt" "${CONFORMANCE_SHOW:-5}" \
  scripts/conformance_known.txt
echo
echo "== 32-bit and 64-bit Windows"
if cmp -s "$windows/corpus.txt" "$windows64/corpus.txt"; then
  echo "the two Windows builds agree on every call"
else
  python3 scripts/conformance_compare.py "$windows/corpus.txt" "$windows64/corpus.txt" "${CONFORMANCE_SHOW:-5}"
fi
