#!/bin/sh
# Builds the talvex command-line tool and runs it on the bundled sort data.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target talvex_cli talvex_data
export KDN_NLS="$PWD/build/release/data"
./build/release/talvex --help
./build/release/talvex locales | head -20
./build/release/talvex sorts
printf 'Zebra\nÄpfel\napfel\nÖl\nOase\n' | ./build/release/talvex sort --locale de_DE
./build/release/talvex date --locale de-DE --model 'Day, DD. Month YYYY' 2026-12-30
