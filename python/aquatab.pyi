"""Propriedades termodinâmicas da água e do vapor, nas unidades da janela ou de outro sistema.

Por omissão (unidades="bar") pressão em bar, temperatura em °C, energia,
entalpia e exergia em kJ/kg, entropia em kJ/(kg K), volume em m³/kg;
unidades="si": MPa e K; "kpa": kPa; "eua": psia, °F, BTU/lbm, BTU/(lbm °F),
ft³/lbm. manometrica=True: pressões manométricas (p − pressao_atmosferica).
"""

from typing import Any, Literal, Sequence, overload

import numpy as np
from numpy.typing import ArrayLike, NDArray

Sistema = Literal["bar", "si", "kpa", "eua"]

PARES: tuple[str, ...]
HIPOTESE_DO_CICLO: str
__version__: str

class Erro(ValueError):
    """Um cálculo que não dá um estado; a mensagem é a da janela."""

class ErroCalculo(Erro):
    """Pressão ou opção fora da faixa, título fora de 0 a 1, sistema singular, ..."""

class ErroPontoFlutuante(Erro, FloatingPointError):
    """Operação inválida, divisão por zero ou estouro durante o cálculo."""

class ErroConversao(Erro):
    """Um número que a janela não aceitaria (NaN, infinito, opção não inteira)."""

class ErroES(OSError):
    """O canal de diagnóstico não pode ser usado ("I/O error 103.")."""

class Estado:
    """Um estado, nas unidades da chamada (unidades; por omissão as da janela)."""

    @property
    def unidades(self) -> str:
        """O sistema de unidades dos valores: bar, si, kpa ou eua."""
    @property
    def manometrica(self) -> bool:
        """A pressão é manométrica: p − pressao_atmosferica."""
    @property
    def pressao_atmosferica(self) -> float:
        """A pressão atmosférica das pressões manométricas, absoluta, na unidade de pressão do sistema."""
    @property
    def volume(self) -> float:
        """Volume específico, m³/kg (ft³/lbm em eua)."""
    @property
    def temperatura(self) -> float:
        """Temperatura, °C (K em si, °F em eua)."""
    @property
    def pressao(self) -> float:
        """Pressão, bar (MPa em si, kPa em kpa, psia em eua; manométrica com manometrica=True)."""
    @property
    def energia(self) -> float:
        """Energia interna específica, kJ/kg (BTU/lbm em eua)."""
    @property
    def entalpia(self) -> float:
        """Entalpia específica, kJ/kg (BTU/lbm em eua)."""
    @property
    def entropia(self) -> float:
        """Entropia específica, kJ/(kg K) (BTU/(lbm °F) em eua)."""
    @property
    def exergia(self) -> float:
        """Exergia física (módulo; estado morto 1,01325 bar e 298,15 K), kJ/kg (BTU/lbm em eua)."""
    @property
    def metatitulo(self) -> float:
        """(Meta)título: < 0 líquido comprimido, 0 a 1 mistura, > 1 vapor."""
    @property
    def cp(self) -> float:
        """Calor específico a pressão constante, kJ/(kg K) (com completo=True, como as seguintes; NaN onde não é definido).

        Em eua as propriedades seguintes vêm em BTU/(lbm °F), ft/s, 1/psi, 1/°F, °F/psi,
        lbm/(ft h), BTU/(h ft °F), BTU/lbm, lbm/ft³ e ft²/s; a tensão superficial em mN/m.
        """
    @property
    def cv(self) -> float:
        """Calor específico a volume constante, kJ/(kg K)."""
    @property
    def velocidade_som(self) -> float:
        """Velocidade do som, m/s."""
    @property
    def compressibilidade(self) -> float:
        """Compressibilidade isotérmica, 1/MPa."""
    @property
    def expansividade(self) -> float:
        """Expansividade isobárica, 1/K."""
    @property
    def joule_thomson(self) -> float:
        """Coeficiente de Joule-Thomson, K/MPa."""
    @property
    def viscosidade(self) -> float:
        """Viscosidade dinâmica, µPa s."""
    @property
    def condutividade(self) -> float:
        """Condutividade térmica, mW/(m K)."""
    @property
    def prandtl(self) -> float:
        """Número de Prandtl."""
    @property
    def exergia_fluxo(self) -> float:
        """Exergia de fluxo com sinal, (h - h0) - T0 (s - s0), kJ/kg."""
    @property
    def exergia_sistema(self) -> float:
        """Exergia de sistema fechado com sinal, (u - u0) + p0 (v - v0) - T0 (s - s0), kJ/kg."""
    @property
    def massa_especifica(self) -> float:
        """Massa específica, kg/m³."""
    @property
    def helmholtz(self) -> float:
        """Energia de Helmholtz u - T s, kJ/kg."""
    @property
    def gibbs(self) -> float:
        """Energia de Gibbs h - T s, kJ/kg."""
    @property
    def expoente_isentropico(self) -> float:
        """Expoente isentrópico -(v/p) (dp/dv)_s."""
    @property
    def viscosidade_cinematica(self) -> float:
        """Viscosidade cinemática, m²/s."""
    @property
    def difusividade_termica(self) -> float:
        """Difusividade térmica, m²/s."""
    @property
    def constante_dieletrica(self) -> float:
        """Constante dielétrica estática (IAPWS 1997)."""
    @property
    def tensao_superficial(self) -> float:
        """Tensão superficial (IAPWS 2014), mN/m; só no estado saturado."""
    @property
    def regiao(self) -> int:
        """1 líquido comprimido, 2 mistura saturada, 3 vapor superaquecido, 4 acima de 374,136 °C."""
    @property
    def nao_convergiu(self) -> bool:
        """O cálculo não convergiu: os valores são a última aproximação."""
    @property
    def fora_da_faixa(self) -> bool:
        """Temperatura fora de 0 a 1300 °C: os valores são extrapolados."""
    @property
    def pressao_limitada(self) -> bool:
        """Pressão acima de 190 bar, calculada a 190 bar."""
    @property
    def temperatura_limitada(self) -> bool:
        """Temperatura acima de 1300 °C, calculada a 1300 °C."""
    @property
    def avisos(self) -> str:
        """Os avisos do estado, separados por "; " (vazio sem avisos)."""
    @property
    def diagnostico(self) -> str:
        """As linhas de diagnóstico do cálculo, separadas por "; " (vazio sem linhas)."""
    def como_dict(self) -> dict[str, float | int | bool | str]:
        """O estado como dicionário."""

