#!/bin/sh
# Batch throughput and peak memory of aquatab-cli --csv.
# Usage: bench/cli_bench.sh [path/to/aquatab-cli]   (default build/cli/aquatab-cli)
# Generates mixed rows (the four options over the whole range, with a few bad
# and failing ones) and measures, in one run:
#   - rows per second on 100,000 rows with --tarefas 1 and --tarefas 2, best of
#     five alternating runs each (the machine may be shared), and their ratio
#     (target: at least 1.7);
#   - the peak resident set for 10,000 and 100,000 rows (about the same: the
#     batch streams), and for 1 GB of zeros on a pipe (a field without end:
#     target under 32 MB).
# Needs /usr/bin/time (Debian package time).
set -eu
cd "$(dirname "$0")/.."
cli=${1:-build/cli/aquatab-cli}
[ -x "$cli" ] || { echo "no executable at $cli: build it first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Deterministic mix: a linear congruential generator, so every run times the same rows.
generate() {
  awk -v n="$1" 'BEGIN {
    seed = 12345
    print "opcao,pressao_bar,valor"
    for (i = 0; i < n; i++) {
      seed = (seed * 1103515245 + 12345) % 2147483648; a = seed / 2147483648
      seed = (seed * 1103515245 + 12345) % 2147483648; b = seed / 2147483648
      p = 0.01 * exp(a * log(19000))          # 0.01 to 190 bar, even in log p
      k = i % 50
      if (k == 49)      printf "1,abc,%d\n", i % 500           # bad number
      else if (k == 48) printf "2,0,%d\n", 100 + i % 3000      # pressure out of range
      else if (i % 4 == 0) printf "1,%.6g,%.6g\n", p, 1 + b * 1299
      else if (i % 4 == 1) printf "2,%.6g,%.6g\n", p, 50 + b * 3700
      else if (i % 4 == 2) printf "3,%.6g,%.6g\n", p, 0.2 + b * 8.3
      else                 printf "4,%.6g,%.6g\n", p, b
    }
  }'
}

generate 10000 >"$tmp/10k.csv"
generate 100000 >"$tmp/100k.csv"

field() {  # name of a /usr/bin/time -v line -> its value
  sed -n "s/.*$1: //p" "$tmp/err.txt"
}

seconds() {  # h:mm:ss or m:ss -> seconds
  echo "$1" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }'
}

# run ROWS FILE TASKS: one timed batch; sets wall, cpu, rate, peak; checks the row count.
run() {
  /usr/bin/time -v "$cli" --csv --tarefas "$3" "$2" >"$tmp/out.csv" 2>"$tmp/err.txt" || true
  rows=$(($(wc -l <"$tmp/out.csv") - 1))
  [ "$rows" -eq "$1" ] || { echo "expected $1 result rows, got $rows" >&2; exit 1; }
  wall=$(seconds "$(field 'Elapsed (wall clock) time (h:mm:ss or m:ss)')")
  peak=$(field 'Maximum resident set size (kbytes)')
  cpu=$(awk -v u="$(field 'User time (seconds)')" -v s="$(field 'System time (seconds)')" 'BEGIN { printf "%.2f", u + s }')
  rate=$(awk -v n="$1" -v s="$wall" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
}

echo "Throughput, 100000 rows (best of 5 alternating runs):"
best1=0
best2=0
for i in 1 2 3 4 5; do
  run 100000 "$tmp/100k.csv" 1
  printf '  --tarefas 1: %6.2f s wall, %5s s CPU, %7s rows/s\n' "$wall" "$cpu" "$rate"
  [ "$rate" -gt "$best1" ] && best1=$rate
  cp "$tmp/out.csv" "$tmp/out1.csv"
  run 100000 "$tmp/100k.csv" 2
  printf '  --tarefas 2: %6.2f s wall, %5s s CPU, %7s rows/s\n' "$wall" "$cpu" "$rate"
  [ "$rate" -gt "$best2" ] && best2=$rate
  cmp -s "$tmp/out.csv" "$tmp/out1.csv" || { echo "output differs between 1 and 2 tasks" >&2; exit 1; }
done
failed=$(awk -F, 'NR > 1 && $NF != ""' "$tmp/out.csv" | wc -l)
warned=$(awk -F, 'NR > 1 && $NF == "" && $(NF-1) != ""' "$tmp/out.csv" | wc -l)
ratio=$(awk -v a="$best2" -v b="$best1" 'BEGIN { printf "%.2f", a / b }')
verdict=$(awk -v r="$ratio" 'BEGIN { print (r >= 1.7 ? "met" : "NOT met") }')
echo "  best: $best1 rows/s with 1 task, $best2 rows/s with 2 tasks: ratio $ratio (target 1.7: $verdict)"
echo "  ($failed failed rows, $warned rows with a warning, on $(nproc) cores)"

echo "Peak memory (--tarefas 2):"
for n in 10000 100000; do
  if [ "$n" -eq 10000 ]; then f="$tmp/10k.csv"; else f="$tmp/100k.csv"; fi
  run "$n" "$f" 2
  printf '  %7d rows: peak RSS %6s kB\n' "$n" "$peak"
done
head -c 1G /dev/zero | /usr/bin/time -v "$cli" --csv >"$tmp/out.csv" 2>"$tmp/err.txt" || true
peak=$(field 'Maximum resident set size (kbytes)')
wall=$(seconds "$(field 'Elapsed (wall clock) time (h:mm:ss or m:ss)')")
status=$(field 'Exit status')
printf '  1 GB of zeros on a pipe: peak RSS %6s kB, %.2f s, exit %s, %d result row(s) (target under 32768 kB)\n' \
  "$peak" "$wall" "$status" "$(($(wc -l <"$tmp/out.csv") - 1))"
