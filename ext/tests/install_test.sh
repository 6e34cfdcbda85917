#!/bin/sh
# Installing: `cmake --install` with a prefix writes nothing outside it (checked under DESTDIR),
# and the installed SQLite extension, moved elsewhere with its prefix, loads beside the library
# and finds the installed data with KDN_NLS unset.
# Arguments: CMAKE BUILD_DIR SQLITE3 WORK_DIR
set -eu
cmake=$1 build=$2 sqlite=$3 work=$4
rm -rf "$work"
mkdir -p "$work/dest"
work=$(cd "$work" && pwd)
prefix="$work/prefix"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

DESTDIR="$work/dest" "$cmake" --install "$build" --prefix "$prefix" >/dev/null
outside=$(cd "$work/dest" && find . ! -type d | grep -v "^\.$prefix/" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
[ -f "$work/dest$prefix/lib/libtalvex_sqlite.so" ] || fail "libtalvex_sqlite.so is not installed beside the library"

mv "$work/dest$prefix" "$work/moved"
unset KDN_NLS NLS_SORT
got=$("$sqlite" :memory: ".load $work/moved/lib/libtalvex_sqlite" \
  "SELECT talvex_upper('straße') || ' ' || group_concat(w, ',') FROM (SELECT column1 AS w FROM (VALUES ('Zebra'), ('Äpfel'), ('Apfel')) ORDER BY w COLLATE talvex_german_din);")
[ "$got" = "STRASSE Äpfel,Apfel,Zebra" ] || fail "the installed extension gave: $got"
echo "install test passed"
