#!/bin/sh
# Opening time, press cost and memory of the companion window "Diagramas e histórico".
# Usage: bench/diagramas_bench.sh [build-dir]   (default build; needs AquaTabr, aquatab-cli and
#        diagramas_bench built: cmake --build build --target AquaTabr aquatab-cli diagramas_bench)
# Runs with a scratch home: an empty history, then one of 10^4 states read back at start.
# Runs on a real X server: the current DISPLAY, else a private Xvfb through xvfb-run, else Qt's
# offscreen platform. Limits: the companion shown with its diagram painted within 300 ms of F2,
# a press with the companion open at most 5 ms more than with it hidden (100 states in the
# history), peak resident memory of AquaTabr with the companion open at most 120 MB.
# Exit status 1 when a limit is missed.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}

if [ "${2:-}" != "--dentro" ]; then
  for f in "$build/ui/AquaTabr" "$build/bench/diagramas_bench"; do
    [ -x "$f" ] || { echo "no executable at $f: cmake --build $build --target AquaTabr diagramas_bench" >&2; exit 2; }
  done
  if [ -n "${DISPLAY:-}" ]; then
    exec sh "$0" "$build" --dentro "X server $DISPLAY"
  elif command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1600x900x24" sh "$0" "$build" --dentro "Xvfb"
  else
    QT_QPA_PLATFORM=offscreen exec sh "$0" "$build" --dentro "Qt offscreen platform"
  fi
fi

echo "display: $3"
export LC_ALL=C
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/casa" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/vazio" XDG_RUNTIME_DIR="$tmp"
mkdir -p "$HOME"
# A history of 10^4 states, as the batch writes it, where both programs look for theirs.
ESTADOS=10000
for programa in Aquatabr diagramas_bench; do mkdir -p "$tmp/cheio/$programa"; done
awk -v n=$ESTADOS 'BEGIN { print "opcao,pressao_bar,valor"; for (i = 0; i < n; i++) print 1 "," 1 + i % 189 "," 200 + i % 800 }' |
  "$build/cli/aquatab-cli" --csv >"$tmp/cheio/Aquatabr/historico.csv" 2>/dev/null || true
cp "$tmp/cheio/Aquatabr/historico.csv" "$tmp/cheio/diagramas_bench/historico.csv"
echo "history of $(($(wc -l <"$tmp/cheio/Aquatabr/historico.csv") - 1)) states: $(du -k "$tmp/cheio/Aquatabr/historico.csv" | cut -f1) kB"
falhou=0
limite() {  # name value limit unit
  if awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then r=ok; else r=FAILED; falhou=1; fi
  printf '%-44s %10s %s   (limit %s %s) %s\n' "$1" "$2" "$4" "$3" "$4" "$r"
}
mediana() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
pior() { sort -n | tail -n 1; }

# First opening by F2, the lines already computed: ten fresh processes.
: >"$tmp/f2"
for i in 1 2 3 4 5 6 7 8 9 10; do
  "$build/bench/diagramas_bench" --f2 2>/dev/null >>"$tmp/f2"
done
echo "F2 to companion painted, 10 runs: median $(mediana <"$tmp/f2") ms"
limite "F2 to companion painted (worst)" "$(pior <"$tmp/f2")" 300 ms

# AquaTabr: from the process start to the main window shown (the companion made, hidden);
# AquaTabr --diagramas: to both windows shown, the lines computed and painted.
: >"$tmp/inicio"
: >"$tmp/inicio2"
for i in 1 2 3 4 5 6 7 8 9 10; do
  "$build/bench/diagramas_bench" --inicio="$(date +%s%N)" 2>/dev/null >>"$tmp/inicio"
  "$build/bench/diagramas_bench" --inicio="$(date +%s%N)" --diagramas 2>/dev/null >>"$tmp/inicio2"
done
echo "start to main window shown, 10 runs: median $(mediana <"$tmp/inicio") ms, worst $(pior <"$tmp/inicio") ms"
echo "--diagramas: start to companion painted, 10 runs: median $(cut -d' ' -f2 "$tmp/inicio2" | mediana) ms, worst $(cut -d' ' -f2 "$tmp/inicio2" | pior) ms"
limite "start to main window shown (worst)" "$(pior <"$tmp/inicio")" 500 ms

