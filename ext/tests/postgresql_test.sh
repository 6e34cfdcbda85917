#!/bin/sh
# The PostgreSQL extension on a private server (pg_server.sh): installed with DESTDIR, loaded
# with talvex.data_dir set and KDN_NLS naming nothing. Checks the functions, their errors'
# SQLSTATEs, and that a parallel plan over ROWS rows and a table partitioned in four order the
# rows as `talvex sort` does.
# Arguments: PG_CONFIG PG_BUILD_DIR PG_SOURCE_DIR TALVEX_INCLUDEDIR TALVEX_LIBDIR TALVEX DATA_DIR [ROWS]
set -eu
pg_config=$1 pgbuild=$2 pgsource=$3 talvex_include=$4 talvex_lib=$5 tool=$6 data=$7 rows=${8:-1000000}

. "$(dirname "$0")/pg_server.sh"
if ! pg_server_available; then
  echo "no PostgreSQL server beside $pg_config: skipped"
  exit 0
fi
pg_server_start

# ---- the functions
psql_run -c "CREATE EXTENSION talvex" || fail "CREATE EXTENSION"
psql_run -v data="$data" >"$work/values.txt" 2>&1 <<'EOF' || { cat "$work/values.txt" >&2; fail "the value queries"; }
SELECT count(*) FILTER (WHERE provolatile = 'i' AND proisstrict AND proparallel = 's') || '/' || count(*)
  FROM pg_proc WHERE pronamespace = 'talvex'::regnamespace;
SELECT current_setting('talvex.data_dir') = :'data';
SELECT talvex.to_char(timestamp '2024-03-05 14:07:09', 'DD-MON-YYYY HH24:MI:SS');
SELECT talvex.to_char(timestamp '2024-03-05 14:07:09', 'FMDay, DD. Month YYYY', 'de_DE');
SELECT talvex.to_char(date '2024-02-29', 'DD.MM.YYYY', '1031');
SELECT '[' || talvex.to_char(1234.5, '9G999D99', 'de-DE') || ']';
SELECT talvex.to_char(-123456789012345678901234.5, 'FMS999999999999999999999999D9');
SELECT talvex.to_date('05-MAR-1999', 'DD-MON-YYYY');
SELECT talvex.to_date('5. März 1999 13:45', 'FMDD. Month YYYY HH24:MI', 'de_DE');
SELECT talvex.to_number('1.234,50', '9G999D99', 'de_DE');
SELECT talvex.to_number('-0.001', 'S0D999');
SELECT talvex.upper('straße'), talvex.lower('ÄPFEL'), talvex.initcap('hello wORLD'), talvex.lower('ISTANBUL', 'tr_TR');
SELECT talvex.sortkey('Äpfel', 'GERMAN_DIN') < talvex.sortkey('Apfel', 'GERMAN_DIN'),
       talvex.sortkey('Äpfel', 'SWEDISH') > talvex.sortkey('Zebra', 'swedish');
SELECT talvex.upper(NULL) IS NULL, talvex.sortkey('a', NULL) IS NULL, talvex.to_char(1::numeric, NULL) IS NULL;
-- Round trips under one model.
SELECT bool_and(talvex.to_date(talvex.to_char(t, m, l), m, l) = t)
  FROM (VALUES (timestamp '2024-03-05 14:07:09', 'DD-MON-YYYY HH24:MI:SS', 'en_US'),
               (timestamp '1999-12-31 23:59:59', 'YYYYMMDDHH24MISS', 'en_US'),
               (timestamp '2000-02-29 08:05:00', 'FMDay DD Month YYYY HH24:MI', 'de_DE')) v(t, m, l);
SELECT bool_and(talvex.to_number(talvex.to_char(n, m, l), m, l) = n)
  FROM (VALUES (1234.5, '9G999D99', 'de_DE'), (-0.001, 'S0D999', 'en_US'), (-42, 'FM999MI', 'en_US'),
               (12345678901234567890.5, '99999999999999999999D9', 'en_US'), (1.5e-7, '9D9EEEE', 'en_US')) v(n, m, l);
EOF
cat >"$work/values.want" <<'EOF'
8/8
t
05-MAR-2024 14:07:09
Dienstag, 5. März 2024
29.02.2024
[ 1.234,50]
-123456789012345678901234.5
1999-03-05 00:00:00
1999-03-05 13:45:00
1234.5
-0.001
STRASSE|äpfel|Hello World|ıstanbul
t|t
t|t|t
t
t
EOF
diff "$work/values.want" "$work/values.txt" || fail "the function values differ"

