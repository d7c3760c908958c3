#!/usr/bin/env python3
"""Throughput of the aquatab module against the command-line batch, and the
cost of one scalar call above the state itself. Run by hand, after a Release
build:

    PYTHONPATH=build/python /usr/bin/python3 python/bench_aquatab.py [build/cli/aquatab-cli]

The rows are the mix of bench/cli_bench.sh (the four options over the whole
range, 4 % bad or failing), the same numbers for both. Each figure is the
best of a few rounds, the two contenders taking turns, so that other load on
the machine weighs on both alike.
"""

import math
import os
import subprocess
import sys
import tempfile
import time
import timeit

import numpy as np

import aquatab

LINHAS = 100_000
RODADAS = 5


def linhas_misturadas(n):
    """The rows of bench/cli_bench.sh: its linear congruential generator, its mix."""
    semente = 12345
    linhas = []
    for i in range(n):
        semente = (semente * 1103515245 + 12345) % 2147483648
        a = semente / 2147483648
        semente = (semente * 1103515245 + 12345) % 2147483648
        b = semente / 2147483648
        p = 0.01 * math.exp(a * math.log(19000))
        k = i % 50
        if k == 49:
            linhas.append(("1", "abc", f"{i % 500}"))
        elif k == 48:
            linhas.append(("2", "0", f"{100 + i % 3000}"))
        elif i % 4 == 0:
            linhas.append(("1", f"{p:.6g}", f"{1 + b * 1299:.6g}"))
        elif i % 4 == 1:
            linhas.append(("2", f"{p:.6g}", f"{50 + b * 3700:.6g}"))
        elif i % 4 == 2:
            linhas.append(("3", f"{p:.6g}", f"{0.2 + b * 8.3:.6g}"))
        else:
            linhas.append(("4", f"{p:.6g}", f"{b:.6g}"))
    return linhas


def numero(texto):
    try:
        return float(texto)
    except ValueError:
        return math.nan  # refused by the module as 'abc' is by the batch


def tempo_cli(cli, arquivos, nucleos):
    """Wall time of one batch per file, each on its own core, all at once."""
    inicio = time.perf_counter()
    processos = [
        subprocess.Popen(["taskset", "-c", str(n), cli, "--csv", a], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
        for a, n in zip(arquivos, nucleos)
    ]
    for p in processos:
        p.wait()
    return time.perf_counter() - inicio


def tempo_modulo(opcao, p, v, nucleos):
    todos = os.sched_getaffinity(0)
    os.sched_setaffinity(0, set(nucleos))
    try:
        inicio = time.perf_counter()
        aquatab.estado(opcao, p, v)
        return time.perf_counter() - inicio
    finally:
        os.sched_setaffinity(0, todos)


def main():
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(raiz, "build", "cli", "aquatab-cli")
    if not os.access(cli, os.X_OK):
        sys.exit(f"no executable at {cli}: build it first")
    nucleos = sorted(os.sched_getaffinity(0))
    linhas = linhas_misturadas(LINHAS)
    opcao = np.array([int(o) for o, _, _ in linhas])
    p = np.array([numero(t) for _, t, _ in linhas])
    v = np.array([numero(t) for _, _, t in linhas])

    with tempfile.TemporaryDirectory() as pasta:
        def arquivos(partes):
            nomes = []
            for k in range(partes):
                nome = os.path.join(pasta, f"{partes}_{k}.csv")
                with open(nome, "w") as f:
                    f.write("opcao,pressao_bar,valor\n")
                    f.writelines(",".join(l) + "\n" for l in linhas[k::partes])
                nomes.append(nome)
            return nomes

        casos = [("1 core", nucleos[:1]), (f"{len(nucleos)} cores", nucleos)] if len(nucleos) > 1 else [
            ("1 core", nucleos)]
        print(f"{LINHAS} mixed states; CLI: aquatab-cli --csv, one process per core on its share of the rows")
        for nome, usados in casos:
            entradas = arquivos(len(usados))
            melhor_cli = melhor_mod = math.inf
            for _ in range(RODADAS):
                melhor_cli = min(melhor_cli, tempo_cli(cli, entradas, usados))
                melhor_mod = min(melhor_mod, tempo_modulo(opcao, p, v, usados))
            print(f"  {nome:8s}: module {LINHAS / melhor_mod:9.0f} states/s ({melhor_mod:.3f} s), "
                  f"CLI {LINHAS / melhor_cli:9.0f} rows/s ({melhor_cli:.3f} s), "
                  f"module/CLI {melhor_cli / melhor_mod:.2f}")

    print("scalar call: aquatab.estado from Python against the same state computed in C++ in a loop")
    for entrada in [(1, 80.0, 480.0), (2, 10.0, 3000.0), (4, 1.0, 0.5)]:
        n = 2000
        chamada = f"e{entrada!r}"
        python = cpp = math.inf
        for _ in range(30):  # short rounds, taking turns: the best of each
            python = min(python, timeit.timeit(chamada, globals={"e": aquatab.estado}, number=n) / n)
            cpp = min(cpp, aquatab._segundos_por_estado(*entrada, n))
        print(f"  estado{entrada}: Python {python * 1e6:.2f} us, C++ {cpp * 1e6:.2f} us, "
              f"overhead {(python - cpp) * 1e6:.2f} us")

if __name__ == "__main__":
    main()