# Peak memory of the program with the companion open, and without, left running for two seconds.
pico() {  # arguments of AquaTabr -> peak resident memory in MB
  /usr/bin/time -v timeout -s TERM 2 "$build/ui/AquaTabr" "$@" >/dev/null 2>"$tmp/tempo" || true
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); printf "%.1f", $2 / 1024 }' "$tmp/tempo"
}
echo "peak memory of AquaTabr, companion hidden: $(pico) MB"
limite "peak memory of AquaTabr --diagramas" "$(pico --diagramas)" 120 MB

# One press, computed and painted, with the companion open at three lengths of the history and
# hidden; the lines computed on one thread.
"$build/bench/diagramas_bench" --benchmark_format=csv 2>/dev/null >"$tmp/bench.csv"
ms() {  # benchmark name -> mean time in ms
  awk -F, -v n="\"$1\"" '$1 == n { f = ($5 == "us") ? 1e-3 : ($5 == "ns") ? 1e-6 : 1; printf "%.2f", $3 * f }' "$tmp/bench.csv"
}
aberta=$(ms "BM_PressaoComDiagramas/100/iterations:200")
fechada=$(ms "BM_PressaoSemDiagramas/iterations:200")
echo "press, companion open, history 0 / 100 / 1000: $(ms "BM_PressaoComDiagramas/0/iterations:200") / $aberta / $(ms "BM_PressaoComDiagramas/1000/iterations:200") ms"
echo "press, companion hidden: $fechada ms"
echo "lines computed on one thread: $(ms "BM_CalcularLinhas") ms"
limite "press cost of the open companion" "$(awk -v a="$aberta" -v f="$fechada" 'BEGIN { printf "%.2f", a - f }')" 5 ms

# The same with 10^4 states in the history, read back at start.
export XDG_DATA_HOME="$tmp/cheio"
: >"$tmp/f2c"
: >"$tmp/inicioc"
: >"$tmp/inicioc2"
for i in 1 2 3 4 5; do
  "$build/bench/diagramas_bench" --f2 2>/dev/null >>"$tmp/f2c"
  "$build/bench/diagramas_bench" --inicio="$(date +%s%N)" 2>/dev/null >>"$tmp/inicioc"
  "$build/bench/diagramas_bench" --inicio="$(date +%s%N)" --diagramas 2>/dev/null >>"$tmp/inicioc2"
done
echo "10^4 states: start to main window shown (history read), 5 runs: median $(mediana <"$tmp/inicioc") ms"
echo "10^4 states: --diagramas, start to companion painted, 5 runs: median $(cut -d' ' -f2 "$tmp/inicioc2" | mediana) ms"
echo "10^4 states: F2 to companion painted, 5 runs: median $(mediana <"$tmp/f2c") ms"
limite "10^4 states: F2 to companion painted (worst)" "$(pior <"$tmp/f2c")" 600 ms
echo "10^4 states: peak memory of AquaTabr, companion hidden: $(pico) MB"
limite "10^4 states: peak memory of AquaTabr --diagramas" "$(pico --diagramas)" 200 MB
"$build/bench/diagramas_bench" --benchmark_format=csv --benchmark_filter='HistoricoLido|Gravar|SemDiagramas' 2>/dev/null >"$tmp/bench.csv"
lido=$(ms "BM_PressaoComHistoricoLido/iterations:200")
fechada=$(ms "BM_PressaoSemDiagramas/iterations:200")
echo "10^4 states: press, companion open: $lido ms (hidden: $fechada ms)"
echo "10^4 states: history written (copy, CSV, sync, rename; off the window's thread): $(ms "BM_GravarHistorico") ms"
limite "10^4 states: press cost of the open companion" "$(awk -v a="$lido" -v f="$fechada" 'BEGIN { printf "%.2f", a - f }')" 10 ms

exit $falhou
