#!/bin/sh
# The man pages render on the terminal device without one warning of groff's,
# carry the project's version in their title line, and have a NOME line that
# the whatis database can read, naming the page's own program.
# Usage: paginas_manual.sh VERSION PAGE...
set -u
versao=$1
shift
if ! command -v groff >/dev/null 2>&1; then
  echo "SKIP: groff is not installed"
  exit 77
fi
versao_re=$(printf '%s' "$versao" | sed 's/\./\\./g')
falhas=0
for pagina in "$@"; do
  programa=$(basename "$pagina" .1)
  # -k: the pages are UTF-8, read through preconv as man does.
  avisos=$(groff -k -man -ww -z -Tutf8 "$pagina" 2>&1)
  if [ -n "$avisos" ]; then
    printf '%s: groff warns:\n%s\n' "$pagina" "$avisos"
    falhas=1
  fi
  if ! grep -q "^\.TH [^ ]* 1 \"[^\"]*\" \"AquaTab $versao_re\"" "$pagina"; then
    echo "$pagina: the .TH line does not name AquaTab $versao"
    falhas=1
  fi
  if command -v lexgrog >/dev/null 2>&1; then
    nome=$(lexgrog "$pagina" 2>&1)
    case $nome in
      *": \"$programa - "*) ;;
      *) echo "$pagina: the NOME line does not read as '$programa - ...': $nome"; falhas=1 ;;
    esac
  fi
done
exit $falhas
