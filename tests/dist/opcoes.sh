#!/bin/sh
# Every long option that aquatab-cli --help shows is documented in the man page
# and offered by the bash completion, and the completion offers nothing that
# the man page does not document.
# Usage: opcoes.sh AQUATAB-CLI MAN-PAGE COMPLETION-FILE
set -u
programa=$1
pagina=$2
conclusao=$3
falhas=0
documentada() {
  # roff writes each hyphen of an option as \-
  grep -qF -- "$(printf '%s' "$1" | sed 's/-/\\-/g')" "$pagina"
}
codigo=$(grep -v '^[[:space:]]*#' "$conclusao")
completada() {
  printf '%s\n' "$codigo" | grep -qE -- "(^|[ \"(])$1([ \")|]|\$)"
}

if ! ajuda=$("$programa" --help); then
  echo "$programa --help failed"
  exit 1
fi
mostradas=$(printf '%s\n' "$ajuda" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
if [ -z "$mostradas" ]; then
  echo "$programa --help shows no long option"
  falhas=1
fi
for opcao in $mostradas; do
  documentada "$opcao" || { echo "$opcao is shown by --help but not documented in $pagina"; falhas=1; }
  completada "$opcao" || { echo "$opcao is shown by --help but not completed by $conclusao"; falhas=1; }
done
for opcao in $(printf '%s\n' "$codigo" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  documentada "$opcao" || { echo "$opcao is completed but not documented in $pagina"; falhas=1; }
done
exit $falhas
