"""The module reaches what the command line reaches, with the same numbers bit
for bit: random rows of every pair and of the options, in both modes and with
the further properties, against the batch of `aquatab-cli`."""

import csv
import io
import math
import random
import subprocess
from decimal import Decimal

import numpy as np
import pytest

import aquatab

CAMPOS = ("volume", "temperatura", "pressao", "energia", "entalpia", "entropia", "exergia", "metatitulo")
COLUNAS = ("v_m3kg", "t_C", "p_bar", "u_kJkg", "h_kJkg", "s_kJkgK", "exergia_kJkg", "metatitulo")
DE_UMA_FASE = ("cp", "cv", "velocidade_som", "compressibilidade", "expansividade", "joule_thomson",
               "viscosidade", "condutividade", "prandtl")
COMPLETOS = DE_UMA_FASE + ("exergia_fluxo", "exergia_sistema", "massa_especifica", "helmholtz", "gibbs",
                           "expoente_isentropico", "viscosidade_cinematica", "difusividade_termica",
                           "constante_dieletrica", "tensao_superficial")
COLUNAS_COMPLETAS = ("cp_kJkgK", "cv_kJkgK", "w_ms", "kappa_1MPa", "alfa_1K", "mujt_KMPa", "mu_uPas",
                     "lambda_mWmK", "prandtl", "exergia_fluxo_kJkg", "exergia_sistema_kJkg", "rho_kgm3", "f_kJkg",
                     "g_kJkg", "kappa_s", "nu_m2s", "a_m2s", "epsilon", "sigma_mNm")

# The ranges drawn for each pair, a little beyond the accepted ones so that
# refusals, caps and flags are drawn too.
FAIXAS = {
    "pt": ((0.006109, 250.0, "log"), (-20.0, 1400.0, "lin")),
    "ph": ((0.006109, 250.0, "log"), (-50.0, 4500.0, "lin")),
    "ps": ((0.006109, 250.0, "log"), (-0.5, 10.0, "lin")),
    "px": ((0.006109, 250.0, "log"), (-0.1, 1.1, "lin")),
    "tx": ((-5.0, 380.0, "lin"), (-0.1, 1.1, "lin")),
    "hs": ((-50.0, 4500.0, "lin"), (-0.5, 10.0, "lin")),
    "tv": ((-5.0, 1350.0, "lin"), (0.0009, 500.0, "log")),
}
LINHAS = 40


def decimal_exato(x):
    """A double near x whose text is its exact decimal, so that the command
    line, reading the text in extended precision, gets the very same double."""
    for bits in (10, 16, 24):
        y = math.ldexp(round(math.ldexp(x, bits)), -bits)
        if Decimal(repr(y)) == Decimal(y):
            return y
    return float(round(x))


def sortear(gerador, faixa):
    a, b, escala = faixa
    if escala == "log":
        return decimal_exato(math.exp(gerador.uniform(math.log(a), math.log(b))))
    return decimal_exato(gerador.uniform(a, b))


def linhas_do_par(par, semente):
    gerador = random.Random(semente)
    return [tuple(sortear(gerador, f) for f in FAIXAS[par]) for _ in range(LINHAS)]


def lote(cli, argumentos, linhas):
    entrada = "".join(",".join(repr(x) for x in linha) + "\n" for linha in linhas)
    saida = subprocess.run([cli, "--csv", "--completo", "--tarefas", "2", *argumentos], input=entrada.encode(),
                           capture_output=True, check=False)
    assert saida.returncode in (0, 1, 3), saida.stderr.decode()
    return list(csv.DictReader(io.StringIO(saida.stdout.decode())))


# The columns of a batch in the window's units; in another system each takes
# the suffix of its unit there.
NOMES = (COLUNAS, COLUNAS_COMPLETAS)


def do_modulo(e, nomes=NOMES):
    """A scalar call's state as the batch writes a row."""
    colunas, completas = nomes
    # An undefined value (the exact mode's metaquality without saturated phases) is an empty field.
    linha = {c: "" if math.isnan(getattr(e, n)) else repr(getattr(e, n)) for n, c in zip(CAMPOS, colunas)}
    linha["regiao"] = str(e.regiao)
    linha.update({c: "" if math.isnan(getattr(e, n)) else repr(getattr(e, n))
                  for n, c in zip(COMPLETOS, completas)})
    linha["aviso"] = "; ".join(t for t in (e.diagnostico, e.avisos) if t)
    linha["erro"] = ""
    return linha


