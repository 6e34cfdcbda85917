#!/bin/sh
# Installs what building and testing TALVEX needs on a Debian machine: the compilers, CMake, ICU,
# GoogleTest and Google Benchmark, the MinGW-w64 i686 and x86_64 tool chains, 32-bit and 64-bit
# Wine, and SQLite and PostgreSQL for the database extensions. Runs apt-get only for what is
# missing, and only as root; otherwise it says what to install.
set -eu

need=""
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in g++ cmake make pkg-config libicu-dev googletest libgtest-dev libbenchmark-dev \
           g++-mingw-w64-i686-posix clang libclang-rt-14-dev doxygen time locales; do
  have_pkg "$pkg" || need="$need $pkg"
done
# The database extensions: SQLite's library, headers and shell; a PostgreSQL server with the
# files to build its extensions (PGXS) of the same major version.
pg_version=${TALVEX_PG_VERSION:-15}
for pkg in sqlite3 libsqlite3-dev postgresql "postgresql-server-dev-$pg_version"; do
  have_pkg "$pkg" || need="$need $pkg"
done
if ! have_pkg wine32:i386 || ! command -v wine >/dev/null 2>&1; then
  need="$need wine32:i386 wine"
fi
# The 64-bit Windows build: its tool chain, and the 64-bit Wine loader that runs its programs.
for pkg in g++-mingw-w64-x86-64-posix wine64; do
  have_pkg "$pkg" || need="$need $pkg"
done

if [ -z "$need" ]; then
  echo "setup: everything is installed"
  exit 0
fi
if [ "$(id -u)" != 0 ]; then
  echo "setup: please install:$need" >&2
  exit 1
fi
case "$need" in
  *i386*) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
esac
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $need
echo "setup: installed$need"
