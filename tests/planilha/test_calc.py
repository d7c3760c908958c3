"""The Calc functions in a real LibreOffice: the extension installed into a
scratch profile with unopkg, a spreadsheet of cases converted to CSV headless,
and every cell compared with aquatab-cli's batch output of the same states.

Calc writes at most 15 significant digits in every file it exports (CSV, ODF,
XLSX), so the CSV is held against the command line's number rounded to 15
digits; the cells' values themselves are then read through UNO from the same
document and must be the command line's numbers bit for bit."""

import csv
import decimal
import io
import math
import os
import pwd
import shutil
import socket
import subprocess
import tempfile
import time
from xml.sax.saxutils import escape, quoteattr

import pytest

# The functions as Calc stores them in a file (the implementation's name and
# the method): the displayed names AQUATAB and AQUATAB.PAR are the user's.
ARMAZENADO = {"estado": "ORG.AQUATAB.PLANILHA.AQUATAB.AQUATAB",
              "par": "ORG.AQUATAB.PLANILHA.AQUATAB.AQUATABPAR"}

# A cell's property and the batch column that holds it.
COLUNAS = {
    "v": "v_m3kg", "t": "t_C", "p": "p_bar", "u": "u_kJkg", "h": "h_kJkg",
    "s": "s_kJkgK", "exergia": "exergia_kJkg", "metatitulo": "metatitulo",
    "regiao": "regiao", "cp": "cp_kJkgK", "cv": "cv_kJkgK", "w": "w_ms",
    "kappa": "kappa_1MPa", "alfa": "alfa_1K", "mujt": "mujt_KMPa", "mu": "mu_uPas",
    "lambda": "lambda_mWmK", "prandtl": "prandtl", "exergia_fluxo": "exergia_fluxo_kJkg",
    "exergia_sistema": "exergia_sistema_kJkg", "rho": "rho_kgm3", "f": "f_kJkg",
    "g": "g_kJkg", "kappa_s": "kappa_s", "nu": "nu_m2s", "a": "a_m2s",
    "epsilon": "epsilon", "sigma": "sigma_mNm",
}
PROPRIEDADES = list(COLUNAS) + ["mensagem"]

# (function, option or pair, a, b, mode); mode None leaves the argument out.
CASOS = [
    ("par", "pt", 80, 480, "padrao"), ("par", "pt", 80, 480, "exato"),
    ("par", "ph", 10, 3000, "padrao"), ("par", "ph", 10, 3000, "exato"),
    ("par", "ps", 0.08, 6.5, "padrao"), ("par", "ps", 0.08, 6.5, "exato"),
    ("par", "px", 10, 0.5, "padrao"), ("par", "px", 10, 0.5, "exato"),
    ("par", "tx", 150, 0.25, "padrao"), ("par", "tx", 150, 0.25, "exato"),
    ("par", "hs", 3000, 7, "padrao"), ("par", "hs", 3000, 7, "exato"),
    ("par", "tv", 300, 0.05, "padrao"), ("par", "tv", 300, 0.05, "exato"),
    ("par", "pt", 250, 400, "exato"),           # no saturation: metatitulo undefined
    ("par", "px", 10, 1.5, "exato"),            # refused: quality
    ("estado", 1, 80, 480, None), ("estado", 2, 10, 3000, None),
    ("estado", 3, 1, 7.5, "exato"), ("estado", 4, 0.1, 1, None),
    ("estado", 1, 200, 400, None),              # capped at 190 bar: a number, and the note
    ("estado", 1, 0.001, 100, None),            # refused: pressure
    ("estado", 1.5, 10, 100, None),             # refused: an option that is not whole
    ("estado", 1, 180, -50, None),              # warning: did not converge
    ("estado", 1, 10, -10, None),               # warning: extrapolated below 0 C
]

# Other systems of units, passed to the module only when not "bar": (function,
# option or pair, a, b, mode, units), against the module called alike.
CASOS_UNIDADES = [
    ("estado", 1, 8000.0, 480.0, "padrao", "kpa"),
    ("par", "pt", 8.0, 753.15, "exato", "si"),
    ("par", "pt", 8e6, 753.15, "exato", "si"),      # refused: far above the range
    ("par", "ph", 145.0, 1400.0, "padrao", "eua"),
    ("estado", 1, 80.0, 480.0, "padrao", "bar"),
]
ATRIBUTOS = {"v": "volume", "t": "temperatura", "p": "pressao", "h": "entalpia",
             "s": "entropia", "regiao": "regiao"}

