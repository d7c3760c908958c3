"""Unit systems: a state asked in si, kpa or eua, absolute or gauge, is the
state of the window's units converted, by factors worked out here from their
definitions; the limits of the messages are in the chosen units."""

import math
import random
from fractions import Fraction

import numpy as np
import pytest

import aquatab

CAMPOS = ("volume", "temperatura", "pressao", "energia", "entalpia", "entropia", "exergia", "metatitulo")

# The definitions: the international yard and pound (1959), standard gravity,
# the International Table BTU (1 BTU/lb = 2.326 kJ/kg).
LBM = Fraction("0.45359237")  # kg
FT = Fraction("0.3048")  # m
IN = Fraction("0.0254")  # m
G = Fraction("9.80665")  # m/s2
PSI = LBM * G / IN**2  # Pa
BTU = Fraction("2.326") * 1000 * LBM  # J
F_POR_K = Fraction(9, 5)

# Per system and quantity: (window units per unit, the unit's zero in its own scale).
FATORES = {
    "bar": {},
    "si": {"pressao": (Fraction(10), 0), "temperatura": (Fraction(1), Fraction("273.15"))},
    "kpa": {"pressao": (Fraction(1, 100), 0)},
    "eua": {
        "pressao": (PSI / 100000, 0),
        "temperatura": (1 / F_POR_K, Fraction(32)),
        "volume": (FT**3 / LBM, 0),
        "energia": (Fraction("2.326"), 0),
        "entropia": (Fraction("4.1868"), 0),
        "velocidade": (FT, 0),
        "compressibilidade": (1000000 / PSI, 0),  # 1/psi in 1/MPa
        "expansividade": (F_POR_K, 0),  # 1/F in 1/K
        "joule_thomson": (1000000 / (F_POR_K * PSI), 0),  # F/psi in K/MPa
        "viscosidade": (LBM / (FT * 3600) * 1000000, 0),  # lbm/(ft h) in µPa s
        "condutividade": (BTU * F_POR_K / (3600 * FT) * 1000, 0),  # BTU/(h ft F) in mW/(m K)
        "densidade": (LBM / FT**3, 0),
        "difusividade": (FT**2, 0),
    },
}
GRANDEZAS = {"volume": "volume", "temperatura": "temperatura", "pressao": "pressao", "energia": "energia",
             "entalpia": "energia", "entropia": "entropia", "exergia": "energia", "metatitulo": None}
GRANDEZAS_COMPLETAS = {
    "cp": "entropia", "cv": "entropia", "velocidade_som": "velocidade", "compressibilidade": "compressibilidade",
    "expansividade": "expansividade", "joule_thomson": "joule_thomson", "viscosidade": "viscosidade",
    "condutividade": "condutividade", "prandtl": None, "exergia_fluxo": "energia", "exergia_sistema": "energia",
    "massa_especifica": "densidade", "helmholtz": "energia", "gibbs": "energia", "expoente_isentropico": None,
    "viscosidade_cinematica": "difusividade", "difusividade_termica": "difusividade",
    "constante_dieletrica": None, "tensao_superficial": None,
}
GRANDEZAS_DOS_PARES = {
    "pt": ("pressao", "temperatura"), "ph": ("pressao", "energia"), "ps": ("pressao", "entropia"),
    "px": ("pressao", None), "tx": ("temperatura", None), "hs": ("energia", "entropia"),
    "tv": ("temperatura", "volume"),
}
# States well inside the range of each pair, in the window's units.
FAIXAS = {
    "pt": ((0.05, 180.0), (1.0, 1200.0)),
    "ph": ((0.05, 180.0), (50.0, 4000.0)),
    "ps": ((0.05, 180.0), (0.2, 9.0)),
    "px": ((0.05, 180.0), (0.0, 1.0)),
    "tx": ((1.0, 350.0), (0.0, 1.0)),
    "hs": ((2600.0, 3600.0), (6.5, 8.0)),
    "tv": ((1.0, 1200.0), (0.002, 50.0)),
}