class Estados:
    """Os estados de uma chamada com arrays: um array por propriedade, todos da mesma forma.

    Um elemento que falha tem NaN nos valores, regiao 0, falhou True e a
    mensagem da janela em erro.
    """

    @property
    def unidades(self) -> str:
        """O sistema de unidades dos valores: bar, si, kpa ou eua."""
    @property
    def manometrica(self) -> bool:
        """A pressão é manométrica: p − pressao_atmosferica."""
    @property
    def pressao_atmosferica(self) -> float:
        """A pressão atmosférica das pressões manométricas, absoluta, na unidade de pressão do sistema."""
    @property
    def volume(self) -> NDArray[np.float64]: ...
    @property
    def temperatura(self) -> NDArray[np.float64]: ...
    @property
    def pressao(self) -> NDArray[np.float64]: ...
    @property
    def energia(self) -> NDArray[np.float64]: ...
    @property
    def entalpia(self) -> NDArray[np.float64]: ...
    @property
    def entropia(self) -> NDArray[np.float64]: ...
    @property
    def exergia(self) -> NDArray[np.float64]: ...
    @property
    def metatitulo(self) -> NDArray[np.float64]: ...
    @property
    def cp(self) -> NDArray[np.float64]: ...
    @property
    def cv(self) -> NDArray[np.float64]: ...
    @property
    def velocidade_som(self) -> NDArray[np.float64]: ...
    @property
    def compressibilidade(self) -> NDArray[np.float64]: ...
    @property
    def expansividade(self) -> NDArray[np.float64]: ...
    @property
    def joule_thomson(self) -> NDArray[np.float64]: ...
    @property
    def viscosidade(self) -> NDArray[np.float64]: ...
    @property
    def condutividade(self) -> NDArray[np.float64]: ...
    @property
    def prandtl(self) -> NDArray[np.float64]: ...
    @property
    def exergia_fluxo(self) -> NDArray[np.float64]: ...
    @property
    def exergia_sistema(self) -> NDArray[np.float64]: ...
    @property
    def massa_especifica(self) -> NDArray[np.float64]: ...
    @property
    def helmholtz(self) -> NDArray[np.float64]: ...
    @property
    def gibbs(self) -> NDArray[np.float64]: ...
    @property
    def expoente_isentropico(self) -> NDArray[np.float64]: ...
    @property
    def viscosidade_cinematica(self) -> NDArray[np.float64]: ...
    @property
    def difusividade_termica(self) -> NDArray[np.float64]: ...
    @property
    def constante_dieletrica(self) -> NDArray[np.float64]: ...
    @property
    def tensao_superficial(self) -> NDArray[np.float64]: ...
    @property
    def regiao(self) -> NDArray[np.int32]: ...
    @property
    def falhou(self) -> NDArray[np.bool_]: ...
    @property
    def erro(self) -> NDArray[np.object_]:
        """A mensagem da janela onde falhou, "" nos demais."""
    @property
    def nao_convergiu(self) -> NDArray[np.bool_]: ...
    @property
    def fora_da_faixa(self) -> NDArray[np.bool_]: ...
    @property
    def pressao_limitada(self) -> NDArray[np.bool_]: ...
    @property
    def temperatura_limitada(self) -> NDArray[np.bool_]: ...
    @property
    def avisos(self) -> NDArray[np.object_]: ...
    @property
    def diagnostico(self) -> NDArray[np.object_]: ...
    @property
    def shape(self) -> tuple[int, ...]: ...
    def __len__(self) -> int: ...
    def como_dict(self) -> dict[str, NDArray[Any]]:
        """Os arrays por nome (por exemplo para pandas.DataFrame)."""