# Formulas typed into a cell as a user types them (FormulaLocal).
DIGITADAS = [
    '=AQUATAB.PAR("h";"pt";80;480)', '=AQUATAB("h";1;80;480)', '=AQUATAB("h";1;80;480;;"bar")',
    '=AQUATAB("regiao";1;80;480;"exato")',
    '=AQUATAB("entalpia";1;80;480;"rapido")', '=AQUATAB("mensagem";1;80;480;"rapido")',
    '=AQUATAB("xyz";1;80;480)',
    '=AQUATAB.PAR("h";"xx";1;2)', '=AQUATAB.PAR("mensagem";"xx";1;2)',
    '=AQUATAB.PAR("cp";"px";10;0.5)', '=AQUATAB.PAR("mensagem";"px";10;0.5)',
    '=SUM(AQUATAB("h";1;180;-50);1)',
]

NAO_CONVERGIU = "O cálculo não convergiu"
FORA_DA_FAIXA = "Estado fora da faixa da equação"
ERRO_ARGUMENTO, ERRO_CONVERGENCIA = 502, 523


def quinze_digitos(x):
    """x as Calc writes it: its shortest decimal rounded to 15 significant
    digits, half away from zero (not the double's exact value: 642.6063209358215
    is written 642.606320935822)."""
    d = decimal.Decimal(repr(x))
    if d == 0:
        return 0.0
    return float(d.quantize(decimal.Decimal(1).scaleb(d.adjusted() - 14),
                            rounding=decimal.ROUND_HALF_UP))


def ambiente(nome):
    valor = os.environ.get(nome)
    if not valor:
        pytest.skip(f"{nome} not set (the test is run by ctest)")
    return valor


def literal(x):
    return f'"{x}"' if isinstance(x, str) else repr(x)


def formula(caso, propriedade):
    funcao, primeiro, a, b, modo, *unidades = caso
    argumentos = [propriedade, primeiro, a, b] + ([modo] if modo else []) + unidades
    return f"of:={ARMAZENADO[funcao]}(" + ";".join(literal(x) for x in argumentos) + ")"


def texto(t):
    return f"<table:table-cell office:value-type=\"string\"><text:p>{escape(t)}</text:p></table:table-cell>"


def documento(casos):
    """The cases' spreadsheet: a row per case, its label in column A, then a
    formula per property."""
    linhas = ["<table:table-row>" + "".join(texto(p) for p in ["caso"] + PROPRIEDADES) + "</table:table-row>"]
    for caso in casos + CASOS_UNIDADES:
        linhas.append("<table:table-row>" + texto(" ".join(str(x) for x in caso if x)) + "".join(
            f"<table:table-cell table:formula={quoteattr(formula(caso, p))}/>"
            for p in PROPRIEDADES) + "</table:table-row>")
    return ("""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Estados">
""" + "\n".join(linhas) + "\n</table:table></office:spreadsheet></office:body></office:document>\n")


def lote_cli(cli, casos):
    """The batch rows of aquatab-cli --completo for the cases, in their order."""
    grupos = {}
    for k, (funcao, primeiro, a, b, modo) in enumerate(casos):
        chave = (funcao, primeiro if funcao == "par" else None, modo == "exato")
        grupos.setdefault(chave, []).append((k, primeiro, a, b))
    linhas = [None] * len(casos)
    for (funcao, par, exato), membros in grupos.items():
        comando = [cli, "--csv", "--completo"] + (["--exato"] if exato else [])
        if funcao == "par":
            comando += ["--par", par]
            entrada = "".join(f"{a!r},{b!r}\n" for _, _, a, b in membros)
        else:
            entrada = "".join(f"{o!r},{a!r},{b!r}\n" for _, o, a, b in membros)
        saida = subprocess.run(comando, input=entrada.encode(), capture_output=True, check=False)
        assert saida.returncode in (0, 1, 3), saida.stderr.decode()
        for (k, *_), linha in zip(membros, csv.DictReader(io.StringIO(saida.stdout.decode()))):
            linhas[k] = linha
    return linhas


def esperado(linha, propriedade):
    """What the cell must hold: ("erro", code), ("numero", x) or ("texto", t)."""
    if propriedade == "mensagem":
        return ("texto", linha["erro"] or linha["aviso"])
    if linha["erro"]:
        return ("erro", ERRO_ARGUMENTO)
    if NAO_CONVERGIU in linha["aviso"]:
        return ("erro", ERRO_CONVERGENCIA)
    if FORA_DA_FAIXA in linha["aviso"]:
        return ("erro", ERRO_ARGUMENTO)
    campo = linha[COLUNAS[propriedade]]
    return ("erro", ERRO_ARGUMENTO) if campo == "" else ("numero", float(campo))