ATMOSFERA = Fraction("1.01325")  # bar


class Sistema:
    """The units of a call: a system, gauge or not, with its atmosphere in bar."""

    def __init__(self, nome, manometrica=False, atmosfera_bar=ATMOSFERA):
        self.nome, self.manometrica, self.atmosfera_bar = nome, manometrica, atmosfera_bar

    def argumentos(self):
        d = {"unidades": self.nome}
        if self.manometrica:
            d["manometrica"] = True
            if self.atmosfera_bar != ATMOSFERA:
                d["pressao_atmosferica"] = self.da_janela("pressao", self.atmosfera_bar, absoluta=True)
        return d

    def _fator(self, grandeza):
        return FATORES[self.nome].get(grandeza, (Fraction(1), 0)) if grandeza else (Fraction(1), 0)

    def da_janela(self, grandeza, valor, absoluta=False):
        """A value in the window's units in this system, exactly, rounded once."""
        if math.isnan(valor):
            return valor
        a, zero = self._fator(grandeza)
        x = Fraction(valor)
        if grandeza == "pressao" and self.manometrica and not absoluta:
            x -= self.atmosfera_bar
        return float(x / a + zero)

    def para_janela(self, grandeza, valor):
        a, zero = self._fator(grandeza)
        x = (Fraction(valor) - zero) * a
        if grandeza == "pressao" and self.manometrica:
            x += self.atmosfera_bar
        return float(x)

    def __repr__(self):
        return self.nome + (" g" if self.manometrica else "") + (
            f" ({float(self.atmosfera_bar)} bar)" if self.atmosfera_bar != ATMOSFERA else "")


SISTEMAS = [Sistema("si"), Sistema("kpa"), Sistema("eua"), Sistema("bar", True), Sistema("si", True),
            Sistema("kpa", True), Sistema("eua", True), Sistema("eua", True, Fraction("0.85")),
            Sistema("bar", True, Fraction("0.9"))]


def perto(a, b, unidade_de_escala):
    """The same number to the precision of a converted input: a few units in
    1e-11 of the value, or of the quantity's scale near zero."""
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return abs(a - b) <= 1e-11 * max(abs(a), abs(b), unidade_de_escala)


def escala(sistema, grandeza):
    """About one unit of the quantity in the window's units, in the system's."""
    a, _ = sistema._fator(grandeza)
    return float(1 / a) if grandeza else 1.0


def linhas_do_par(par, semente, n=12):
    gerador = random.Random(semente)
    return [tuple(gerador.uniform(*f) for f in FAIXAS[par]) for _ in range(n)]


def esperado(sistema, estado_bar, campos=CAMPOS, grandezas=GRANDEZAS):
    return {c: sistema.da_janela(grandezas[c], getattr(estado_bar, c)) for c in campos}


def comparar(sistema, obtido, esperados, grandezas=GRANDEZAS):
    diferentes = {c: (getattr(obtido, c), v) for c, v in esperados.items()
                  if not perto(getattr(obtido, c), v, escala(sistema, grandezas[c]))}
    assert not diferentes, (sistema, diferentes)


@pytest.mark.parametrize("sistema", SISTEMAS, ids=repr)
@pytest.mark.parametrize("par", sorted(FAIXAS))
def test_each_system_gives_the_bar_state_converted(sistema, par):
    linhas = linhas_do_par(par, semente=sorted(FAIXAS).index(par))
    grandezas = GRANDEZAS_DOS_PARES[par]
    dados = [tuple(sistema.da_janela(g, x) for g, x in zip(grandezas, linha)) for linha in linhas]
    a, b = (np.array(c) for c in zip(*dados))
    arrays = aquatab.estado_par(par, a, b, **sistema.argumentos())
    assert arrays.unidades == sistema.nome and arrays.manometrica == sistema.manometrica
    for i, (da, db) in enumerate(dados):
        # The bar state at the inputs converted back.
        bar = aquatab.estado_par(par, *(sistema.para_janela(g, x) for g, x in zip(grandezas, (da, db))))
        e = aquatab.estado_par(par, da, db, **sistema.argumentos())
        assert (e.unidades, e.manometrica) == (sistema.nome, sistema.manometrica)
        assert (e.regiao, e.nao_convergiu, e.fora_da_faixa) == (bar.regiao, bar.nao_convergiu, bar.fora_da_faixa)
        comparar(sistema, e, esperado(sistema, bar))
        assert [float(getattr(arrays, c)[i]) for c in CAMPOS] == [getattr(e, c) for c in CAMPOS]
        assert not arrays.falhou[i] and arrays.regiao[i] == e.regiao


