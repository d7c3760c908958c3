"""What the tests of the aquatab module share: the command-line program, run
as the reference with the traps of the window, and its batch output."""

import csv
import io
import os
import subprocess

import pytest


def caminho_do_ambiente(nome):
    valor = os.environ.get(nome)
    if not valor:
        pytest.skip(f"{nome} not set (the tests are run by ctest)")
    return valor


@pytest.fixture(scope="session")
def cli():
    return caminho_do_ambiente("AQUATAB_CLI")


@pytest.fixture(scope="session")
def lote_cli(cli):
    """Runs rows (opcao, pressao_bar, valor) through `aquatab-cli --csv` and
    gives its result rows as dicts."""

    def executar(linhas):
        entrada = "opcao,pressao_bar,valor\n" + "".join(
            f"{o},{p!r},{v!r}\n" for o, p, v in linhas
        )
        saida = subprocess.run(
            [cli, "--csv"], input=entrada.encode(), capture_output=True, check=False
        )
        assert saida.returncode in (0, 1), saida.stderr.decode()
        return list(csv.DictReader(io.StringIO(saida.stdout.decode())))

    return executar
