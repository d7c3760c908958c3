"""The batch and a table in each CSV dialect as a spreadsheet user's pandas
reads them (the matching sep and decimal): the same doubles, bit for bit, as
the default output converted exactly by Python, the same texts, the same rows.

Usage: python3 dialetos_pandas.py AQUATAB_CLI
Exits 77 (skipped) when pandas is not installed (Debian: python3-pandas).
"""
import csv
import io
import itertools
import os
import subprocess
import sys

try:
    import numpy as np
    import pandas as pd
except ImportError:
    print("pandas is not installed (Debian: python3-pandas)", file=sys.stderr)
    sys.exit(77)

CLI = sys.argv[1]
TEXTOS = ("aviso", "erro")
falhas = []


def executar(argumentos, entrada="", ambiente=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env.update(ambiente or {"LC_ALL": "C"})
    feito = subprocess.run([CLI, *argumentos], input=entrada.encode(), capture_output=True, env=env)
    if feito.returncode not in (0, 1, 3):
        falhas.append(f"{argumentos} {ambiente}: exit {feito.returncode}: {feito.stderr.decode()}")
    return feito.stdout.decode()


def entrada_do_lote(linhas, separador=",", decimal="."):
    return "".join(separador.join(c.replace(".", decimal) for c in linha) + "\n" for linha in linhas)


def bits(valores):
    """The 64 bits of each double, NaN (an empty field) as one pattern."""
    a = np.asarray(valores, dtype=np.float64).copy()
    a[np.isnan(a)] = np.nan
    return a.view(np.int64)


def conferir(nome, padrao, saida, separador, decimal):
    """Every column of `saida` read by pandas against `padrao` read exactly."""
    registros = list(csv.reader(io.StringIO(padrao, newline="")))
    colunas, linhas = registros[0], registros[1:]
    lido = pd.read_csv(io.StringIO(saida), sep=separador, decimal=decimal, float_precision="round_trip",
                       dtype={t: str for t in TEXTOS}, keep_default_na=False, na_values={
                           c: [""] for c in colunas if c not in TEXTOS})
    if list(lido.columns) != colunas or len(lido) != len(linhas):
        falhas.append(f"{nome}: columns {list(lido.columns)} rows {len(lido)}, expected {colunas} rows {len(linhas)}")
        return
    for j, coluna in enumerate(colunas):
        if coluna in TEXTOS:
            esperados = [linha[j] for linha in linhas]
            if list(lido[coluna]) != esperados:
                falhas.append(f"{nome}: column {coluna} differs")
            continue
        if lido[coluna].dtype.kind not in "fi":
            falhas.append(f"{nome}: column {coluna} not read as numbers ({lido[coluna].dtype})")
            continue
        esperados = [float(linha[j]) if linha[j] else float("nan") for linha in linhas]
        diferentes = np.flatnonzero(bits(lido[coluna].to_numpy(dtype=np.float64)) != bits(esperados))
        if diferentes.size:
            i = diferentes[0]
            falhas.append(f"{nome}: column {coluna} row {i + 1}: {lido[coluna].iloc[i]!r} != {linhas[i][j]}"
                          f" ({diferentes.size} rows differ)")


# States over the whole range, with rows that fail, are capped or carry warnings.
PRESSOES = ["0.001", "0.01", "1", "10.5", "80", "180", "220", "250"]
ESTADOS = [["1", p, t] for p, t in itertools.product(PRESSOES, ["-50", "0.5", "100.25", "311", "480", "1300", "1500"])]
ESTADOS += [["2", p, h] for p, h in itertools.product(PRESSOES, ["100", "1000.125", "2700", "3500"])]
ESTADOS += [["3", p, s] for p, s in itertools.product(PRESSOES, ["0.5", "3.3", "6.5", "8.75"])]
ESTADOS += [["4", p, x] for p, x in itertools.product(PRESSOES, ["0", "0.25", "1", "1.5"])]

DIALETOS = [(";", ","), ("\t", ","), ("|", "."), ("\t", "."), (" ", ",")]

for completo in ([], ["--completo"]):
    padrao = executar(["--csv", *completo], entrada_do_lote(ESTADOS))
    for separador, decimal in DIALETOS:
        argumentos = ["--csv", *completo, "--separador", "tab" if separador == "\t" else separador,
                      "--decimal", decimal]
        saida = executar(argumentos, entrada_do_lote(ESTADOS, separador, decimal))
        conferir(f"batch {argumentos}", padrao, saida, separador, decimal)

# The locale's dialect: ';' and ',' under a locale with a decimal comma.
padrao = executar(["--csv"], entrada_do_lote(ESTADOS))
for localidade in ("pt_BR.UTF-8", "de_DE.UTF-8"):
    ambiente = {"LC_ALL": localidade}
    saida = executar(["--csv", "--csv-local"], entrada_do_lote(ESTADOS, ";", ","), ambiente)
    conferir(f"batch --csv-local {localidade}", padrao, saida, ";", ",")
    if ";" not in saida.partition("\n")[0]:
        falhas.append(f"--csv-local under {localidade} did not use ';' (is the locale installed?)")
if executar(["--csv", "--csv-local"], entrada_do_lote(ESTADOS)) != padrao:
    falhas.append("--csv-local under the C locale is not the default output")

# The tables.
for tabela in (["saturacao", "--pressoes", "0.01:190:7.5", "--completo"],
               ["superaquecido", "--pressoes", "1,50,180", "--temperaturas", "0:1300:50"]):
    padrao = executar(["tabela", *tabela])
    for separador, decimal in DIALETOS[:3]:
        saida = executar(["tabela", *tabela, "--separador", separador, "--decimal", decimal])
        conferir(f"table {tabela} '{separador}' '{decimal}'", padrao, saida, separador, decimal)

for falha in falhas:
    print(falha, file=sys.stderr)
sys.exit(1 if falhas else 0)