class Tabela:
    """Uma tabela de vapor: um array por coluna, com os nomes das colunas do CSV."""

    @property
    def colunas(self) -> list[str]:
        """Os nomes das colunas."""
    def __len__(self) -> int: ...
    def __getitem__(self, nome: str) -> NDArray[Any]: ...
    def como_dict(self) -> dict[str, NDArray[Any]]:
        """Os arrays por nome de coluna (por exemplo para pandas.DataFrame)."""
    @property
    def unidades(self) -> str:
        """O sistema de unidades dos números: bar, si, kpa ou eua."""
    @property
    def manometrica(self) -> bool:
        """A pressão é manométrica: p − pressao_atmosferica."""
    @property
    def pressao_atmosferica(self) -> float:
        """A pressão atmosférica das pressões manométricas, absoluta, na unidade de pressão do sistema."""

@overload
def estado(opcao: int, pressao_bar: float, valor: float, *, exato: bool = False, completo: bool = False,
           unidades: Sistema | str = "bar", manometrica: bool = False,
           pressao_atmosferica: float | None = None) -> Estado:
    """O estado de uma opção da janela.

    opcao: 1 (pressão e temperatura), 2 (pressão e entalpia), 3 (pressão e
    entropia) ou 4 (pressão e título). pressao_bar: do ponto triplo a 190 bar
    (acima, calculada a 190 bar); com exato=True, até 1000 bar (acima, recusada).
    valor: °C, kJ/kg, kJ/(kg K) ou título.

    Com números devolve um Estado ou levanta a exceção com a mensagem da
    janela; com arrays (broadcasting) devolve um Estados, sem exceção para um
    elemento que falha.

    unidades: o sistema dos números dados e mostrados ("bar", "si", "kpa" ou
    "eua"; outro levanta ValueError), com os limites das mensagens nele.
    manometrica=True: a pressão dada e mostrada é p − pressao_atmosferica (na
    unidade de pressão do sistema; None: 1,01325 bar).
    """
@overload
def estado(opcao: ArrayLike, pressao_bar: ArrayLike, valor: ArrayLike, *, exato: bool = False,
           completo: bool = False, unidades: Sistema | str = "bar", manometrica: bool = False,
           pressao_atmosferica: float | None = None) -> Estado | Estados: ...

@overload
def estado_par(par: str, a: float, b: float, *, exato: bool = False, completo: bool = False,
               unidades: Sistema | str = "bar", manometrica: bool = False,
               pressao_atmosferica: float | None = None) -> Estado:
    """O estado dado por um par de propriedades (PARES): pt, ph, ps, px (as opções
    1 a 4, pressão em bar), tx (temperatura em °C e título), hs (entalpia em kJ/kg
    e entropia em kJ/(kg K)), tv (temperatura em °C e volume em m³/kg); com
    unidades, nas do sistema, como em estado().

    Outro par levanta ValueError "par desconhecido".
    """
@overload
def estado_par(par: str, a: ArrayLike, b: ArrayLike, *, exato: bool = False,
               completo: bool = False, unidades: Sistema | str = "bar", manometrica: bool = False,
               pressao_atmosferica: float | None = None) -> Estado | Estados: ...

def tabela_saturacao(pressoes: ArrayLike | None = None, temperaturas: ArrayLike | None = None, *,
                     exato: bool = False, completo: bool = False, unidades: Sistema | str = "bar",
                     manometrica: bool = False, pressao_atmosferica: float | None = None) -> Tabela:
    """A tabela de saturação por pressão (bar) ou por temperatura (°C), uma das duas,
    com as colunas de aquatab-cli tabela saturacao. completo=True: as colunas de
    --completo (cp, w, mu, lambda e Prandtl de cada fase, sigma); exato=True: o modo
    exato, com temperaturas até 374,136 °C. Com unidades, as listas, os números e os
    nomes das colunas nesse sistema, como --unidades (p_psia, t_F, h_l_BTUlbm, ...)."""