def da_cli(linha, nomes=NOMES):
    """A batch row with its numbers read back to doubles and written as Python writes them."""
    colunas, completas = nomes
    r = {c: linha[c] for c in colunas + ("regiao",) + completas + ("aviso", "erro")}
    for c in colunas + completas:
        if r[c]:
            r[c] = repr(float(r[c]))
    if r["erro"]:
        # A failed row also names the caps its input met; the module raises
        # (or flags the element) with the message alone.
        r["aviso"] = ""
    return r


def falha(mensagem, nomes=NOMES):
    colunas, completas = nomes
    r = {c: "" for c in colunas + ("regiao",) + completas + ("aviso",)}
    r["erro"] = mensagem
    return r


def escalar(calcular, linha, nomes=NOMES):
    try:
        return do_modulo(calcular(*linha), nomes)
    except aquatab.Erro as e:
        return falha(str(e), nomes)


def do_array(estados, i, nomes=NOMES):
    colunas, completas = nomes
    if estados.falhou[i]:
        return falha(estados.erro[i], nomes)
    linha = {c: "" if math.isnan(getattr(estados, n)[i]) else repr(float(getattr(estados, n)[i]))
             for n, c in zip(CAMPOS, colunas)}
    linha["regiao"] = str(int(estados.regiao[i]))
    linha.update({c: "" if math.isnan(getattr(estados, n)[i]) else repr(float(getattr(estados, n)[i]))
                  for n, c in zip(COMPLETOS, completas)})
    linha["aviso"] = "; ".join(t for t in (estados.diagnostico[i], estados.avisos[i]) if t)
    linha["erro"] = ""
    return linha


MODOS = [pytest.param(False, id="padrao"), pytest.param(True, id="exato")]


@pytest.mark.parametrize("modo_exato", MODOS)
@pytest.mark.parametrize("par", sorted(FAIXAS))
def test_every_pair_gives_the_batchs_numbers(cli, par, modo_exato):
    linhas = linhas_do_par(par, semente=2 * sorted(FAIXAS).index(par) + modo_exato)
    argumentos = ["--par", par] + (["--exato"] if modo_exato else [])
    esperadas = [da_cli(r) for r in lote(cli, argumentos, linhas)]
    assert len(esperadas) == len(linhas)

    def calcular(a, b):
        return aquatab.estado_par(par, a, b, exato=modo_exato, completo=True)

    assert [escalar(calcular, linha) for linha in linhas] == esperadas
    a, b = (np.array(c) for c in zip(*linhas))
    estados = aquatab.estado_par(par, a, b, exato=modo_exato, completo=True)
    assert [do_array(estados, i) for i in range(len(linhas))] == esperadas
    assert any(not r["erro"] for r in esperadas)


@pytest.mark.parametrize("modo_exato", MODOS)
def test_the_options_give_the_batchs_numbers(cli, modo_exato):
    gerador = random.Random(15)
    linhas = []
    for _ in range(LINHAS):
        opcao = gerador.choice([0, 1, 2, 3, 4, 4, 5])
        par = ("pt", "ph", "ps", "px")[min(max(opcao, 1), 4) - 1]
        linhas.append((opcao,) + tuple(sortear(gerador, f) for f in FAIXAS[par]))
    esperadas = [da_cli(r) for r in lote(cli, ["--exato"] if modo_exato else [], linhas)]

    def calcular(opcao, p, valor):
        return aquatab.estado(opcao, p, valor, exato=modo_exato, completo=True)

    assert [escalar(calcular, linha) for linha in linhas] == esperadas
    o, p, v = (np.array(c) for c in zip(*linhas))
    estados = aquatab.estado(o, p, v, exato=modo_exato, completo=True)
    assert [do_array(estados, i) for i in range(len(linhas))] == esperadas
    assert any(r["erro"].startswith("Opção inválida") for r in esperadas)


def test_further_properties_only_when_asked():
    vapor = aquatab.estado(1, 10, 300)
    with pytest.raises(AttributeError, match="completo=True"):
        vapor.cp
    assert "cp" not in vapor.como_dict()
    completo = aquatab.estado(1, 10, 300, completo=True)
    assert completo.cp > completo.cv > 0
    assert set(COMPLETOS) <= set(completo.como_dict())
    assert "prandtl=" in repr(completo)
    assert math.isnan(completo.tensao_superficial)
    mistura = aquatab.estado(4, 10, 0.5, completo=True)
    assert all(math.isnan(getattr(mistura, n)) for n in DE_UMA_FASE + ("constante_dieletrica",))
    assert mistura.tensao_superficial > 0 and mistura.massa_especifica > 0
    arrays = aquatab.estado(1, [10, 10], [300, 400], completo=True)
    assert arrays.velocidade_som.shape == (2,) and set(COMPLETOS) <= set(arrays.como_dict())
    with pytest.raises(AttributeError):
        aquatab.estado(1, [10], [300]).cp


