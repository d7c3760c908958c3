"""Arrays of states: element for element the scalar calls and the batch of the
command line, a failing element flagged instead of raised."""

import math

import numpy as np
import pytest

import aquatab

CAMPOS = ("volume", "temperatura", "pressao", "energia", "entalpia", "entropia", "exergia", "metatitulo")
FLAGS = ("nao_convergiu", "fora_da_faixa", "pressao_limitada", "temperatura_limitada")


def elemento(estados, i):
    """Element i of an array result, in the form of a scalar call's como_dict
    (or the error message of a failed element)."""
    if estados.falhou[i]:
        assert all(math.isnan(getattr(estados, c)[i]) for c in CAMPOS)
        assert estados.regiao[i] == 0 and not any(getattr(estados, f)[i] for f in FLAGS)
        return estados.erro[i]
    assert estados.erro[i] == ""
    d = {c: float(getattr(estados, c)[i]) for c in CAMPOS}
    d["regiao"] = int(estados.regiao[i])
    d.update({f: bool(getattr(estados, f)[i]) for f in FLAGS})
    d["avisos"] = estados.avisos[i]
    d["diagnostico"] = estados.diagnostico[i]
    return d


def escalar(funcao, *argumentos):
    try:
        return funcao(*argumentos).como_dict()
    except aquatab.Erro as e:
        return str(e)


def test_an_isobar_equals_the_scalar_calls_exactly():
    t = np.concatenate([np.linspace(-60, 1400, 60), [179.88577, 2000.0]])
    estados = aquatab.estado(1, 10, t)
    assert isinstance(estados, aquatab.Estados)
    assert estados.shape == t.shape and len(estados) == t.size
    assert [elemento(estados, i) for i in range(t.size)] == [escalar(aquatab.estado, 1, 10, x) for x in t]
    assert set(estados.regiao) >= {1, 3, 4}


def test_a_failing_element_gets_nan_a_flag_and_its_message():
    estados = aquatab.estado([1, 2, 4, 1], [80, 1, 10, 0.001], [480, -1e5, 1.5, 100])
    assert list(estados.falhou) == [False, True, True, True]
    assert list(estados.erro) == [
        "",
        "Invalid floating point operation.",
        "O título deve estar entre 0 e 1.",
        "Pressão fora da faixa aceita (do ponto triplo a 190 bar)",
    ]
    assert estados.entalpia[0] == aquatab.estado(1, 80, 480).entalpia
    assert np.isnan(estados.entalpia[1:]).all()
    assert "falhas=3" in repr(estados)


def test_arguments_broadcast_and_keep_their_shape():
    p = np.array([[1.0], [10.0], [100.0]])
    h = np.array([500.0, 1500.0, 2800.0, 3500.0])
    estados = aquatab.estado(2, p, h)
    assert estados.shape == (3, 4)
    assert estados.entalpia.shape == (3, 4) and estados.erro.shape == (3, 4)
    for i in range(3):
        for j in range(4):
            assert elemento(estados, (i, j)) == escalar(aquatab.estado, 2, p[i, 0], h[j])
    with pytest.raises(ValueError):
        aquatab.estado(1, [1, 2, 3], [100, 200])


def test_pairs_take_arrays_too():
    x = np.linspace(0, 1, 5)
    por_par = aquatab.estado_par("px", 10, x)
    por_opcao = aquatab.estado(4, 10, x)
    assert [elemento(por_par, i) for i in range(5)] == [elemento(por_opcao, i) for i in range(5)]


def test_an_option_must_be_a_whole_number_element_by_element():
    estados = aquatab.estado(np.array([1.0, 1.5, np.nan, 2.0**40]), 80, 480)
    assert list(estados.erro) == [
        "",
        "'1.5' is not a valid integer value.",
        "'nan' is not a valid integer value.",
        "'1099511627776' is not a valid integer value.",
    ]
    assert list(aquatab.estado(np.array([1, 2**40, 7]), 80, 480).erro) == [
        "",
        "'1099511627776' is not a valid integer value.",
        "Opção inválida: use 1, 2, 3 ou 4.",
    ]
    with pytest.raises(TypeError):
        aquatab.estado(["1"], 80, 480)


def test_an_empty_array_gives_empty_arrays():
    estados = aquatab.estado(1, 80, np.array([]))
    assert estados.shape == (0,)
    assert all(v.shape == (0,) for v in estados.como_dict().values())


def dyadic(x):
    """A value whose shortest decimal text is exact: the batch reads the same number."""
    return np.round(np.asarray(x) * 64) / 64


def test_arrays_equal_the_batch_of_the_command_line(lote_cli):
    rng = np.random.default_rng(20240601)
    n = 3000
    opcao = rng.integers(1, 5, n)
    p = dyadic(np.exp(rng.uniform(np.log(0.001), np.log(250), n)))
    baixo = np.select([opcao == 1, opcao == 2, opcao == 3], [-300, -2e4, -5], -0.25)
    alto = np.select([opcao == 1, opcao == 2, opcao == 3], [1500, 6000, 15], 1.25)
    v = dyadic(rng.uniform(baixo, alto))
    estados = aquatab.estado(opcao, p, v)
    linhas = lote_cli(zip(opcao.tolist(), p.tolist(), v.tolist()))
    assert len(linhas) == n
    colunas = dict(volume="v_m3kg", temperatura="t_C", pressao="p_bar", energia="u_kJkg", entalpia="h_kJkg",
                   entropia="s_kJkgK", exergia="exergia_kJkg", metatitulo="metatitulo")
    diferentes = []
    for i, linha in enumerate(linhas):
        if linha["erro"]:
            obtido, esperado = estados.erro[i], linha["erro"]
        else:
            # The batch's aviso: the diagnostic lines, then the warnings and the caps.
            aviso = "; ".join(t for t in (estados.diagnostico[i], estados.avisos[i]) if t)
            obtido = [float(getattr(estados, c)[i]) for c in colunas] + [int(estados.regiao[i]), aviso]
            esperado = [float(linha[k]) for k in colunas.values()] + [int(linha["regiao"]), linha["aviso"]]
        if obtido != esperado:
            diferentes.append((opcao[i], p[i], v[i], obtido, esperado))
    assert diferentes == []
    # The sample reaches every kind of outcome.
    assert {linha["erro"] for linha in linhas} >= {"", "Invalid floating point operation.",
                                                   "O título deve estar entre 0 e 1."}
    assert any(linha["aviso"] for linha in linhas) and estados.pressao_limitada.any()
