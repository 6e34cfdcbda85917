#!/bin/sh
# Sorting inside the databases, in one run, on one pinned core: PostgreSQL's ORDER BY
# talvex.sortkey(name, 'GERMAN_DIN') against ORDER BY name COLLATE "de-x-icu" (ICU's German),
# and SQLite's ORDER BY name COLLATE talvex_german_din against its ICU-free NOCASE, over the same
# ROWS generated names. Prints the median of five runs of each and the ratios.
# Usage: sh bench/db_bench.sh [ROWS]   (default 1000000; needs the release build)
# Environment: TALVEX_BUILD (default build/release), TALVEX_BENCH_CORE (default 2).
set -eu
cd "$(dirname "$0")/.."
rows=${1:-1000000}
build=${TALVEX_BUILD:-build/release}
core=${TALVEX_BENCH_CORE:-2}

# Everything, the server's processes too, runs on one core.
if [ -z "${TALVEX_BENCH_PINNED:-}" ] && command -v taskset >/dev/null 2>&1; then
  TALVEX_BENCH_PINNED=1 exec taskset -c "$core" sh "$0" "$@"
fi

build=$(cd "$build" && pwd)
module="$build/ext/libtalvex_sqlite.so"
pgbuild="$build/ext/postgresql"
[ -f "$module" ] && [ -f "$pgbuild/talvex.so" ] || {
  echo "db_bench: build the release preset first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
}
pg_config=$(sed -n 's/^TALVEX_PG_CONFIG:FILEPATH=//p' "$build/CMakeCache.txt")
pgsource="$PWD/ext/postgresql"
talvex_include="$PWD/include"
talvex_lib="$build"
data="$build/data"

. "$PWD/ext/tests/pg_server.sh"
pg_server_available || { echo "db_bench: no PostgreSQL server beside $pg_config" >&2; exit 1; }
pg_server_start

# Names: a capital, then three to ten letters with umlauts and ß among them.
awk -v rows="$rows" 'BEGIN {
  nu = split("A,B,C,D,E,F,G,H,K,L,M,N,O,P,R,S,T,U,W,Z,Ä,Ö,Ü", upper, ",")
  nl = split("a,e,i,o,u,n,r,s,t,l,h,m,b,c,d,g,k,ä,ö,ü,ß,e,a,n", lower, ",")
  seed = 7
  for (i = 0; i < rows; i++) {
    seed = (seed * 1103515245 + 12345) % 2147483648
    w = upper[1 + int(seed / 65536) % nu]
    for (k = 0; k < 3 + i % 8; k++) {
      seed = (seed * 1103515245 + 12345) % 2147483648
      w = w lower[1 + int(seed / 65536) % nl]
    }
    print w
  }
}' >"$work/names.txt"
chmod a+r "$work/names.txt"

# The median of the numbers on standard input; a failure when there are not five.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR != 5) exit 1; print v[3] }'; }

# ---- PostgreSQL: execution time of the sort, in memory, without parallel workers or JIT.
psql_run -c "CREATE EXTENSION talvex" -c "CREATE TABLE people(name text)"
psql_run -c "COPY people FROM STDIN" <"$work/names.txt"
psql_run -c "VACUUM ANALYZE people"
[ "$(psql_run -c "SELECT count(*) FROM pg_collation WHERE collname = 'de-x-icu'")" = 1 ] ||
  fail "the server has no ICU collation de-x-icu"
settings="SET work_mem = '4GB'; SET max_parallel_workers_per_gather = 0; SET jit = off;"
pg_time() {
  for run in 1 2 3 4 5; do
    psql_run -c "$settings" -c "EXPLAIN (ANALYZE, TIMING OFF, COSTS OFF) $1" |
      sed -n 's/^Execution Time: \([0-9.]*\) ms$/\1/p'
  done | median
}
pg_talvex=$(pg_time "SELECT name FROM people ORDER BY talvex.sortkey(name, 'GERMAN_DIN')") || fail "timing talvex.sortkey"
pg_icu=$(pg_time "SELECT name FROM people ORDER BY name COLLATE \"de-x-icu\"") || fail "timing de-x-icu"

# ---- SQLite: the whole sort; only the last row is returned.
db="$work/names.db"
sqlite3 "$db" "CREATE TABLE people(name TEXT)" ".mode csv" ".import $work/names.txt people"
last=$((rows - 1))
export KDN_NLS="$data"
sqlite_time() {
  for run in 1 2 3 4 5; do
    # The shell times statements read from its input, not those of its command line.
    printf '.load %s\n.timer on\nSELECT name FROM people ORDER BY name COLLATE %s LIMIT 1 OFFSET %s;\n' \
      "$module" "$1" "$last" | sqlite3 -bail "$db" |
      sed -n 's/^Run Time: real \([0-9.]*\) .*/\1/p' | awk '{ print $1 * 1000 }'
  done | median
}
sqlite_talvex=$(sqlite_time talvex_german_din) || fail "timing talvex_german_din"
sqlite_nocase=$(sqlite_time NOCASE) || fail "timing NOCASE"

printf '%-62s %10s\n' "sort of $rows names, median of 5, core $core" "ms"
printf '%-62s %10.1f\n' "PostgreSQL ORDER BY talvex.sortkey(name, 'GERMAN_DIN')" "$pg_talvex"
printf '%-62s %10.1f\n' "PostgreSQL ORDER BY name COLLATE \"de-x-icu\" (ICU)" "$pg_icu"
printf '%-62s %10.1f\n' "SQLite ORDER BY name COLLATE talvex_german_din" "$sqlite_talvex"
printf '%-62s %10.1f\n' "SQLite ORDER BY name COLLATE NOCASE" "$sqlite_nocase"
awk -v a="$pg_talvex" -v b="$pg_icu" -v c="$sqlite_talvex" -v d="$sqlite_nocase" 'BEGIN {
  printf "ratio PostgreSQL talvex.sortkey / ICU collation: %.2f\n", a / b
  printf "ratio SQLite talvex_german_din / NOCASE:          %.2f\n", c / d
}'
