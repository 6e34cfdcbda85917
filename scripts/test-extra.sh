#!/bin/sh
# The extra checks of the test command: the whole test suite under ThreadSanitizer (the tsan
# preset; its 16-thread test and the allocation-failure walk above all), and a short run of every
# fuzz target over its seed corpus.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

echo "=== tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

echo "=== fuzz (3 seconds a target)"
sh scripts/fuzz.sh 3