@pytest.mark.parametrize("sistema", SISTEMAS, ids=repr)
def test_the_options_and_the_further_properties_are_converted(sistema):
    p = sistema.da_janela("pressao", 10.0)
    for opcao, valor, grandeza in [(1, 300.0, "temperatura"), (1, 25.0, "temperatura"), (2, 2000.0, "energia"),
                                   (3, 7.0, "entropia"), (4, 0.5, None)]:
        dado = sistema.da_janela(grandeza, valor)
        bar = aquatab.estado(opcao, sistema.para_janela("pressao", p), sistema.para_janela(grandeza, dado),
                             completo=True)
        e = aquatab.estado(opcao, p, dado, completo=True, **sistema.argumentos())
        comparar(sistema, e, esperado(sistema, bar))
        comparar(sistema, e, esperado(sistema, bar, GRANDEZAS_COMPLETAS, GRANDEZAS_COMPLETAS), GRANDEZAS_COMPLETAS)
        arrays = aquatab.estado([opcao], [p], dado, completo=True, **sistema.argumentos())
        for c in list(CAMPOS) + list(GRANDEZAS_COMPLETAS):
            assert np.array_equal(getattr(arrays, c), [getattr(e, c)], equal_nan=True), c


def test_the_exact_mode_and_its_high_pressures_in_every_system():
    for sistema in SISTEMAS:
        p = sistema.da_janela("pressao", 500.0)
        t = sistema.da_janela("temperatura", 400.0)
        e = aquatab.estado(1, p, t, exato=True, **sistema.argumentos())
        bar = aquatab.estado(1, sistema.para_janela("pressao", p), sistema.para_janela("temperatura", t), exato=True)
        comparar(sistema, e, esperado(sistema, bar))
        assert math.isnan(e.metatitulo)


def test_gauge_pressure_is_the_absolute_less_the_atmosphere():
    absoluto = aquatab.estado(1, 11.01325, 200)
    manometrico = aquatab.estado(1, 10, 200, manometrica=True)
    assert manometrico.entalpia == absoluto.entalpia
    assert manometrico.pressao == pytest.approx(absoluto.pressao - 1.01325, rel=1e-15)
    assert (manometrico.manometrica, manometrico.pressao_atmosferica) == (True, 1.01325)
    # Another atmosphere, in the system's unit; a vacuum is a negative gauge pressure.
    altitude = aquatab.estado(1, 10, 200, manometrica=True, pressao_atmosferica=0.9)
    assert altitude.entalpia == aquatab.estado(1, 10.9, 200).entalpia and altitude.pressao_atmosferica == 0.9
    vacuo = aquatab.estado(4, -0.9, 0.5, manometrica=True)
    assert vacuo.temperatura == pytest.approx(aquatab.estado(4, 0.11325, 0.5).temperatura, rel=1e-14)
    # psig against the standard atmosphere, 14.6959... psia.
    psig = aquatab.estado(1, 100, 400, unidades="eua", manometrica=True)
    assert psig.pressao_atmosferica == pytest.approx(14.695948775513449, rel=1e-15)
    assert psig.pressao == pytest.approx(100, rel=1e-6)
    assert psig.entalpia == aquatab.estado(1, 114.695948775513449, 400, unidades="eua").entalpia
    assert "manometrica=True, pressao_atmosferica=14.695948775513449, volume=" in repr(psig)


