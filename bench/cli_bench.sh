#!/bin/sh
# Batch throughput and peak memory of aquatab-cli --csv.
# Usage: bench/cli_bench.sh [path/to/aquatab-cli]   (default build/cli/aquatab-cli)
# Generates mixed rows (the four options over the whole range, with a few bad
# and failing ones), times 100,000 rows on one core and compares the peak
# resident set of 10,000 and 100,000 rows, which must be about the same.
set -eu
cd "$(dirname "$0")/.."
cli=${1:-build/cli/aquatab-cli}
[ -x "$cli" ] || { echo "no executable at $cli: build it first" >&2; exit 2; }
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

run() {  # rows file -> elapsed seconds and peak kB on stdout
  /usr/bin/time -v taskset -c 0 "$cli" --csv "$2" >"$tmp/out.csv" 2>"$tmp/err.txt" || true
  rows=$(($(wc -l <"$tmp/out.csv") - 1))
  [ "$rows" -eq "$1" ] || { echo "expected $1 result rows, got $rows" >&2; exit 1; }
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$tmp/err.txt")
  user=$(sed -n 's/.*User time (seconds): //p' "$tmp/err.txt")
  sys=$(sed -n 's/.*System time (seconds): //p' "$tmp/err.txt")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/err.txt")
  failed=$(awk -F, 'NR > 1 && $NF != ""' "$tmp/out.csv" | wc -l)
  warned=$(grep -c 'INFORMA\|ATINGIDO' "$tmp/err.txt" || true)
  seconds=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  rate=$(awk -v n="$1" -v s="$seconds" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
  printf '%7d rows: %6.2f s wall (user %s s, sys %s s), %7s rows/s, peak RSS %6s kB, %d failed rows, %d diagnostic lines\n' \
    "$1" "$seconds" "$user" "$sys" "$rate" "$peak" "$failed" "$warned"
}

run 10000 "$tmp/10k.csv"
run 100000 "$tmp/100k.csv"
