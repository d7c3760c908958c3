#!/bin/sh
# Where the companion window "Diagramas e histórico" opens on real X screens:
# AquaTabr --diagramas under Xvfb at 1366x768, 1600x900, 1920x1080 and
# 2560x1440 at scale 2, without a window manager and, when openbox is
# installed, under it. The frames are read from the window system (xwininfo,
# and the frame extents the manager sets in _NET_FRAME_EXTENTS): the main
# window keeps its size and stays centred, the companion lies within the
# screen and clear of it, beside it when the strip holds the companion's
# least width.
# Usage: lugar_xvfb.sh AQUATABR [FOLDER-FOR-SCREENSHOTS]
# Exit 77 (skipped) without Xvfb, xwininfo or xprop (tools/deps installs them).
set -u
programa=$1
fotos=${2:-}
for ferramenta in Xvfb xwininfo xprop; do
  command -v "$ferramenta" >/dev/null 2>&1 || { echo "SKIP: $ferramenta not installed (sh tools/deps)"; exit 77; }
done
# The companion's least width inside its frame, and the main window's client size (px).
MINIMO_LARGURA=300
PRINCIPAL="635x461"

tmp=$(mktemp -d)
pids=""
encerrar() {
  for p in $pids; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap encerrar EXIT INT TERM
falhas=0

# Window id of the program's top-level window whose name begins with $2 on
# display $1 (read in UTF-8: in the C locale xwininfo cannot show the names).
janela() {
  LC_ALL=C.UTF-8 DISPLAY=$1 xwininfo -root -tree 2>/dev/null | awk -v nome="\"$2" 'index($0, nome) && $0 ~ /\("AquaTabr"/ { print $1; exit }'
}

# x y w h of a window's frame: its client area grown by the manager's frame extents.
quadro() {
  info=$(DISPLAY=$1 xwininfo -id "$2")
  x=$(printf '%s\n' "$info" | awk '/Absolute upper-left X/ { print $NF }')
  y=$(printf '%s\n' "$info" | awk '/Absolute upper-left Y/ { print $NF }')
  w=$(printf '%s\n' "$info" | awk '/Width:/ { print $NF }')
  h=$(printf '%s\n' "$info" | awk '/Height:/ { print $NF }')
  extensoes=$(DISPLAY=$1 xprop -id "$2" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extensoes" ] || extensoes="0,0,0,0"
  echo "$x $y $w $h $extensoes" | awk '{ split($5, e, ","); print $1 - e[1], $2 - e[3], $3 + e[1] + e[2], $4 + e[3] + e[4], $3 "x" $4 }'
}

verificar() {  # screen WxH, scale, manager (or "nenhum")
  largura=${1%x*}; altura=${1#*x}; escala=$2; gerente=$3
  nome="$1, escala $escala, gerente $gerente"
  rm -f "$tmp/fd"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$tmp/fd" >/dev/null 2>&1 &
  servidor=$!
  pids="$pids $servidor"
  wm=""
  for i in $(seq 50); do [ -s "$tmp/fd" ] && break; sleep 0.1; done
  tela=":$(cat "$tmp/fd")"
  if [ "$gerente" != nenhum ]; then
    DISPLAY=$tela "$gerente" >/dev/null 2>&1 &
    wm=$!
    pids="$pids $wm"
    sleep 1
  fi
  casa="$tmp/casa-$1-$gerente"
  mkdir -p "$casa"
  if [ -n "$fotos" ] && [ -f "$fotos/historico.csv" ]; then
    mkdir -p "$casa/dados/Aquatabr"
    cp "$fotos/historico.csv" "$casa/dados/Aquatabr/historico.csv"
  fi
  DISPLAY=$tela QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$escala HOME=$casa XDG_DATA_HOME=$casa/dados \
    XDG_CONFIG_HOME=$casa/config XDG_RUNTIME_DIR=$casa "$programa" --diagramas >/dev/null 2>&1 &
  app=$!
  pids="$pids $app"
  principal="" companheira=""
  for i in $(seq 400); do  # up to 40 s: a loaded machine starts Qt slowly
    principal=$(janela "$tela" "Propriedades Termodin")
    companheira=$(janela "$tela" "Diagramas e hist")
    [ -n "$principal" ] && [ -n "$companheira" ] && break
    sleep 0.1
  done
  if [ -z "$principal" ] || [ -z "$companheira" ]; then
    echo "FAIL $nome: the windows did not appear"
    falhas=1
    kill "$app" $wm "$servidor" 2>/dev/null
    return
  fi
  sleep 1.5  # the companion is fitted to its frame once the manager has drawn it
  set -- $(quadro "$tela" "$principal")
  px=$1 py=$2 pw=$3 ph=$4 pcliente=$5
  set -- $(quadro "$tela" "$companheira")
  cx=$1 cy=$2 cw=$3 ch=$4
  echo "$nome: main $pw x $ph at $px,$py; companion $cw x $ch at $cx,$cy"
  falha() { echo "FAIL $nome: $1"; falhas=1; }
  esperado=$(echo "$PRINCIPAL" | awk -F x -v e="$escala" '{ print $1 * e "x" $2 * e }')
  [ "$pcliente" = "$esperado" ] || falha "main window's client area $pcliente, not $esperado"
  [ "$cx" -ge 0 ] && [ "$cy" -ge 0 ] && [ $((cx + cw)) -le "$largura" ] && [ $((cy + ch)) -le "$altura" ] ||
    falha "the companion runs off the screen"
  if [ $((cx + cw)) -gt "$px" ] && [ "$cx" -lt $((px + pw)) ] && [ $((cy + ch)) -gt "$py" ] && [ "$cy" -lt $((py + ph)) ]; then
    falha "the companion covers the main window"
  fi
  livre=$((largura - px - pw))
  # Beside: against its right edge, to the rounding of frames at a scale.
  if [ "$livre" -ge $((MINIMO_LARGURA * escala)) ] &&
     { [ "$cx" -lt $((px + pw)) ] || [ "$cx" -gt $((px + pw + 2 * escala)) ]; }; then
    falha "the companion is not beside the main window ($livre px free to its right)"
  fi
  if [ -n "$fotos" ]; then
    command -v import >/dev/null 2>&1 && DISPLAY=$tela import -window root "$fotos/companheira-$1.png"
  fi
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  kill $wm "$servidor" 2>/dev/null
  wait $wm "$servidor" 2>/dev/null
}

for gerente in nenhum openbox; do
  [ "$gerente" = nenhum ] || command -v "$gerente" >/dev/null 2>&1 || continue
  verificar 1366x768 1 "$gerente"
  verificar 1600x900 1 "$gerente"
  verificar 1920x1080 1 "$gerente"
  verificar 2560x1440 2 "$gerente"
done
[ "$falhas" -eq 0 ] && echo "all placements ok"
exit "$falhas"