def test_an_estado_carries_its_units():
    assert repr(aquatab.estado(1, 80, 480)).startswith("Estado(unidades='bar', volume=")
    e = aquatab.estado(1, 8, 753.15, unidades="si")
    assert repr(e).startswith("Estado(unidades='si', volume=") and (e.unidades, e.manometrica) == ("si", False)
    assert repr(aquatab.estado(1, [8], [753.15], unidades="si")).startswith("Estados(unidades='si', shape=(1,)")
    # The dictionary keeps the window's names and keys, whatever the units.
    assert set(e.como_dict()) == set(aquatab.estado(1, 80, 480).como_dict())
    # A table and the dome say theirs too.
    tabela = aquatab.tabela_saturacao(pressoes=[14.7], unidades="eua", manometrica=True, pressao_atmosferica=14.5)
    assert (tabela.unidades, tabela.manometrica, tabela.pressao_atmosferica) == ("eua", True, 14.5)
    assert (aquatab.tabela_superaquecido([1], [200]).unidades, aquatab.cupula(unidades="kpa").unidades) == ("bar", "kpa")


@pytest.mark.parametrize("chamada", [
    lambda **u: aquatab.estado(1, 10, 200, **u),
    lambda **u: aquatab.estado_par("tv", [200], [0.2], **u),
    lambda **u: aquatab.cupula(**u),
], ids=["estado", "estado_par with arrays", "cupula"])
def test_units_refused(chamada):
    with pytest.raises(ValueError, match=r"desconhecido: 'psi' \(use bar, si, kpa ou eua\)"):
        chamada(unidades="psi")
    with pytest.raises(ValueError, match="'SI'"):
        chamada(unidades="SI")
    with pytest.raises(TypeError, match="unidades deve ser um texto"):
        chamada(unidades=1)
    with pytest.raises(ValueError, match="só vale com manometrica=True"):
        chamada(pressao_atmosferica=1.0)
    for ruim in (0.0, -1.0, math.nan, math.inf):
        with pytest.raises(ValueError, match="pressão atmosférica deve ser um número positivo"):
            chamada(manometrica=True, pressao_atmosferica=ruim)
    for ruim in (True, "1.0", 1j):
        with pytest.raises(TypeError, match="pressao_atmosferica deve ser um número"):
            chamada(manometrica=True, pressao_atmosferica=ruim)


def test_limits_are_named_in_the_chosen_units():
    with pytest.raises(aquatab.ErroCalculo, match=r"do ponto triplo a 2755,72 psia\)$"):
        aquatab.estado(1, 0.01, 100, unidades="eua")
    with pytest.raises(aquatab.ErroCalculo, match=r"a 19 MPa\)$"):
        aquatab.estado(1, 0.0001, 100, unidades="si")
    with pytest.raises(aquatab.ErroCalculo, match=r"de 32 a 2372 °F\)$"):
        aquatab.estado_par("tv", 3000, 0.5, unidades="eua")
    # The same in an array element, and in the warnings of the caps.
    estados = aquatab.estado_par("tv", [3000, 500], 0.5, unidades="eua")
    assert estados.erro[0].endswith("(de 32 a 2372 °F)") and not estados.falhou[1]
    capado = aquatab.estado(1, 20, 1600, unidades="si")
    assert capado.avisos == "pressão acima de 19 MPa: calculada a 19 MPa; temperatura acima de 1573,15 K: calculada a 1573,15 K"
    assert aquatab.estado(1, [20], [1600], unidades="si").avisos[0] == capado.avisos
    assert aquatab.estado(1, 200, 1400).avisos == (
        "pressão acima de 190 bar: calculada a 190 bar; temperatura acima de 1300 °C: calculada a 1300 °C")