class Escritorio:
    """LibreOffice for the test, on a scratch folder holding its profile, the
    extension, the module and the spreadsheet: run as an unprivileged user when
    the test runs as root (unopkg refuses to install into a user profile as
    root), which then reaches nothing of the build tree."""

    def __init__(self, pasta, oxt):
        self.pasta = pasta
        self.perfil = os.path.join(pasta, "perfil")
        os.makedirs(self.perfil)
        self.oxt = shutil.copy(oxt, pasta)
        import aquatab
        modulo = os.path.join(pasta, "python")
        shutil.copytree(os.path.dirname(aquatab.__file__), os.path.join(modulo, "aquatab"))
        self.prefixo = []
        if os.geteuid() == 0:
            ninguem = pwd.getpwnam("nobody")
            for raiz, pastas, arquivos in os.walk(pasta):
                for nome in [raiz] + [os.path.join(raiz, a) for a in pastas + arquivos]:
                    os.chown(nome, ninguem.pw_uid, ninguem.pw_gid)
            self.prefixo = ["setpriv", f"--reuid={ninguem.pw_uid}", f"--regid={ninguem.pw_gid}",
                            "--clear-groups"]
        self.env = dict(os.environ, HOME=self.perfil, PYTHONPATH=modulo, SAL_USE_VCLPLUGIN="svp")
        self.opcao_perfil = "-env:UserInstallation=file://" + self.perfil

    def executar(self, programa, *argumentos, **kw):
        # Started in the scratch folder: the unprivileged user may not enter the build tree.
        return subprocess.run(self.prefixo + [programa, self.opcao_perfil, *argumentos], cwd=self.pasta,
                              env=self.env, capture_output=True, timeout=300, check=False, **kw)


@pytest.fixture(scope="module")
def planilha():
    """Installs the extension, converts the cases' spreadsheet to CSV and reads
    its cells through UNO; gives what each step produced. The spreadsheet and
    its CSV are kept in AQUATAB_PASTA_TESTE."""
    guardar = ambiente("AQUATAB_PASTA_TESTE")
    shutil.rmtree(guardar, ignore_errors=True)
    os.makedirs(guardar)
    pasta = tempfile.mkdtemp(prefix="aquatab-planilha-")
    try:
        escritorio = Escritorio(pasta, ambiente("AQUATAB_OXT"))
        arquivo = os.path.join(pasta, "estados.fods")
        with open(arquivo, "w", encoding="utf-8") as saida:
            saida.write(documento(CASOS))
        if escritorio.prefixo:
            shutil.chown(arquivo, "nobody", pwd.getpwnam("nobody").pw_gid)

        inicio = time.monotonic()
        instalacao = escritorio.executar(ambiente("AQUATAB_UNOPKG"), "add", escritorio.oxt)
        assert instalacao.returncode == 0, instalacao.stderr.decode()
        instalado = time.monotonic()

        conversao = escritorio.executar(
            ambiente("AQUATAB_SOFFICE"), "--headless", "--norestore", "--convert-to",
            "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false",
            "--outdir", pasta, arquivo)
        texto_csv = os.path.join(pasta, "estados.csv")
        assert os.path.exists(texto_csv), conversao.stderr.decode()
        with open(texto_csv, encoding="utf-8", newline="") as entrada:
            tabela = list(csv.reader(entrada))
        convertido = time.monotonic()

        celulas = ler_por_uno(escritorio, arquivo)
        print(f"unopkg add {instalado - inicio:.1f} s, --convert-to csv {convertido - instalado:.1f} s, "
              f"UNO {time.monotonic() - convertido:.1f} s")
        for guardado in (arquivo, texto_csv):
            shutil.copy(guardado, guardar)
    finally:
        shutil.rmtree(pasta, ignore_errors=True)
    return {"csv": tabela, "uno": celulas, "cli": lote_cli(ambiente("AQUATAB_CLI"), CASOS)}


