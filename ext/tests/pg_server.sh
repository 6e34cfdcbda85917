# pg_server.sh: a private PostgreSQL server with the talvex extension, for the tests and the
# benchmark; sourced. Set pg_config, pgbuild, pgsource, talvex_include, talvex_lib and data, then
# call pg_server_start: it installs the extension with DESTDIR into a staging copy of the
# server's directories (beside copies of the server's programs, which find their share and
# library directories relative to themselves), makes a cluster in a temporary directory and
# starts it on a Unix socket only, with talvex preloaded and talvex.data_dir set. As root the
# server runs as the postgres user (initdb refuses root). psql_run runs psql against it; the
# server is stopped and everything removed when the shell exits. Sets $work, a directory for
# the caller's files. pg_server_available says whether there is a server to start.

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/server.log" ] && tail -20 "$work/server.log" >&2
  exit 1
}

psql_run() {
  $as_server psql -X -q -At -v ON_ERROR_STOP=1 -h "$socket" -U talvex_test -d postgres "$@"
}

pg_server_available() {
  bindir=$("$pg_config" --bindir)
  sharedir=$("$pg_config" --sharedir)
  pkglibdir=$("$pg_config" --pkglibdir)
  [ -x "$bindir/postgres" ] && [ -x "$bindir/initdb" ] && [ -x "$bindir/pg_ctl" ]
}

pg_server_start() {

  root=$(mktemp -d "${TMPDIR:-/tmp}/talvex-pg.XXXXXX")
  chmod 755 "$root"
  stage="$root/stage"
  cluster="$root/cluster"
  socket="$root/socket"
  work="$root/work"
  mkdir -p "$cluster" "$socket" "$work"
  as_server=""
  if [ "$(id -u)" = 0 ]; then
    as_server="runuser -u postgres --"
    chown postgres "$cluster" "$socket" "$work"
  fi
  server_started=""
  trap pg_server_cleanup EXIT
  trap 'exit 1' INT TERM

  # The install command of the README, into the staging tree.
  env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -s -C "$pgbuild" -f "$pgsource/Makefile" VPATH="$pgsource" PG_CONFIG="$pg_config" \
    TALVEX_INCLUDEDIR="$talvex_include" TALVEX_LIBDIR="$talvex_lib" DESTDIR="$stage" install >/dev/null ||
    fail "make install DESTDIR=$stage"
  [ -f "$stage$sharedir/extension/talvex.control" ] || fail "the control file was not installed under DESTDIR"
  [ -f "$stage$pkglibdir/talvex.so" ] || fail "the module was not installed under DESTDIR"

  # The server's programs are copied (they resolve symbolic links to find their directories); the
  # rest of its directories is linked.
  mkdir -p "$stage$bindir"
  cp "$bindir/postgres" "$bindir/initdb" "$bindir/pg_ctl" "$stage$bindir/"
  link_missing "$sharedir" "$stage$sharedir"
  link_missing "$sharedir/extension" "$stage$sharedir/extension"
  link_missing "$pkglibdir" "$stage$pkglibdir"
  chmod -R a+rX "$stage"

  $as_server "$stage$bindir/initdb" -D "$cluster" -U talvex_test -A trust -E UTF8 --locale=C >"$work/initdb.log" 2>&1 ||
    { cat "$work/initdb.log" >&2; fail "initdb"; }

  {
    echo "listen_addresses = ''"
    echo "unix_socket_directories = $(conf_string "$socket")"
    echo "shared_preload_libraries = 'talvex'"
    echo "talvex.data_dir = $(conf_string "$data")"
    echo "max_worker_processes = 8"
    echo "max_parallel_workers = 8"
    echo "fsync = off"
  } >>"$cluster/postgresql.conf"

  # KDN_NLS names no data: the server must take its data from talvex.data_dir.
  $as_server env KDN_NLS=/nonexistent "$stage$bindir/pg_ctl" -D "$cluster" -l "$work/server.log" -w -t 60 start >/dev/null ||
    fail "the server did not start"
  server_started=1
}

link_missing() {
  for f in "$1"/*; do
    [ -e "$2/$(basename "$f")" ] || ln -s "$f" "$2/"
  done
}

# Settings go into the configuration file as data: quotes doubled, backslashes escaped.
conf_string() { printf "'%s'" "$(printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e "s/'/''/g")"; }

server_started=""
pg_server_cleanup() {
  if [ -n "$server_started" ]; then
    $as_server "$stage$bindir/pg_ctl" -D "$cluster" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  if [ -n "${root:-}" ]; then rm -rf "$root"; fi
}
