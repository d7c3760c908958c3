#!/bin/sh
# Start-up time, peak memory and press time of the window program.
# Usage: bench/ui_bench.sh [build-dir]   (default build; needs AquaTabr and ui_bench built:
#        cmake --build build --target AquaTabr ui_bench)
# Runs on a real X server: the current DISPLAY, else a private Xvfb through xvfb-run, else Qt's
# offscreen platform. Limits: window shown within 0.5 s of the start, peak resident memory at
# most 80 MB, a press computed and shown within 1 ms. Exit status 1 when a limit is missed.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}

if [ "${2:-}" != "--dentro" ]; then
  for f in "$build/ui/AquaTabr" "$build/bench/ui_bench"; do
    [ -x "$f" ] || { echo "no executable at $f: cmake --build $build --target AquaTabr ui_bench" >&2; exit 2; }
  done
  if [ -n "${DISPLAY:-}" ]; then
    exec sh "$0" "$build" --dentro "X server $DISPLAY"
  elif command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" "$build" --dentro "Xvfb"
  else
    QT_QPA_PLATFORM=offscreen exec sh "$0" "$build" --dentro "Qt offscreen platform"
  fi
fi

echo "display: $3"
export LC_ALL=C
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falhou=0
limite() {  # name value limit unit
  if awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then r=ok; else r=FAILED; falhou=1; fi
  printf '%-34s %10s %s   (limit %s %s) %s\n' "$1" "$2" "$4" "$3" "$4" "$r"
}

# Start to window shown: the wall clock before the process starts, against the moment its
# window is exposed. Ten runs; the worst counts.
: >"$tmp/inicio"
for i in 1 2 3 4 5 6 7 8 9 10; do
  "$build/bench/ui_bench" --inicio="$(date +%s%N)" 2>/dev/null >>"$tmp/inicio"
done
mediana=$(sort -n "$tmp/inicio" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
pior=$(sort -n "$tmp/inicio" | tail -n 1)
echo "start to window shown, 10 runs: median $mediana ms"
limite "start to window shown (worst)" "$pior" 500 ms

# Peak memory of the program itself, left running for two seconds.
/usr/bin/time -v timeout -s TERM 2 "$build/ui/AquaTabr" >/dev/null 2>"$tmp/tempo" || true
pico=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$tmp/tempo")
limite "peak memory of AquaTabr" "$(awk -v k="$pico" 'BEGIN { printf "%.1f", k / 1024 }')" 80 MB

# One press: computed (conversions, state, eight texts) and computed and painted.
"$build/bench/ui_bench" --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null >"$tmp/bench.csv"
por_pressao() {  # benchmark name -> mean time per press in ms
  awk -F, -v n="\"$1\"" '$1 == n { f = ($5 == "us") ? 1e-3 : ($5 == "ns") ? 1e-6 : 1; printf "%.3f", $3 * f }' "$tmp/bench.csv"
}
echo "press computed only: $(por_pressao BM_PressaoCalculada) ms"
limite "press computed and shown" "$(por_pressao BM_PressaoMostrada)" 1 ms

exit $falhou