def test_processes_and_cycles_in_the_units_of_their_states():
    def rankine(**u):
        e1 = aquatab.estado(4, 80, 1.0)
        e2 = aquatab.estado(3, 0.08, e1.entropia)
        e3 = aquatab.estado(4, 0.08, 0.0)
        e4 = aquatab.estado(3, 80, e3.entropia)
        if not u:
            return [e1, e2, e3, e4, e1]
        s = Sistema(u["unidades"])
        return [aquatab.estado(o, s.da_janela("pressao", p), s.da_janela(g, v), **u) for o, p, v, g in
                [(4, 80, 1.0, None), (3, 0.08, e1.entropia, "entropia"), (4, 0.08, 0.0, None),
                 (3, 80, e3.entropia, "entropia"), (4, 80, 1.0, None)]]

    bar = aquatab.ciclo(rankine())
    eua = aquatab.ciclo(rankine(unidades="eua"))
    assert eua.unidades == "eua" and repr(eua).startswith("Ciclo(unidades='eua', estados=5")
    assert eua.eficiencia == pytest.approx(bar.eficiencia, rel=1e-9)
    for nome in ("calor_recebido", "calor_rejeitado", "trabalho_produzido", "trabalho_consumido", "trabalho_liquido"):
        assert getattr(eua, nome) == pytest.approx(getattr(bar, nome) / 2.326, rel=1e-9), nome
    turbina = eua.processos[0]
    assert turbina.unidades == "eua" and turbina.estado_isentropico.unidades == "eua"
    assert turbina.dh == pytest.approx(bar.processos[0].dh / 2.326, rel=1e-9)
    assert turbina.ds == pytest.approx(bar.processos[0].ds / 4.1868, rel=1e-6, abs=1e-12)
    assert turbina.estado_isentropico.temperatura == pytest.approx(
        bar.processos[0].estado_isentropico.temperatura * 1.8 + 32, rel=1e-9)
    # The same states shown in another system when asked; mixed ones must be told which.
    em_si = aquatab.ciclo(rankine(), unidades="si")
    assert em_si.trabalho_liquido == bar.trabalho_liquido and em_si.processos[0].estado_isentropico.unidades == "si"
    e1 = rankine()[0]
    with pytest.raises(ValueError, match="unidades diferentes"):
        aquatab.processo(e1, rankine(unidades="eua")[1])
    p = aquatab.processo(e1, rankine(unidades="eua")[1], unidades="eua")
    assert p.dh == pytest.approx(turbina.dh, rel=1e-9)
    with pytest.raises(ValueError, match="valem com unidades"):
        aquatab.processo(e1, e1, manometrica=True)
    gauge = aquatab.processo(e1, rankine()[1], unidades="bar", manometrica=True)
    assert gauge.estado_isentropico.pressao == pytest.approx(0.08 - 1.01325, rel=1e-5)


def test_the_dome_in_the_chosen_units():
    bar = aquatab.cupula()
    for sistema in (Sistema("eua"), Sistema("si", True)):
        cupula = aquatab.cupula(**sistema.argumentos())
        nomes = {"eua": ["t_F", "p_psia", "v_l_ft3lbm", "v_v_ft3lbm", "h_l_BTUlbm", "h_v_BTUlbm", "s_l_BTUlbmF",
                         "s_v_BTUlbmF"],
                 "si": ["t_K", "p_MPag", "v_l_m3kg", "v_v_m3kg", "h_l_kJkg", "h_v_kJkg", "s_l_kJkgK",
                        "s_v_kJkgK"]}[sistema.nome]
        assert cupula.colunas == nomes
        for nome, grandeza, convertido in zip(bar.colunas, ["temperatura", "pressao", "volume", "volume", "energia",
                                                              "energia", "entropia", "entropia"], nomes):
            esperados = [sistema.da_janela(grandeza, x) for x in bar[nome]]
            assert all(perto(a, b, escala(sistema, grandeza)) for a, b in zip(cupula[convertido], esperados)), nome
