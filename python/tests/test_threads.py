"""Python threads calling at once, and the interpreter's lock released while
an array is computed."""

import threading
import time

import numpy as np

import aquatab

# States of every outcome: computed, not converged with a diagnostic line,
# refused, faulted.
ENTRADAS = [(1, 80, 480), (1, 180, -50), (2, 10, 3000), (4, 0.001, 0.5), (2, 1, -1e5), (3, 19, 6.5), (4, 10, 1.5)]


def resultado(entrada):
    try:
        return aquatab.estado(*entrada).como_dict()
    except aquatab.Erro as e:
        return type(e).__name__, str(e)


def test_threads_calling_at_once_get_the_states_they_asked_for():
    esperado = [resultado(e) for e in ENTRADAS]
    opcao, p, v = (np.array(c) for c in zip(*ENTRADAS))
    esperado_arrays = aquatab.estado(opcao, p, v).como_dict()
    falhas = []

    def trabalhar(deslocamento):
        for k in range(40):
            i = (k + deslocamento) % len(ENTRADAS)
            if resultado(ENTRADAS[i]) != esperado[i]:
                falhas.append(("scalar", ENTRADAS[i]))
            if k % 10 == 0:
                obtido = aquatab.estado(opcao, p, v).como_dict()
                for nome, valores in esperado_arrays.items():
                    if not np.array_equal(obtido[nome], valores, equal_nan=valores.dtype.kind == "f"):
                        falhas.append(("array", nome))

    threads = [threading.Thread(target=trabalhar, args=(d,)) for d in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert falhas == []


def test_the_lock_is_released_during_an_array_call():
    # While the call computes, this thread keeps running: no pause in its loop
    # comes near the length of the call, as one would if the call held the lock.
    t = np.linspace(100, 1200, 100000)
    limites = []

    def calcular():
        limites.append(time.perf_counter())
        aquatab.estado(1, 80, t)
        limites.append(time.perf_counter())

    voltas = []
    trabalho = threading.Thread(target=calcular)
    trabalho.start()
    while trabalho.is_alive():
        voltas.append(time.perf_counter())
    trabalho.join()
    inicio, fim = limites
    durante = [inicio] + [v for v in voltas if inicio < v < fim] + [fim]
    maior_pausa = max(b - a for a, b in zip(durante, durante[1:]))
    assert maior_pausa < 0.5 * (fim - inicio)
