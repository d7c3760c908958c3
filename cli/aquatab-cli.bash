# bash completion for aquatab-cli and aquatab-diagrama      -*- shell-script -*-
#
# aquatab-cli [--estrito] [--completo] OPCAO PRESSAO VALOR
# aquatab-cli --par PAR [--estrito] [--completo] A B
# aquatab-cli --csv [--par PAR] [--completo] [--tarefas N] [--estrito] [ARQUIVO]
# aquatab-cli tabela saturacao|superaquecido [--pressoes LISTA] [--temperaturas LISTA] [--formato FORMATO]
# aquatab-cli diagrama ts|hs|ph [--ponto OPCAO,PRESSAO,VALOR]... [--ligar] -o ARQUIVO [--largura L] [--altura A]
# aquatab-cli --help | --version
# any of them with [--unidades SISTEMA] [--manometrica [--pressao-atmosferica P]]
# aquatab-diagrama ts|hs|ph [--ponto OPCAO,PRESSAO,VALOR]... [--ligar] -o ARQUIVO [--largura L] [--altura A]
# aquatab-diagrama --help | --version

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

# The diagram's words from COMP_WORDS[_aquatab_diagrama_inicio] on (1 unless
# the caller sets it: aquatab-cli, after "diagrama"): its kind, then its
# options, a file after -o.
_aquatab_diagrama()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local tipo=0 fim=0 unidades=0 manometrica=0 atmosfera=0 i palavra
    COMPREPLY=()
    for ((i = ${_aquatab_diagrama_inicio:-1}; i < COMP_CWORD; i++)); do
        palavra=${COMP_WORDS[i]}
        if ((!fim)); then
            case $palavra in
                --) fim=1; continue ;;
                --unidades) unidades=1; ((i++)); continue ;;
                --manometrica) manometrica=1; continue ;;
                --pressao-atmosferica) atmosfera=1; ((i++)); continue ;;
                --ponto | --saida | -o | --largura | --altura) ((i++)); continue ;;
                -*) continue ;;
            esac
        fi
        [[ $palavra == ts || $palavra == hs || $palavra == ph ]] && tipo=1
    done

    if ((!fim)); then
        case $prev in
            -o | --saida) _aquatab_cli_arquivos "$cur"; return ;;
            --unidades) COMPREPLY=($(compgen -W "bar si kpa eua" -- "$cur")); return ;;
            --ponto | --largura | --altura | --pressao-atmosferica) return ;;
        esac
        if [[ $cur == -* ]]; then
            local opcoes="--ponto --ligar --saida -o --largura --altura"
            ((unidades)) || opcoes+=" --unidades"
            ((manometrica)) || opcoes+=" --manometrica"
            ((manometrica && !atmosfera)) && opcoes+=" --pressao-atmosferica"
            ((COMP_CWORD == 1)) && opcoes+=" --help --version"
            COMPREPLY=($(compgen -W "$opcoes" -- "$cur"))
            return
        fi
    fi
    ((tipo)) || COMPREPLY=($(compgen -W "ts hs ph" -- "$cur"))
}