def test_the_flow_exergy_keeps_its_sign_where_the_window_shows_its_size():
    # Vapour below the atmosphere, at the dead state's temperature.
    vapor = aquatab.estado(1, 0.01, 25, completo=True)
    assert vapor.exergia == pytest.approx(158.38, abs=0.005)
    assert vapor.exergia_fluxo == -vapor.exergia
    # The closed system's differs by the flow work beyond the atmosphere's,
    # (p - p0) v, which the atmosphere does on this rarefied vapour: it is positive.
    trabalho = (vapor.pressao - 1.01325) * 100 * vapor.volume  # kJ/kg
    assert vapor.exergia_sistema == pytest.approx(vapor.exergia_fluxo - trabalho, rel=1e-6)
    assert vapor.exergia_sistema > 0
    arrays = aquatab.estado(1, [0.01, 10], [25, 25], completo=True)
    assert list(np.sign(arrays.exergia_fluxo)) == [-1, 1]


def test_the_exact_mode_meets_its_equations_where_the_default_stops_short():
    padrao = aquatab.estado(2, 10, 3000)
    exato = aquatab.estado(2, 10, 3000, exato=True)
    assert exato.entalpia == 3000.0 and exato.pressao == 10.0
    assert abs(exato.temperatura - padrao.temperatura) < 1e-4
    hs = aquatab.estado_par("hs", 3000, 7, exato=True)
    assert hs.entalpia == 3000.0 and abs(hs.entropia - 7.0) <= 1e-14 * 7.0
    # Beyond 190 bar, to 1000 bar, and the table there.
    alta = aquatab.estado(1, 250, 400, exato=True)
    assert alta.pressao == 250.0 and alta.regiao == 4 and math.isnan(alta.metatitulo)
    with pytest.raises(aquatab.ErroCalculo, match="1000 bar"):
        aquatab.estado(1, 1001, 25, exato=True)
    tabela = aquatab.tabela_superaquecido([250, 1000], [300, 600], exato=True)
    assert list(tabela["p_bar"]) == [250, 250, 1000, 1000] and all(np.isnan(tabela["metatitulo"]))


def test_the_version_is_the_command_lines(cli):
    saida = subprocess.run([cli, "--version"], capture_output=True, text=True, check=True).stdout
    assert saida.split() == ["aquatab-cli", aquatab.__version__]


# The suffix of each unit in the window's units and in each system, by column.
SUFIXOS = {
    "v_m3kg": ("m3kg", {"eua": "ft3lbm"}), "t_C": ("C", {"si": "K", "eua": "F"}),
    "p_bar": ("bar", {"si": "MPa", "kpa": "kPa", "eua": "psia"}),
    "u_kJkg": ("kJkg", {"eua": "BTUlbm"}), "h_kJkg": ("kJkg", {"eua": "BTUlbm"}),
    "s_kJkgK": ("kJkgK", {"eua": "BTUlbmF"}), "exergia_kJkg": ("kJkg", {"eua": "BTUlbm"}),
    "cp_kJkgK": ("kJkgK", {"eua": "BTUlbmF"}), "cv_kJkgK": ("kJkgK", {"eua": "BTUlbmF"}),
    "w_ms": ("ms", {"eua": "fts"}), "kappa_1MPa": ("1MPa", {"eua": "1psi"}), "alfa_1K": ("1K", {"eua": "1F"}),
    "mujt_KMPa": ("KMPa", {"eua": "Fpsi"}), "mu_uPas": ("uPas", {"eua": "lbmfth"}),
    "lambda_mWmK": ("mWmK", {"eua": "BTUhftF"}), "exergia_fluxo_kJkg": ("kJkg", {"eua": "BTUlbm"}),
    "exergia_sistema_kJkg": ("kJkg", {"eua": "BTUlbm"}), "rho_kgm3": ("kgm3", {"eua": "lbmft3"}),
    "f_kJkg": ("kJkg", {"eua": "BTUlbm"}), "g_kJkg": ("kJkg", {"eua": "BTUlbm"}),
    "nu_m2s": ("m2s", {"eua": "ft2s"}), "a_m2s": ("m2s", {"eua": "ft2s"}),
}
MANOMETRICAS = {"bar": "barg", "si": "MPag", "kpa": "kPag", "eua": "psig"}


def nome_nas_unidades(nome, sistema, manometrica):
    if nome not in SUFIXOS:
        return nome
    sufixo, outros = SUFIXOS[nome]
    novo = MANOMETRICAS[sistema] if manometrica and nome == "p_bar" else outros.get(sistema, sufixo)
    return nome[: -len(sufixo)] + novo


