# The Calc functions AQUATAB and AQUATAB.PAR: a property of one state of water
# or steam, computed by the Python module aquatab (the calculate path of the
# window and of aquatab-cli, so the numbers are theirs bit for bit).
#
# A state that cannot be computed, a property that the state does not have and
# a state carrying a warning of trust never come out as a number: they raise,
# and Calc shows Err:502 (refused, or extrapolated beyond 0 to 1300 C) or
# Err:523 (the computation did not converge). The property "mensagem" gives
# the text of the refusal or of the warnings as a cell text.

import collections
import math

import uno  # noqa: F401  (loads the UNO types below)
import unohelper
from com.sun.star.lang import IllegalArgumentException, XServiceName
from com.sun.star.sheet import NoConvergenceException
from org.aquatab.planilha import XAquaTab

NOME_DA_IMPLEMENTACAO = "org.aquatab.planilha.AquaTab"
SERVICO_ADDIN = "com.sun.star.sheet.AddIn"

# Property names accepted in a cell: the batch column (without its unit) and
# the module's attribute, both mapping to the attribute.
_BASICAS = {
    "v": "volume", "t": "temperatura", "p": "pressao", "u": "energia",
    "h": "entalpia", "s": "entropia", "exergia": "exergia",
    "metatitulo": "metatitulo", "regiao": "regiao",
}
_COMPLETAS = {
    "cp": "cp", "cv": "cv", "w": "velocidade_som", "kappa": "compressibilidade",
    "alfa": "expansividade", "mujt": "joule_thomson", "mu": "viscosidade",
    "lambda": "condutividade", "prandtl": "prandtl",
    "exergia_fluxo": "exergia_fluxo", "exergia_sistema": "exergia_sistema",
    "rho": "massa_especifica", "f": "helmholtz", "g": "gibbs",
    "kappa_s": "expoente_isentropico", "nu": "viscosidade_cinematica",
    "a": "difusividade_termica", "epsilon": "constante_dieletrica",
    "sigma": "tensao_superficial",
}
MENSAGEM = "mensagem"


def _por_nome(tabela):
    nomes = dict(tabela)
    nomes.update({atributo: atributo for atributo in tabela.values()})
    return nomes


BASICAS = _por_nome(_BASICAS)
COMPLETAS = _por_nome(_COMPLETAS)

MODOS = {"padrao": False, "padrão": False, "exato": True}
UNIDADES_PADRAO = "bar"


class Recusa(Exception):
    """A cell's refusal: its text, and whether it is a failed convergence."""

    def __init__(self, texto, nao_convergiu=False):
        super().__init__(texto)
        self.texto = texto
        self.nao_convergiu = nao_convergiu


_modulo = None


def modulo():
    """The module aquatab, imported at the first call (so that the add-in
    loads, and says what is missing, where the module is not installed)."""
    global _modulo
    if _modulo is None:
        try:
            import aquatab
        except ImportError as erro:
            raise Recusa(
                "O módulo Python aquatab não foi encontrado (instale o pacote "
                f"python3-aquatab): {erro}") from None
        _modulo = aquatab
    return _modulo


def _texto_opcional(valor, nome):
    """A trailing optional argument: None or "" when omitted (or an empty cell)."""
    if valor is None:
        return ""
    if isinstance(valor, str):
        return valor.strip().lower()
    if isinstance(valor, float) and valor == 0.0:
        return ""  # an empty cell given by reference
    raise Recusa(f"O argumento {nome} deve ser um texto, não {valor!r}.")


def ler_modo(valor):
    texto = _texto_opcional(valor, "modo") or "padrao"
    if texto not in MODOS:
        raise Recusa(f"Modo desconhecido: '{texto}' (use \"padrao\" ou \"exato\").")
    return MODOS[texto]


def ler_unidades(valor):
    texto = _texto_opcional(valor, "unidades") or UNIDADES_PADRAO
    return None if texto == UNIDADES_PADRAO else texto


def ler_propriedade(valor):
    nome = _texto_opcional(valor, "propriedade")
    if nome == MENSAGEM:
        return nome, True  # with the notes of the further properties, as the batch
    if nome in BASICAS:
        return BASICAS[nome], False
    if nome in COMPLETAS:
        return COMPLETAS[nome], True
    raise Recusa(f"Propriedade desconhecida: '{nome}'.")