def cupula(*, unidades: Sistema | str = "bar", manometrica: bool = False,
           pressao_atmosferica: float | None = None) -> Tabela:
    """A cúpula de saturação do ponto triplo ao ponto crítico da própria equação (a última linha),
    nas unidades dadas, com os nomes das colunas nelas (t_F, p_psia, h_l_BTUlbm, ...)."""

def tabela_superaquecido(pressoes: ArrayLike, temperaturas: ArrayLike, *, exato: bool = False,
                         unidades: Sistema | str = "bar", manometrica: bool = False,
                         pressao_atmosferica: float | None = None) -> Tabela:
    """Os estados de uma fase na grade de pressões (bar) e temperaturas (°C), com as
    colunas de aquatab-cli tabela superaquecido. exato=True: o modo exato, com
    pressões até 1000 bar (metatitulo NaN onde as fases saturadas não existem). Com
    unidades, as listas, os números e os nomes das colunas nesse sistema."""

def _segundos_por_estado(opcao: int, a: float, b: float, repeticoes: int) -> float:
    """Segundos por estado do cálculo em C++, sem o interpretador (para o benchmark)."""

class Processo:
    """Um processo de escoamento de um estado a outro, em kJ/kg e kJ/(kg K) (BTU/lbm e BTU/(lbm °F) em eua)."""

    @property
    def unidades(self) -> str:
        """O sistema de unidades dos números: bar, si, kpa ou eua."""
    @property
    def tipo(self) -> str:
        """"expansão", "compressão" ou "pressão constante"."""
    @property
    def dh(self) -> float:
        """h2 − h1, kJ/kg."""
    @property
    def ds(self) -> float:
        """s2 − s1, kJ/(kg K)."""
    @property
    def du(self) -> float:
        """u2 − u1, kJ/kg."""
    @property
    def dexergia(self) -> float:
        """Variação da exergia de fluxo, Δh − T0 Δs, kJ/kg."""
    @property
    def estado_isentropico(self) -> Estado | None:
        """O estado na pressão de e2 com a entropia de e1 (None a pressão constante)."""
    @property
    def dh_isentropico(self) -> float:
        """h2s − h1, kJ/kg (NaN sem estado isentrópico)."""
    @property
    def eficiencia_isentropica(self) -> float:
        """(h1 − h2)/(h1 − h2s) na expansão, (h2s − h1)/(h2 − h1) na compressão; NaN sem ela."""
    @property
    def avisos(self) -> str:
        """O que torna uma figura duvidosa, separado por "; " (vazio sem avisos)."""

class Ciclo:
    """Um ciclo em regime permanente, por unidade de massa, em kJ/kg (BTU/lbm em eua)."""

    @property
    def unidades(self) -> str:
        """O sistema de unidades dos números: bar, si, kpa ou eua."""
    @property
    def processos(self) -> list[Processo]:
        """Os processos de cada estado ao seguinte."""
    @property
    def calor_recebido(self) -> float: ...
    @property
    def calor_rejeitado(self) -> float: ...
    @property
    def trabalho_produzido(self) -> float: ...
    @property
    def trabalho_consumido(self) -> float: ...
    @property
    def trabalho_liquido(self) -> float: ...
    @property
    def eficiencia(self) -> float:
        """Eficiência térmica: trabalho líquido / calor recebido (NaN sem calor recebido)."""
    @property
    def razao_trabalho_reverso(self) -> float:
        """Trabalho consumido / produzido (NaN sem trabalho produzido)."""
    @property
    def avisos(self) -> str: ...

def processo(e1: Estado, e2: Estado, *, exato: bool = False, unidades: Sistema | str | None = None,
             manometrica: bool = False, pressao_atmosferica: float | None = None) -> Processo:
    """O processo de e1 a e2 em regime permanente: Δh, Δs, Δu, Δ exergia de fluxo e,
    quando a pressão muda, o estado isentrópico na pressão de e2 e a eficiência isentrópica.
    Nas unidades dos estados (as mesmas nos dois; senão ValueError), ou nas de unidades."""

def ciclo(estados: Sequence[Estado], *, exato: bool = False, unidades: Sistema | str | None = None,
          manometrica: bool = False, pressao_atmosferica: float | None = None) -> Ciclo:
    """O ciclo de uma sequência fechada de estados (o último no estado do primeiro):
    calor recebido e rejeitado, trabalho líquido, eficiência térmica e razão de trabalho
    reverso, nas unidades dos estados (as mesmas em todos) ou nas de unidades. Uma
    sequência que não fecha levanta ValueError."""
