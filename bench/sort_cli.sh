#!/bin/sh
# A benchmark of `talvex sort` against GNU sort on a large file of words, in the same run:
#   sh bench/sort_cli.sh [BUILD_DIR]            (default build/release)
# It makes a file of words drawn from the word lists of tests/datac/words (1 GiB by default;
# SORT_BENCH_BYTES sets another size, SORT_BENCH_DIR the working directory), sorts it with
#   talvex sort --locale de_DE -S 256M --parallel=4
#   LC_ALL=de_DE.UTF-8 sort -S 256M --parallel=4
# (making the de_DE.UTF-8 locale with localedef when the machine lacks it, and checking that GNU
# sort then orders German), and prints each one's wall time and peak memory (GNU time). Then it
# checks talvex's output: in order (talvex sort -c), holding every input line (the same lines in
# byte order as the input), and, on a 50 MiB part of the input, equal to a sort held in memory.
# This is a benchmark, not a test: it takes minutes and several GiB of disk.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
tool=$PWD/$build/talvex
work=${SORT_BENCH_DIR:-${TMPDIR:-/tmp}/talvex-sort-bench}
bytes=${SORT_BENCH_BYTES:-1073741824}
budget=256M
threads=4
[ -x "$tool" ] || { echo "sort_cli.sh: no talvex tool at $tool (build it: cmake --build --preset release --target talvex_cli talvex_data)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "sort_cli.sh: GNU time is missing (sh scripts/setup.sh installs it)" >&2; exit 2; }
export KDN_NLS=${KDN_NLS:-$PWD/$build/data}
mkdir -p "$work"

# The German locale of the C library, for GNU sort.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "making the locale de_DE.UTF-8 with localedef"
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
german=$(printf 'Zebra\nOase\nÄpfel\n' | LC_ALL=de_DE.UTF-8 sort | tr '\n' ' ')
if [ "$german" != "Äpfel Oase Zebra " ]; then
  echo "sort_cli.sh: GNU sort does not order German under de_DE.UTF-8 (it gives: $german)" >&2
  exit 1
fi

# The input: words of the lists (without their comments and marks), drawn at random with a fixed
# seed until the file holds the size asked for.
input=$work/words-$bytes.txt
if [ ! -s "$input" ]; then
  echo "writing $bytes bytes of words to $input"
  grep -vh '^#' tests/datac/words/*.txt | sed 's/^= //' | grep -v '^$' > "$work/words.txt"
  LC_ALL=C awk -v size="$bytes" 'BEGIN { srand(20) } { w[NR] = $0 }
    END { total = 0; while (1) { x = w[int(rand() * NR) + 1]; total += length(x) + 1;
          if (total > size) break; print x } }' "$work/words.txt" > "$input"
fi
lines=$(wc -l < "$input")
echo "input: $(wc -c < "$input") bytes, $lines lines"

# Peak memory and wall time of one command, from GNU time.
measure() {
  label=$1
  shift
  /usr/bin/time -v -o "$work/time-$label.txt" "$@"
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time-$label.txt")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time-$label.txt")
  echo "$label: wall $wall, peak $((peak / 1024)) MiB"
}

sync
measure talvex "$tool" sort --locale de_DE -S $budget --parallel=$threads -T "$work" -o "$work/talvex.out" "$input"
measure gnu env LC_ALL=de_DE.UTF-8 sort -S $budget --parallel=$threads -T "$work" -o "$work/gnu.out" "$input"

seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }'; }
t_wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time-talvex.txt" | seconds)
g_wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time-gnu.txt" | seconds)
t_peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time-talvex.txt")
awk -v t="$t_wall" -v g="$g_wall" -v p="$t_peak" 'BEGIN {
  printf "talvex is %.2f times as fast as GNU sort; its peak memory is %.2f times -S %s\n", g / t, p / 1024 / 256, "256M" }'

# The output: in order, and every input line (the same lines, in byte order, as the input).
"$tool" sort --locale de_DE -c "$work/talvex.out" && echo "talvex output: in order"
out_lines=$(wc -l < "$work/talvex.out")
[ "$out_lines" = "$lines" ] || { echo "talvex output: $out_lines lines, the input has $lines" >&2; exit 1; }
a=$(LC_ALL=C sort -S $budget --parallel=$threads -T "$work" "$input" | md5sum)
b=$(LC_ALL=C sort -S $budget --parallel=$threads -T "$work" "$work/talvex.out" | md5sum)
[ "$a" = "$b" ] || { echo "talvex output: not the lines of the input" >&2; exit 1; }
echo "talvex output: every input line, $out_lines lines"

# On a 50 MiB part: the external sort gives what a sort in memory gives.
head -c 52428800 "$input" | sed '$d' > "$work/part.txt"
"$tool" sort --locale de_DE -S 4G --parallel=1 "$work/part.txt" > "$work/part-memory.out"
"$tool" sort --locale de_DE -S 16M --parallel=$threads -T "$work" "$work/part.txt" > "$work/part-external.out"
cmp "$work/part-memory.out" "$work/part-external.out" && echo "50 MiB part: the external sort equals the sort in memory"
rm -f "$work/talvex.out" "$work/gnu.out" "$work/part-memory.out" "$work/part-external.out"
