#!/bin/sh
# Builds the talvex command-line tool and runs it on the bundled sort data: a German sort, a date
# in fill-mode-off form (FM: no padding of names and numbers), a number and a code page conversion.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target talvex_cli talvex_data
export KDN_NLS="$PWD/build/release/data"
talvex=./build/release/talvex
$talvex --version
$talvex locales | head -5
$talvex sorts | cut -c1-60 | head -5
echo '# a German sort'
printf 'Zebra\nÄpfel\napfel\nÖl\nOase\n' | $talvex sort --locale de_DE
echo '# a date, fill mode off'
$talvex date --locale de-DE --model 'FMDay, DD. Month YYYY' 2026-12-30
echo '# a number'
$talvex number --locale de_DE --model 'FM9G999G990D00' 1234567.891
echo '# windows-1252 to UTF-8'
printf 'Gr\374\337e aus K\366ln\n' | $talvex convert --from windows-1252 --to utf-8