# Each system, and gauge pressures against the standard atmosphere or another.
UNIDADES = [
    pytest.param(("si", False, None), id="si"),
    pytest.param(("kpa", False, None), id="kpa"),
    pytest.param(("eua", False, None), id="eua"),
    pytest.param(("bar", True, None), id="bar g"),
    pytest.param(("kpa", True, 95.5), id="kPa g at 95.5 kPa"),
    pytest.param(("eua", True, None), id="psig"),
    pytest.param(("si", True, 0.0875), id="MPa g at 0.0875 MPa"),
]
# Window-unit ranges converted into a system: (window units per unit, zero) per quantity, near enough.
APROXIMADOS = {"si": {"p": (10, 0), "t": (1, 273.15)}, "kpa": {"p": (0.01, 0)},
               "eua": {"p": (0.0689475729, 0), "t": (5 / 9, 32), "h": (2.326, 0), "s": (4.1868, 0),
                       "v": (0.0624279606, 0)}}


def nas_unidades(gerador, par, sistema, manometrica, atmosfera):
    """A row of the pair drawn in the window's units, written in the system's: any double will do,
    as both read the shortest text of it."""
    linha = []
    for faixa, q in zip(FAIXAS[par], par):  # the pair's letters are its quantities
        x = sortear(gerador, faixa)
        a, zero = APROXIMADOS.get(sistema, {}).get(q, (1, 0))
        if q == "p" and manometrica:
            x -= 1.01325 if atmosfera is None else atmosfera * a
        linha.append(x / a + zero)
    return tuple(linha)


@pytest.mark.parametrize("unidades", UNIDADES)
def test_every_pair_in_every_system_gives_the_batchs_numbers(cli, unidades):
    sistema, manometrica, atmosfera = unidades
    argumentos = ["--unidades", sistema] + (["--manometrica"] if manometrica else []) + (
        ["--pressao-atmosferica", repr(atmosfera)] if atmosfera is not None else [])
    palavras = {"unidades": sistema, "manometrica": manometrica, "pressao_atmosferica": atmosfera}
    nomes = tuple(tuple(nome_nas_unidades(c, sistema, manometrica) for c in grupo) for grupo in NOMES)
    gerador = random.Random(sistema + str(manometrica))
    for par in sorted(FAIXAS):
        linhas = [nas_unidades(gerador, par, sistema, manometrica, atmosfera) for _ in range(LINHAS // 2)]
        lidas = lote(cli, ["--par", par] + argumentos, linhas)
        assert set(nomes[0] + nomes[1]) <= set(lidas[0]), (par, list(lidas[0]))
        esperadas = [da_cli(r, nomes) for r in lidas]

        def calcular(a, b):
            return aquatab.estado_par(par, a, b, completo=True, **palavras)

        assert [escalar(calcular, linha, nomes) for linha in linhas] == esperadas, par
        a, b = (np.array(c) for c in zip(*linhas))
        estados = aquatab.estado_par(par, a, b, completo=True, **palavras)
        assert [do_array(estados, i, nomes) for i in range(len(linhas))] == esperadas, par
        assert any(not r["erro"] for r in esperadas)


@pytest.mark.parametrize("modo_exato", MODOS)
@pytest.mark.parametrize("unidades", [UNIDADES[2], UNIDADES[5]])
def test_the_options_in_another_system_give_the_batchs_numbers(cli, unidades, modo_exato):
    sistema, manometrica, atmosfera = unidades
    argumentos = ["--unidades", sistema] + (["--manometrica"] if manometrica else []) + (
        ["--exato"] if modo_exato else [])
    nomes = tuple(tuple(nome_nas_unidades(c, sistema, manometrica) for c in grupo) for grupo in NOMES)
    gerador = random.Random(16 + modo_exato)
    linhas = []
    for _ in range(LINHAS):
        opcao = gerador.choice([1, 2, 3, 4, 4, 5])
        par = ("pt", "ph", "ps", "px")[min(opcao, 4) - 1]
        linhas.append((opcao,) + nas_unidades(gerador, par, sistema, manometrica, atmosfera))
    esperadas = [da_cli(r, nomes) for r in lote(cli, argumentos, linhas)]

    def calcular(opcao, p, valor):
        return aquatab.estado(opcao, p, valor, exato=modo_exato, completo=True, unidades=sistema,
                              manometrica=manometrica)

    assert [escalar(calcular, linha, nomes) for linha in linhas] == esperadas
    o, p, v = (np.array(c) for c in zip(*linhas))
    estados = aquatab.estado(o, p, v, exato=modo_exato, completo=True, unidades=sistema, manometrica=manometrica)
    assert [do_array(estados, i, nomes) for i in range(len(linhas))] == esperadas
    assert any(r["erro"].startswith("Opção inválida") for r in esperadas)
