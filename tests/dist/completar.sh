#!/bin/bash
# The bash completion of aquatab-cli: the options where options go, the option
# numbers of the one-state form, 1 to the core count after --tarefas, file
# names for the batch, the pairs after --par, the kinds of table and their
# options, the formats after --formato, the kinds of diagram, their options and
# a file after -o, the unit systems after --unidades; and that of
# aquatab-diagrama, the same as after "aquatab-cli diagrama". Run once with the completion alone and once more on
# top of bash-completion's own helpers when they are installed.
# Usage: completar.sh COMPLETION-FILE
set -u
conclusao=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if [ ! -r "$conclusao" ]; then
  echo "cannot read $1"
  exit 1
fi
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
cd "$pasta" || exit 1
mkdir dados
touch estados.csv outro.csv ./-menos.csv
nucleos=$(nproc 2>/dev/null || echo 1)

falhas=0
# completar_com PROGRAM FUNCTION "EXPECTED" WORD... : completes the last word,
# which may be empty.
completar_com() {
  local programa=$1 funcao=$2 esperado=$3
  shift 3
  COMP_WORDS=("$programa" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  "$funcao" "$programa" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local obtido
  obtido=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  obtido=${obtido% }
  obtido=${obtido# }
  if [ "$obtido" != "$esperado" ]; then
    printf '%s: %s %s<TAB> gives [%s], expected [%s]\n' "$modo" "$programa" "$*" "$obtido" "$esperado"
    falhas=1
  fi
}
completar() { completar_com aquatab-cli _aquatab_cli "$@"; }
completar_diagrama() { completar_com aquatab-diagrama _aquatab_diagrama "$@"; }

casos() {
  completar "-- --completo --csv --exato --help --manometrica --par --unidades --version" --
  completar "--completo --csv" --c
  completar "1 2 3 4 diagrama tabela" ""
  completar "" 2 ""
  completar "" 2 10 ""
  completar "-menos.csv dados estados.csv outro.csv" --csv ""
  completar "estados.csv" --csv est
  completar "-- --completo --estrito --exato --manometrica --par --tarefas --unidades" --csv -
  completar "-- --completo --exato --manometrica --par --tarefas --unidades" --csv --estrito --
  completar "-- --completo --estrito --exato --manometrica --par --unidades" --csv --tarefas 2 -
  completar "$(seq 1 "$nucleos" | sort | tr '\n' ' ' | sed 's/ $//')" --csv --tarefas ""
  completar "" --csv estados.csv ""
  completar "-menos.csv" --csv -- -
  completar "" --help ""
  completar "1 2 3 4" -- ""
  completar "hs ph ps pt px tv tx" --par ""
  completar "tv tx" --csv --par t
  completar "" --par tv ""
  completar "-- --completo --csv --exato --manometrica --unidades" --par tv -
  completar "-- --estrito --exato --manometrica --tarefas --unidades" --csv --par tv --completo -
  completar "-menos.csv dados estados.csv outro.csv" --csv --par hs ""
  completar "saturacao superaquecido" tabela ""
  completar "hs ph ts" diagrama ""
  completar "--altura --largura --ligar --manometrica --ponto --saida --unidades -o" diagrama ts -
  completar "--altura --largura --ligar --manometrica --ponto --saida --unidades -o" diagrama -
  completar "" diagrama ts --ponto ""
  completar "" diagrama --largura ""
  completar "hs ph ts" diagrama --ponto 1,80,480 ""
  completar "hs ph ts" --ponto 1,80,480 diagrama ""
  completar "" diagrama ts -o x.svg ""
  completar "estados.csv" diagrama ts -o est
  completar "estados.csv" diagrama ts --saida est
  completar "-- --formato --manometrica --pressoes --temperaturas --unidades" tabela saturacao -
  completar "-- --formato --manometrica --temperaturas --unidades" tabela superaquecido --pressoes 1:10:1 -
  completar "" tabela saturacao --pressoes ""
  completar "csv texto" tabela saturacao --formato ""
  completar "" tabela saturacao ""
  completar "1 2 3 4" --completo ""
  completar "" --par pt tabela ""
  completar "bar eua kpa si" --unidades ""
  completar "eua" --csv --unidades e
  completar "-- --completo --csv --exato --par --pressao-atmosferica --unidades" --manometrica -
  completar "" --manometrica --pressao-atmosferica ""
  completar "-- --completo --csv --exato --par" --unidades si --manometrica --pressao-atmosferica 95 -
  completar "saturacao superaquecido" --unidades eua tabela ""

  completar_diagrama "hs ph ts" ""
  completar_diagrama "--altura --help --largura --ligar --manometrica --ponto --saida --unidades --version -o" -
  completar_diagrama "--altura --largura --ligar --manometrica --ponto --saida --unidades -o" ts -
  completar_diagrama "" ts --ponto ""
  completar_diagrama "hs ph ts" --ponto 1,80,480 ""
  completar_diagrama "" hs ""
  completar_diagrama "outro.csv" hs -o ou
  completar_diagrama "bar eua kpa si" ts --unidades ""
  completar_diagrama "--altura --largura --ligar --ponto --pressao-atmosferica --saida --unidades -o" ts --manometrica -
}

modo="alone"
# shellcheck source=/dev/null
source "$conclusao"
for programa in aquatab-cli aquatab-diagrama; do
  funcao=_$(printf '%s' "$programa" | tr - _)
  if ! complete -p "$programa" | grep -q -- "-F $funcao "; then
    echo "the completion is not registered for $programa"
    falhas=1
  fi
done
casos

ajudantes=/usr/share/bash-completion/bash_completion
if [ -r "$ajudantes" ]; then
  modo="with bash-completion"
  # shellcheck source=/dev/null
  source "$ajudantes" >/dev/null 2>&1
  # shellcheck source=/dev/null
  source "$conclusao"
  casos
fi
exit $falhas