def porta_livre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def ler_por_uno(escritorio, arquivo):
    """The document opened in a LibreOffice listening on a loopback socket: the
    cells' error codes, values and texts; the function wizard's descriptions;
    the displayed names typed as a user types them."""
    uno = pytest.importorskip("uno")
    from com.sun.star.beans import PropertyValue

    porta = porta_livre()
    conexao = f"socket,host=127.0.0.1,port={porta};urp;"
    processo = subprocess.Popen(
        escritorio.prefixo + [ambiente("AQUATAB_SOFFICE"), escritorio.opcao_perfil, "--headless",
                              "--norestore", "--nologo", "--nodefault", f"--accept={conexao}"],
        cwd=escritorio.pasta, env=escritorio.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolvedor = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        limite = time.monotonic() + 120
        while True:
            try:
                ctx = resolvedor.resolve(f"uno:{conexao}StarOffice.ComponentContext")
                break
            except Exception:
                if time.monotonic() > limite or processo.poll() is not None:
                    raise
                time.sleep(0.25)
        smgr = ctx.ServiceManager
        desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        oculto = PropertyValue(Name="Hidden", Value=True)
        doc = desktop.loadComponentFromURL("file://" + arquivo, "_blank", 0, (oculto,))
        folha = doc.Sheets.getByIndex(0)
        celulas = [[(c.getError(), c.getValue(), c.getString())
                    for c in (folha.getCellByPosition(j + 1, i + 1) for j in range(len(PROPRIEDADES)))]
                   for i in range(len(CASOS) + len(CASOS_UNIDADES))]

        # The displayed names, as typed in the formula bar.
        digitadas = {}
        for j, texto in enumerate(DIGITADAS):
            celula = folha.getCellByPosition(j + 1, len(CASOS) + len(CASOS_UNIDADES) + 2)
            celula.FormulaLocal = texto
            digitadas[texto] = (celula.getError(), celula.getValue(), celula.getString(),
                                celula.Formula)

        descricoes = {}
        funcoes = smgr.createInstanceWithContext("com.sun.star.sheet.FunctionDescriptions", ctx)
        for k in range(funcoes.getCount()):
            d = {p.Name: p.Value for p in funcoes.getByIndex(k)}
            if d["Name"].startswith("AQUATAB"):
                descricoes[d["Name"]] = (d["Description"],
                                         [(a.Name, a.Description, a.IsOptional) for a in d["Arguments"]])
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the office ends and drops the bridge during the call
        return {"celulas": celulas, "digitadas": digitadas, "descricoes": descricoes}
    finally:
        try:
            processo.wait(timeout=30)
        except subprocess.TimeoutExpired:
            processo.kill()
            processo.wait()


def rotulo(k):
    return f"{CASOS[k]}"


@pytest.mark.parametrize("k", range(len(CASOS)), ids=rotulo)
def test_csv_como_o_calc_mostra(planilha, k):
    """Each cell of the CSV: Err:502 / Err:523, the message's text, or the
    command line's number to Calc's 15 significant digits."""
    linha_csv = planilha["csv"][k + 1][1:]
    for j, propriedade in enumerate(PROPRIEDADES):
        tipo, valor = esperado(planilha["cli"][k], propriedade)
        celula = linha_csv[j]
        if tipo == "erro":
            assert celula == f"Err:{valor}", (propriedade, celula)
        elif tipo == "texto":
            assert celula == valor, propriedade
        else:
            assert float(celula) == quinze_digitos(valor), (propriedade, celula, repr(valor))


@pytest.mark.parametrize("k", range(len(CASOS)), ids=rotulo)
def test_valores_bit_a_bit(planilha, k):
    """The cells' values, read through UNO: the command line's doubles exactly."""
    for j, propriedade in enumerate(PROPRIEDADES):
        tipo, valor = esperado(planilha["cli"][k], propriedade)
        erro, numero, texto = planilha["uno"]["celulas"][k][j]
        if tipo == "erro":
            assert erro == valor, (propriedade, erro, numero)
        elif tipo == "texto":
            assert (erro, texto) == (0, valor), propriedade
        else:
            assert erro == 0 and numero == valor and math.copysign(1, numero) == math.copysign(1, valor), (
                propriedade, repr(numero), repr(valor))


def test_casos_cobrem_recusas_e_avisos(planilha):
    """The table holds what it claims: refusals, both warnings, a cap, a value
    undefined in its state (so the error paths above are really taken)."""
    linhas = planilha["cli"]
    assert sum(bool(l["erro"]) for l in linhas) >= 3
    assert any(NAO_CONVERGIU in l["aviso"] for l in linhas)
    assert any(FORA_DA_FAIXA in l["aviso"] and NAO_CONVERGIU not in l["aviso"] for l in linhas)
    assert any("calculada a 190 bar" in l["aviso"] and not l["erro"] for l in linhas)
    assert any(not l["erro"] and l["metatitulo"] == "" for l in linhas)


def test_nomes_exibidos_com_ponto(planilha):
    """AQUATAB.PAR and AQUATAB typed as a user types them give the same numbers,
    and Calc keeps the stored names in the file."""
    digitadas = planilha["uno"]["digitadas"]
    h = float(planilha["cli"][0]["h_kJkg"])
    assert digitadas['=AQUATAB.PAR("h";"pt";80;480)'][:2] == (0, h)
    assert digitadas['=AQUATAB("h";1;80;480)'][:2] == (0, h)
    assert digitadas['=AQUATAB("h";1;80;480;;"bar")'][:2] == (0, h)
    assert digitadas['=AQUATAB("regiao";1;80;480;"exato")'][:2] == (0, 4.0)
    assert ARMAZENADO["par"] in digitadas['=AQUATAB.PAR("h";"pt";80;480)'][3].upper()


@pytest.mark.parametrize("formula, erro, mensagem", [
    ('=AQUATAB("entalpia";1;80;480;"rapido")', ERRO_ARGUMENTO,
     'Modo desconhecido: \'rapido\' (use "padrao" ou "exato").'),
    ('=AQUATAB("xyz";1;80;480)', ERRO_ARGUMENTO, None),
    ('=AQUATAB.PAR("h";"xx";1;2)', ERRO_ARGUMENTO,
     "par desconhecido: 'xx' (use pt, ph, ps, px, tx, hs, tv)"),
    ('=AQUATAB.PAR("cp";"px";10;0.5)', ERRO_ARGUMENTO, ""),
    ('=SUM(AQUATAB("h";1;180;-50);1)', ERRO_CONVERGENCIA, None),
])
def test_argumentos_recusados(planilha, formula, erro, mensagem):
    """A wrong argument is an error of its cell, and "mensagem" with the same
    arguments says what is wrong; an error spreads to the formulas that use it."""
    digitadas = planilha["uno"]["digitadas"]
    assert digitadas[formula][0] == erro
    if mensagem is not None:
        pedido = formula.replace('("entalpia"', '("mensagem"')
        pedido = pedido.replace('("h"', '("mensagem"').replace('("cp"', '("mensagem"')
        assert digitadas[pedido][:3] == (0, 0.0, mensagem)


def test_ajuda_do_assistente_de_funcoes(planilha):
    """The function wizard's texts: both functions, every argument named and
    described in Portuguese, modo and unidades optional."""
    descricoes = planilha["uno"]["descricoes"]
    assert set(descricoes) == {"AQUATAB", "AQUATAB.PAR"}
    nomes = {"AQUATAB": ["propriedade", "opcao", "pressao", "valor", "modo", "unidades"],
             "AQUATAB.PAR": ["propriedade", "par", "a", "b", "modo", "unidades"]}
    for funcao, (descricao, argumentos) in descricoes.items():
        assert "água" in descricao
        assert [a[0] for a in argumentos] == nomes[funcao]
        assert all(a[1] for a in argumentos)
        assert [a[2] for a in argumentos] == [False] * 4 + [True] * 2


def aceita_unidades():
    import aquatab
    try:
        aquatab.estado(1, 80, 480, unidades="bar")
    except TypeError:
        return False
    return True


@pytest.mark.parametrize("k", range(len(CASOS_UNIDADES)), ids=lambda k: f"{CASOS_UNIDADES[k]}")
def test_unidades(planilha, k):
    """A cell's system of units reaches the module: the cell is the module's
    state in that system, or its refusal."""
    if not aceita_unidades():
        pytest.skip("the module aquatab has no keyword unidades")
    import aquatab
    funcao, primeiro, a, b, modo, unidades = CASOS_UNIDADES[k]
    celulas = dict(zip(PROPRIEDADES, planilha["uno"]["celulas"][len(CASOS) + k]))
    chamar = aquatab.estado if funcao == "estado" else aquatab.estado_par
    try:
        estado = chamar(primeiro, a, b, exato=modo == "exato", unidades=unidades)
    except aquatab.Erro as erro:
        assert celulas["h"][0] == ERRO_ARGUMENTO
        assert celulas["mensagem"][2] == str(erro)
        return
    assert not estado.nao_convergiu and not estado.fora_da_faixa
    for propriedade, atributo in ATRIBUTOS.items():
        assert celulas[propriedade][:2] == (0, float(getattr(estado, atributo))), propriedade


def test_unidades_sem_o_modulo_que_as_aceita(planilha):
    """Before the module knows units, a cell asking for another system is an
    error saying so, and "bar" (the default) is the plain state."""
    if aceita_unidades():
        pytest.skip("the module aquatab has the keyword unidades")
    for k, caso in enumerate(CASOS_UNIDADES):
        celulas = dict(zip(PROPRIEDADES, planilha["uno"]["celulas"][len(CASOS) + k]))
        if caso[-1] == "bar":
            assert celulas["h"][:2] == (0, float(planilha["cli"][0]["h_kJkg"]))
        else:
            assert celulas["h"][0] == ERRO_ARGUMENTO
            assert "não aceita unidades" in celulas["mensagem"][2]
