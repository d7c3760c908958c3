"""Steam tables from the module: the columns and numbers of `aquatab-cli tabela`."""

import csv
import io
import math
import subprocess

import numpy as np
import pytest

import aquatab


def tabela_cli(cli, *argumentos):
    saida = subprocess.run([cli, "tabela", *argumentos], capture_output=True, text=True, check=False)
    assert saida.returncode in (0, 1, 3), saida.stderr
    return list(csv.DictReader(io.StringIO(saida.stdout)))


def como_linhas(tabela):
    """The table's arrays as the rows the command line writes."""
    d = tabela.como_dict()
    linhas = []
    for i in range(len(tabela)):
        linha = {}
        for nome, coluna in d.items():
            x = coluna[i]
            if coluna.dtype == object:
                linha[nome] = x
            elif coluna.dtype.kind == "i":
                linha[nome] = str(int(x)) if x else ""
            else:
                linha[nome] = "" if math.isnan(x) else repr(float(x))
        linhas.append(linha)
    return linhas


def normalizadas(linhas):
    return [{k: (repr(float(v)) if v and k not in ("aviso", "erro", "regiao") else v) for k, v in l.items()}
            for l in linhas]


@pytest.mark.parametrize("argumentos, chamada", [
    (["saturacao", "--pressoes", "0.006109,1,10,100,190,200"],
     lambda: aquatab.tabela_saturacao(pressoes=[0.006109, 1, 10, 100, 190, 200])),
    (["saturacao", "--temperaturas", "0.01:361:60"],
     lambda: aquatab.tabela_saturacao(temperaturas=np.arange(0.01, 361, 60))),
    (["superaquecido", "--pressoes", "1,100", "--temperaturas", "0,50,300,1300"],
     lambda: aquatab.tabela_superaquecido([1, 100], [0, 50, 300, 1300])),
    (["saturacao", "--pressoes", "0.006109,10,190", "--completo"],
     lambda: aquatab.tabela_saturacao(pressoes=[0.006109, 10, 190], completo=True)),
    (["saturacao", "--temperaturas", "100,370,374.136", "--completo", "--exato"],
     lambda: aquatab.tabela_saturacao(temperaturas=[100, 370, 374.136], completo=True, exato=True)),
    (["saturacao", "--pressoes", "0.0886036,14.7,100,2000", "--unidades", "eua"],
     lambda: aquatab.tabela_saturacao(pressoes=[0.0886036, 14.7, 100, 2000], unidades="eua")),
    (["saturacao", "--temperaturas", "273.16,373.15,473.15,573.15,634.15", "--unidades", "si", "--completo"],
     lambda: aquatab.tabela_saturacao(temperaturas=[273.16, 373.15, 473.15, 573.15, 634.15], unidades="si",
                                      completo=True)),
    (["saturacao", "--pressoes", "0,10,200", "--unidades", "kpa", "--manometrica", "--exato"],
     lambda: aquatab.tabela_saturacao(pressoes=[0, 10, 200], unidades="kpa", manometrica=True, exato=True)),
    (["superaquecido", "--pressoes", "-14.6,0,100,2700", "--temperaturas", "32,212,500,2372", "--unidades", "eua",
      "--manometrica"],
     lambda: aquatab.tabela_superaquecido([-14.6, 0, 100, 2700], [32, 212, 500, 2372], unidades="eua", manometrica=True)),
    (["superaquecido", "--pressoes", "-0.08,2", "--temperaturas", "300,900", "--unidades", "si", "--manometrica",
      "--pressao-atmosferica", "0.09"],
     lambda: aquatab.tabela_superaquecido([-0.08, 2], [300, 900], unidades="si", manometrica=True,
                                          pressao_atmosferica=0.09)),
], ids=["saturation by pressure", "saturation by temperature", "single phases", "saturation with the further "
        "columns", "exact saturation with the further columns", "saturation in psia", "saturation in K with the "
        "further columns", "exact saturation in kPa g", "single phases in psig", "single phases in MPa g at 0.09 MPa"])
def test_the_tables_are_the_command_lines(cli, argumentos, chamada):
    if "200" in argumentos[-1]:
        # A pressure outside the table's range refuses the whole table, in both.
        with pytest.raises(ValueError, match="fora da faixa da tabela"):
            chamada()
        assert subprocess.run([cli, "tabela", *argumentos], capture_output=True).returncode == 2
        return
    esperadas = normalizadas(tabela_cli(cli, *argumentos))
    tabela = chamada()
    assert tabela.colunas == list(esperadas[0])
    assert como_linhas(tabela) == esperadas


@pytest.mark.parametrize("argumentos, chamada", [
    (["saturacao", "--pressoes", "1,3000", "--unidades", "eua"],
     lambda: aquatab.tabela_saturacao(pressoes=[1, 3000], unidades="eua")),
    (["saturacao", "--temperaturas", "300,800", "--unidades", "eua"],
     lambda: aquatab.tabela_saturacao(temperaturas=[300, 800], unidades="eua")),
    (["superaquecido", "--pressoes", "1", "--temperaturas", "250", "--unidades", "si"],
     lambda: aquatab.tabela_superaquecido([1], [250], unidades="si")),
], ids=["pressure in psia", "temperature in F", "temperature in K"])
def test_a_table_out_of_range_is_refused_in_the_chosen_units(cli, argumentos, chamada):
    saida = subprocess.run([cli, "tabela", *argumentos], capture_output=True, text=True)
    assert saida.returncode == 2
    mensagem = saida.stderr.splitlines()[0].removeprefix("aquatab-cli: ")
    assert "bar" not in mensagem and "°C" not in mensagem
    with pytest.raises(ValueError) as erro:
        chamada()
    assert str(erro.value) == mensagem


def test_a_table_is_ready_for_pandas():
    tabela = aquatab.tabela_superaquecido([10], [100, 200, 300])
    d = tabela.como_dict()
    assert len({len(v) for v in d.values()}) == 1
    assert list(d["regiao"]) == [1, 3, 3]
    assert tabela["h_kJkg"][1] == aquatab.estado(1, 10, 200).entalpia
    assert "linhas=3" in repr(tabela)
    with pytest.raises(KeyError):
        tabela["nao_existe"]
    with pytest.raises(ValueError, match="uma das duas"):
        aquatab.tabela_saturacao()


def test_the_dome_reaches_the_equations_own_critical_point():
    cupula = aquatab.cupula()
    t, p = cupula["t_C"], cupula["p_bar"]
    assert len(cupula) > 100 and (np.diff(t) > 0).all()
    # Up to 190 bar the phases of option 4; the top is the equation's critical
    # point, both phases one there.
    abaixo = int(np.searchsorted(p, 190.0 + 1e-6)) - 1
    assert cupula["h_l_kJkg"][abaixo] == pytest.approx(aquatab.estado(4, 190, 0).entalpia, rel=1e-12)
    assert cupula["h_v_kJkg"][0] == pytest.approx(aquatab.estado(4, 0.006109, 1).entalpia, rel=1e-12)
    assert t[-1] == pytest.approx(374.095, abs=1e-3) and p[-1] == pytest.approx(220.78, abs=0.01)
    assert cupula["h_l_kJkg"][-1] == cupula["h_v_kJkg"][-1] == pytest.approx(2099.37, abs=0.01)
    assert cupula["s_l_kJkgK"][-1] == pytest.approx(4.4299, abs=1e-4)
    assert (cupula["s_v_kJkgK"][:-1] > cupula["s_l_kJkgK"][:-1]).all()