_aquatab_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    # What the words before the cursor already settle.
    local lote=0 fim=0 tarefas=0 estrito=0 par=0 completo=0 exato=0 arquivo=0 posicionais=0 encerrado=0
    local tabela=0 tipo=0 pressoes=0 temperaturas=0 formato=0 diagrama=0 inicio_diagrama=0
    local unidades=0 manometrica=0 atmosfera=0
    local i palavra
    for ((i = 1; i < COMP_CWORD; i++)); do
        palavra=${COMP_WORDS[i]}
        if ((!fim)); then
            case $palavra in
                --) fim=1; continue ;;
                --csv) lote=1; continue ;;
                --tarefas) tarefas=1; ((i++)); continue ;;
                --par) par=1; ((i++)); continue ;;
                --pressoes) pressoes=1; ((i++)); continue ;;
                --temperaturas) temperaturas=1; ((i++)); continue ;;
                --formato) formato=1; ((i++)); continue ;;
                --unidades) unidades=1; ((i++)); continue ;;
                --manometrica) manometrica=1; continue ;;
                --pressao-atmosferica) atmosfera=1; ((i++)); continue ;;
                --ponto | --saida | -o | --largura | --altura) ((i++)); continue ;;
                --estrito) estrito=1; continue ;;
                --completo) completo=1; continue ;;
                --exato) exato=1; continue ;;
                --help | --version) encerrado=1; continue ;;
            esac
        fi
        ((diagrama)) && continue
        if ((tabela)); then
            tipo=1
        elif ((posicionais == 0 && !lote && !par && !completo && !estrito)) && [[ $palavra == diagrama ]]; then
            diagrama=1
            inicio_diagrama=$((i + 1))
        elif ((posicionais == 0 && !lote && !par && !completo && !estrito)) && [[ $palavra == tabela ]]; then
            tabela=1
        elif ((lote)); then
            arquivo=1
        else
            ((posicionais++))
        fi
    done
    ((encerrado)) && return

    if ((!fim)); then
        case $prev in
            --tarefas)
                local nucleos
                nucleos=$(nproc 2>/dev/null || echo 1)
                COMPREPLY=($(compgen -W "$(seq 1 "$nucleos")" -- "$cur"))
                return
                ;;
            --par)
                COMPREPLY=($(compgen -W "pt ph ps px tx hs tv" -- "$cur"))
                return
                ;;
            --formato)
                COMPREPLY=($(compgen -W "csv texto" -- "$cur"))
                return
                ;;
            --unidades)
                COMPREPLY=($(compgen -W "bar si kpa eua" -- "$cur"))
                return
                ;;
            --pressoes | --temperaturas | --ponto | --largura | --altura | --pressao-atmosferica)
                return
                ;;
            -o | --saida)
                _aquatab_cli_arquivos "$cur"
                return
                ;;
        esac
    fi

    # The units go with every form.
    local deUnidades=""
    ((unidades)) || deUnidades+=" --unidades"
    ((manometrica)) || deUnidades+=" --manometrica"
    ((manometrica && !atmosfera)) && deUnidades+=" --pressao-atmosferica"

    # The diagram: the words after its name, as aquatab-diagrama reads them.
    if ((diagrama)); then
        local _aquatab_diagrama_inicio=$inicio_diagrama
        _aquatab_diagrama
        return
    fi

    # The steam tables: the kind of table, then their own options.
    if ((tabela)); then
        if ((!fim)) && [[ $cur == -* ]]; then
            local opcoes="--$deUnidades"
            ((pressoes)) || opcoes+=" --pressoes"
            ((temperaturas)) || opcoes+=" --temperaturas"
            ((formato)) || opcoes+=" --formato"
            COMPREPLY=($(compgen -W "$opcoes" -- "$cur"))
        elif ((!tipo)); then
            COMPREPLY=($(compgen -W "saturacao superaquecido" -- "$cur"))
        fi
        return
    fi

    local globais=""
    ((par)) || globais+=" --par"
    ((completo)) || globais+=" --completo"
    ((exato)) || globais+=" --exato"
    globais+=$deUnidades

    if ((lote)); then
        if ((!fim)) && [[ $cur == -* ]]; then
            local opcoes="--$globais"
            ((tarefas)) || opcoes+=" --tarefas"
            ((estrito)) || opcoes+=" --estrito"
            COMPREPLY=($(compgen -W "$opcoes" -- "$cur"))
        elif ((!arquivo)); then
            _aquatab_cli_arquivos "$cur"
        fi
        return
    fi

    # The form of one state: the option number (or the pair's first value)
    # first, then numbers.
    if ((posicionais == 0)); then
        if ((!fim)) && [[ $cur == -* ]]; then
            if ((COMP_CWORD == 1)); then
                COMPREPLY=($(compgen -W "--csv$globais --help --version --" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "--csv$globais --" -- "$cur"))
            fi
        elif ((!par)); then
            if ((fim || completo || estrito)); then
                COMPREPLY=($(compgen -W "1 2 3 4" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "1 2 3 4 tabela diagrama" -- "$cur"))
            fi
        fi
    fi
}

complete -F _aquatab_cli aquatab-cli
complete -F _aquatab_diagrama aquatab-diagrama
