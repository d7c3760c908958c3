"""The module as `cmake --install` puts it into a prefix, imported from there."""

import glob
import os
import subprocess
import sys

import pytest

from conftest import caminho_do_ambiente


def test_the_installed_module_imports_from_the_site_directory(tmp_path):
    build = caminho_do_ambiente("AQUATAB_BUILD_DIR")
    site_relativo = caminho_do_ambiente("AQUATAB_PYTHON_DIR")
    subprocess.run(["cmake", "--install", build, "--prefix", str(tmp_path), "--component", "python"],
                   check=True, capture_output=True)
    site = tmp_path / site_relativo
    assert len(glob.glob(str(site / "aquatab*.so"))) == 1
    assert (site / "aquatab.pyi").is_file()

    programa = (
        "import sys; sys.path.insert(0, sys.argv[1])\n"
        "import aquatab\n"
        "print(aquatab.__file__)\n"
        "print(aquatab.estado(1, 80, 480).entalpia)\n"
    )
    ambiente = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    saida = subprocess.run([sys.executable, "-c", programa, str(site)], capture_output=True, text=True,
                           check=True, env=ambiente)
    arquivo, entalpia = saida.stdout.splitlines()
    assert os.path.dirname(arquivo) == str(site)
    assert float(entalpia) == pytest.approx(3348.3468, abs=1e-4)
