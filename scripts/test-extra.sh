#!/bin/sh
# The extra checks of the test command: the test programs that exercise threads and the
# allocation-failure walk under ThreadSanitizer (the tsan preset), and a short run of every fuzz
# target over its seed corpus. The tsan build makes only the libraries and the test programs
# named below, so that it stays quick on a small machine.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

echo "=== tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target talvex_data test_reliability
ctest --preset tsan -j "$jobs" -R '^reliability$'

echo "=== fuzz (3 seconds a target)"
sh scripts/fuzz.sh 3