# ---- errors and their SQLSTATEs
psql_run >"$work/errors.txt" 2>&1 <<'EOF' || { cat "$work/errors.txt" >&2; fail "the error queries"; }
CREATE FUNCTION pg_temp.outcome(query text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE query;
  RETURN 'ok';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ' ' || SQLERRM;
END $$;
SELECT pg_temp.outcome(q) FROM (VALUES
  ($q$SELECT talvex.to_date('32-01-2000', 'DD-MM-YYYY')$q$),
  ($q$SELECT talvex.to_date('31-02-2000', 'DD-MM-YYYY')$q$),
  ($q$SELECT talvex.to_date('2', 'Q')$q$),
  ($q$SELECT talvex.to_number('12x', '99')$q$),
  ($q$SELECT talvex.to_number('12', 'XYZ')$q$),
  ($q$SELECT talvex.to_char(1::numeric, 'XYZ')$q$),
  ($q$SELECT talvex.to_char(99999::numeric, '999')$q$),
  ($q$SELECT talvex.sortkey('a', 'NO_SUCH_SORT')$q$),
  ($q$SELECT talvex.upper('a', 'xx_YY')$q$),
  ($q$SELECT talvex.to_char(timestamp '2024-01-01', 'DD', 'nowhere')$q$),
  ($q$SELECT talvex.to_char('NaN'::numeric, '9')$q$),
  ($q$SELECT talvex.to_char(-1e130::numeric, '9')$q$),
  ($q$SELECT talvex.to_char('infinity'::timestamp, 'DD')$q$),
  ($q$SET talvex.data_dir = '/tmp'$q$)
) v(q);
EOF
cat >"$work/errors.want" <<'EOF'
22007 talvex.to_date: the text '32-01-2000' does not match the date model 'DD-MM-YYYY'
22007 talvex.to_date: the text '31-02-2000' names no date of the calendar
22007 talvex.to_date: the date model 'Q' cannot be read (or the text '2' does not match it)
22P02 talvex.to_number: the text '12x' does not match the number model '99'
22P02 talvex.to_number: the number model 'XYZ' cannot be read
22P02 talvex.to_char: the number model 'XYZ' cannot be read
22P02 talvex.to_char: the value '99999' cannot be written with the number model '999'
22023 talvex.sortkey: no linguistic sort 'NO_SUCH_SORT' in the data directory
22023 talvex.upper: unknown locale 'xx_YY'
22023 talvex.to_char: unknown locale 'nowhere'
22023 talvex.to_char: NaN is not a number
22003 talvex.to_char: '-10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000' is out of range (magnitudes up to 1E126)
22008 talvex.to_char: the timestamp is out of range (years 0 to 9999)
55P02 parameter "talvex.data_dir" cannot be changed without restarting the server
EOF
diff "$work/errors.want" "$work/errors.txt" || fail "the errors differ"

# ---- one order: a parallel plan, a partitioned table's merged indexes, and talvex sort
psql_run -v rows="$rows" <<'EOF' || fail "the word tables"
CREATE TABLE words AS
  SELECT i, (SELECT string_agg(letter[1 + (hashint4(i * 8 + k) & 2147483647) % array_length(letter, 1)], '')
               FROM generate_series(0, i % 8) k) AS w
    FROM generate_series(1, :rows) i,
         (SELECT '{a,ä,b,c,d,e,é,f,o,ö,s,ß,u,ü,z,A,Ä,O,Ö,U,Ü,S,Z,-,ss,ae}'::text[] AS letter) alphabet;
ANALYZE words;
CREATE TABLE parted (i int, w text) PARTITION BY HASH (i);
CREATE TABLE parted0 PARTITION OF parted FOR VALUES WITH (MODULUS 4, REMAINDER 0);
CREATE TABLE parted1 PARTITION OF parted FOR VALUES WITH (MODULUS 4, REMAINDER 1);
CREATE TABLE parted2 PARTITION OF parted FOR VALUES WITH (MODULUS 4, REMAINDER 2);
CREATE TABLE parted3 PARTITION OF parted FOR VALUES WITH (MODULUS 4, REMAINDER 3);
INSERT INTO parted SELECT i, w FROM words;
CREATE INDEX parted_key ON parted (talvex.sortkey(w, 'GENERIC'), w COLLATE "C");
ANALYZE parted;
EOF

parallel="SET max_parallel_workers_per_gather = 4; SET parallel_setup_cost = 0; SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0; SET enable_indexscan = off; SET enable_bitmapscan = off;"
by_key="SELECT w FROM words ORDER BY talvex.sortkey(w, 'GENERIC'), w COLLATE \"C\""
psql_run -c "$parallel" -c "EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) $by_key" >"$work/parallel.plan"
grep -q "Gather Merge" "$work/parallel.plan" || { cat "$work/parallel.plan" >&2; fail "no parallel plan"; }
grep -Eq "Workers Launched: [1-9]" "$work/parallel.plan" || { cat "$work/parallel.plan" >&2; fail "no workers"; }
psql_run -c "$parallel" -c "$by_key" >"$work/by_parallel.txt"

merged="SET enable_sort = off; SET enable_seqscan = off; SET max_parallel_workers_per_gather = 0;"
by_partitions="SELECT w FROM parted ORDER BY talvex.sortkey(w, 'GENERIC'), w COLLATE \"C\""
psql_run -c "$merged" -c "EXPLAIN (COSTS OFF) $by_partitions" >"$work/partitions.plan"
grep -q "Merge Append" "$work/partitions.plan" || { cat "$work/partitions.plan" >&2; fail "no merge of the partitions"; }
psql_run -c "$merged" -c "$by_partitions" >"$work/by_partitions.txt"

psql_run -c "SELECT w FROM words" >"$work/words.txt"
# The default sort of de_DE is GENERIC (data/boot.txt).
KDN_NLS="$data" "$tool" sort --locale de_DE <"$work/words.txt" >"$work/by_tool.txt"

[ "$(wc -l <"$work/by_tool.txt")" -eq "$rows" ] || fail "talvex sort did not give $rows lines"
cmp "$work/by_tool.txt" "$work/by_parallel.txt" || fail "the parallel plan's order differs from talvex sort"
cmp "$work/by_tool.txt" "$work/by_partitions.txt" || fail "the partitioned table's order differs from talvex sort"
echo "postgresql test passed ($rows rows)"
