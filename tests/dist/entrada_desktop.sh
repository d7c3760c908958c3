#!/bin/sh
# The desktop entry passes desktop-file-validate without an error, a warning or
# a hint, and its StartupWMClass is the window class that Qt gives the program:
# the application name, which is the program file's name cut at its first full
# stop, every character after the first in lower case.
# Usage: entrada_desktop.sh DESKTOP-FILE PROGRAM-FILE-NAME
set -u
entrada=$1
programa=$2
if ! command -v desktop-file-validate >/dev/null 2>&1; then
  echo "SKIP: desktop-file-validate is not installed (Debian package desktop-file-utils)"
  exit 77
fi
falhas=0
relato=$(desktop-file-validate "$entrada" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$relato" ]; then
  printf 'desktop-file-validate (status %s):\n%s\n' "$status" "$relato"
  falhas=1
fi
nome=${programa%%.*}
primeiro=$(printf '%s' "$nome" | cut -c1)
resto=$(printf '%s' "$nome" | cut -c2- | tr '[:upper:]' '[:lower:]')
classe=$(sed -n 's/^StartupWMClass=//p' "$entrada")
if [ "$classe" != "$primeiro$resto" ]; then
  echo "StartupWMClass is '$classe', the window class of $programa is '$primeiro$resto'"
  falhas=1
fi
# The entry's Exec and those of its actions (Diagramas) all start the program.
for exec_ in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entrada"); do
  if [ "$exec_" != "$programa" ]; then
    echo "Exec starts '$exec_', the program is '$programa'"
    falhas=1
  fi
done
grep -qx 'Exec=AquaTabr --diagramas' "$entrada" || { echo "no action opens the diagrams"; falhas=1; }
exit $falhas