def _calcular_estado(chamada, argumentos, exato, completo, unidades):
    """The state, or the refusal text, of one call of the module."""
    aquatab = modulo()
    funcao = aquatab.estado if chamada == "estado" else aquatab.estado_par
    opcoes = {"exato": exato, "completo": completo}
    if unidades is not None:
        opcoes["unidades"] = unidades
    try:
        return funcao(*argumentos, **opcoes), None
    except aquatab.Erro as erro:
        return None, str(erro)
    except TypeError as erro:
        if unidades is not None:
            return None, ("Esta versão do módulo aquatab não aceita unidades "
                          f"(\"{unidades}\"): só bar, °C, kJ/kg.")
        return None, str(erro)
    except ValueError as erro:  # an unknown pair, or units the module refuses
        return None, str(erro)


# A sheet asks for several properties of one state: each state is computed
# once. The key holds the reals' bits (0.0 and -0.0 apart, NaN equal to itself).
_GUARDADOS = collections.OrderedDict()
_MAXIMO_GUARDADO = 4096


def _estado_guardado(chamada, argumentos, exato, completo, unidades):
    chave = (chamada, tuple(a.hex() if isinstance(a, float) else a for a in argumentos),
             exato, completo, unidades)
    if chave in _GUARDADOS:
        _GUARDADOS.move_to_end(chave)
        return _GUARDADOS[chave]
    resultado = _calcular_estado(chamada, argumentos, exato, completo, unidades)
    _GUARDADOS[chave] = resultado
    if len(_GUARDADOS) > _MAXIMO_GUARDADO:
        _GUARDADOS.popitem(last=False)
    return resultado


def texto_da_mensagem(estado, erro):
    """What the batch puts in `erro`, or else in `aviso` (diagnostic lines,
    warnings, caps), joined by "; "; "" for a clean state."""
    if erro is not None:
        return erro
    return "; ".join(t for t in (estado.diagnostico, estado.avisos) if t)


def valor_da_celula(propriedade, chamada, argumentos, modo, unidades):
    """The cell's value: a number, or the text of "mensagem"; raises Recusa."""
    try:
        atributo, completo = ler_propriedade(propriedade)
        estado, erro = _estado_guardado(chamada, argumentos, ler_modo(modo), completo,
                                        ler_unidades(unidades))
    except Recusa as recusa:
        if _texto_opcional(propriedade, "propriedade") == MENSAGEM:
            return recusa.texto
        raise
    if atributo == MENSAGEM:
        return texto_da_mensagem(estado, erro)
    if erro is not None:
        raise Recusa(erro)
    if estado.nao_convergiu:
        raise Recusa(estado.avisos, nao_convergiu=True)
    if estado.fora_da_faixa:
        raise Recusa(estado.avisos)
    valor = getattr(estado, atributo)
    if atributo == "regiao":
        return float(valor)
    if not math.isfinite(valor):
        raise Recusa(f"A propriedade '{propriedade.strip()}' não é definida neste estado.")
    return valor


def _numero(valor):
    # A whole number stays an int, so that the module's check of the option
    # and its messages are those of the command line.
    return int(valor) if float(valor).is_integer() else valor


class AquaTab(unohelper.Base, XAquaTab, XServiceName):
    def __init__(self, ctx):
        self.ctx = ctx

    def getServiceName(self):
        return SERVICO_ADDIN

    def aquatab(self, propriedade, opcao, pressao, valor, modo, unidades):
        return self._calcular(propriedade, "estado", (_numero(opcao), pressao, valor), modo, unidades)

    def aquatabPar(self, propriedade, par, a, b, modo, unidades):
        nome = par.strip().lower() if isinstance(par, str) else par
        return self._calcular(propriedade, "estado_par", (nome, a, b), modo, unidades)

    def _calcular(self, propriedade, chamada, argumentos, modo, unidades):
        try:
            return valor_da_celula(propriedade, chamada, argumentos, modo, unidades)
        except Recusa as recusa:
            if recusa.nao_convergiu:
                raise NoConvergenceException(recusa.texto, self) from None
            raise IllegalArgumentException(recusa.texto, self, 0) from None


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(AquaTab, NOME_DA_IMPLEMENTACAO, (SERVICO_ADDIN,))
