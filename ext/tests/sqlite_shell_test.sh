#!/bin/sh
# The SQLite extension in the sqlite3 shell: loaded with .load and with load_extension(), a
# table of generated words sorted by the collation, by talvex_sortkey (equal keys by the bytes)
# and by `talvex sort` of the same words gives one order; errors reach the shell as errors.
# Arguments: SQLITE3 MODULE TALVEX DATA_DIR WORK_DIR
set -eu
sqlite=$1 module=$2 tool=$3 data=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
export KDN_NLS="$data"
db="$work/words.db"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# 20000 words from letters that the German sorts weigh differently: umlauts, ß, case, accents.
awk 'BEGIN {
  n = split("a,ä,b,c,d,e,é,f,o,ö,s,ß,u,ü,z,A,Ä,O,Ö,U,Ü,S,Z,-,ss,ae", letter, ",")
  seed = 1
  for (i = 0; i < 20000; i++) {
    w = ""
    for (k = 0; k <= i % 8; k++) {
      seed = (seed * 1103515245 + 12345) % 2147483648
      w = w letter[1 + int(seed / 65536) % n]
    }
    print w
  }
}' >"$work/words.txt"

"$sqlite" -bail "$db" <<EOF
CREATE TABLE w(w TEXT);
.mode csv
.import "$work/words.txt" w
EOF
[ "$("$sqlite" "$db" 'SELECT count(*) FROM w')" = 20000 ] || fail "the words were not imported"

# The default sort of de_DE is GENERIC (data/boot.txt).
"$sqlite" -bail "$db" >"$work/by_collation.txt" <<EOF
.load $module
SELECT w FROM w ORDER BY w COLLATE talvex_generic;
EOF
# load_extension() takes the path as an SQL literal: quotes doubled.
module_literal=$(printf '%s' "$module" | sed "s/'/''/g")
"$sqlite" -bail "$db" >"$work/by_key.txt" <<EOF
.output /dev/null
SELECT load_extension('$module_literal');
.output stdout
SELECT w FROM w ORDER BY talvex_sortkey(w, 'GENERIC'), CAST(w AS BLOB);
EOF
"$tool" sort --locale de_DE <"$work/words.txt" >"$work/by_tool.txt"

[ "$(wc -l <"$work/by_collation.txt")" -eq 20000 ] || fail "the collation's order lost rows"
cmp "$work/by_collation.txt" "$work/by_key.txt" || fail "ORDER BY COLLATE talvex_generic differs from ORDER BY talvex_sortkey"
cmp "$work/by_collation.txt" "$work/by_tool.txt" || fail "ORDER BY COLLATE talvex_generic differs from talvex sort --locale de_DE"
# The same words as first given, so that the orders compared are of one multiset.
sort "$work/words.txt" >"$work/a" && sort "$work/by_tool.txt" >"$work/b" && cmp "$work/a" "$work/b" || fail "words lost"

# An index with the collation serves the ORDER BY and keeps its order.
"$sqlite" -bail "$db" >"$work/by_index.txt" <<EOF
.load $module
CREATE INDEX w_din ON w(w COLLATE talvex_german_din);
SELECT w FROM w INDEXED BY w_din ORDER BY w COLLATE talvex_german_din;
EOF
"$sqlite" -bail "$db" >"$work/by_din_key.txt" <<EOF
.load $module
SELECT w FROM w ORDER BY talvex_sortkey(w, 'GERMAN_DIN'), CAST(w AS BLOB);
EOF
cmp "$work/by_index.txt" "$work/by_din_key.txt" || fail "the talvex_german_din index differs from the GERMAN_DIN keys"

# An error is the shell's error, with the offending name in it.
if "$sqlite" -bail "$db" ".load $module" "SELECT talvex_sortkey('a', 'NO_SUCH_SORT');" >"$work/out" 2>"$work/err"; then
  fail "an unknown sort was accepted"
fi
grep -q "talvex_sortkey: no linguistic sort 'NO_SUCH_SORT'" "$work/err" || fail "unexpected message: $(cat "$work/err")"
echo "sqlite shell test passed"
