# bash completion for aquatab-cli                          -*- shell-script -*-
#
# aquatab-cli OPCAO PRESSAO VALOR
# aquatab-cli --csv [--tarefas N] [--estrito] [ARQUIVO]
# aquatab-cli --help | --version

_aquatab_cli_arquivos()
{
    if declare -F _filedir >/dev/null; then
        _filedir
    else
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$1"))
    fi
}

_aquatab_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    # What the words before the cursor already settle.
    local lote=0 fim=0 tarefas=0 estrito=0 arquivo=0 posicionais=0 encerrado=0
    local i palavra
    for ((i = 1; i < COMP_CWORD; i++)); do
        palavra=${COMP_WORDS[i]}
        if ((fim)); then
            if ((lote)); then arquivo=1; else ((posicionais++)); fi
            continue
        fi
        case $palavra in
            --) fim=1 ;;
            --csv) lote=1 ;;
            --tarefas) tarefas=1; ((i++)) ;;
            --estrito) estrito=1 ;;
            --help | --version) encerrado=1 ;;
            *) if ((lote)); then arquivo=1; else ((posicionais++)); fi ;;
        esac
    done
    ((encerrado)) && return

    if [[ $prev == --tarefas ]] && ((!fim)); then
        local nucleos
        nucleos=$(nproc 2>/dev/null || echo 1)
        COMPREPLY=($(compgen -W "$(seq 1 "$nucleos")" -- "$cur"))
        return
    fi

    if ((lote)); then
        if ((!fim)) && [[ $cur == -* ]]; then
            local opcoes="--"
            ((tarefas)) || opcoes+=" --tarefas"
            ((estrito)) || opcoes+=" --estrito"
            COMPREPLY=($(compgen -W "$opcoes" -- "$cur"))
        elif ((!arquivo)); then
            _aquatab_cli_arquivos "$cur"
        fi
        return
    fi

    # The form of one state: the option number first, then two numbers.
    if ((posicionais == 0)); then
        if ((!fim)) && [[ $cur == -* ]]; then
            if ((COMP_CWORD == 1)); then
                COMPREPLY=($(compgen -W "--csv --help --version --" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "--csv --" -- "$cur"))
            fi
        else
            COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur"))
        fi
    fi
}

complete -F _aquatab_cli aquatab-cli
