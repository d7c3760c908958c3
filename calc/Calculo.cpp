#include "calc/Calculo.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/Th2o_1r.h"
#include "platform/Conversoes.h"
#include "platform/Diagnostico.h"
#include "platform/Erros.h"
#include "platform/PontoFlutuante.h"

namespace {

constexpr double PRESSAO_MAXIMA = 19.0;         // MPa, higher pressures are computed at 190 bar
constexpr double TEMPERATURA_MAXIMA = 1300.0;   // C, higher temperatures are computed at 1300 C
constexpr double TEMPERATURA_MINIMA = 0.0;      // C, the bottom of the equation's range

// The pressure in bar into its slot: divided in extended precision and
// rounded once on storing, so that the lowest pressure typed in bar lands on
// the lowest one in MPa.
void GuardarPressao(PedidoCalculo& pedido, long double pressaoBar)
{
    pedido.registro[slot::p] = ArmazenarDouble(pressaoBar / BAR_POR_MPA);
    if (pedido.registro[slot::p] > PRESSAO_MAXIMA) {
        pedido.registro[slot::p] = PRESSAO_MAXIMA;
        pedido.pressaoLimitada = true;
    }
}

void LimitarTemperatura(PedidoCalculo& pedido)
{
    if (pedido.registro[slot::t] > TEMPERATURA_MAXIMA) {
        pedido.registro[slot::t] = TEMPERATURA_MAXIMA;
        pedido.temperaturaLimitada = true;
    }
}

void GuardarValorDaOpcao(PedidoCalculo& pedido, double valor)
{
    if (const int slotDado = SlotDaOpcao(pedido.opcao); slotDado != 0)
        pedido.registro[slotDado] = valor;
    LimitarTemperatura(pedido);
}

// Whether the state found satisfies the equations of its option: the given
// pressure always, and the given h or s under options 2 and 3.
bool SatisfazAsEquacoes(const PedidoCalculo& pedido, const TEstado& r)
{
    const double pDado = pedido.registro[slot::p];
    if (!(std::fabs(r[slot::p] - pDado) <= TOLERANCIA_PRESSAO * pDado))
        return false;
    switch (pedido.opcao) {
    case 2: return std::fabs(r[slot::h] - pedido.registro[slot::h]) <= TOLERANCIA_ENTALPIA;
    case 3: return std::fabs(r[slot::s] - pedido.registro[slot::s]) <= TOLERANCIA_ENTROPIA;
    default: return true;
    }
}

}  // namespace

void SinalizarEstado(EstadoJanela& estado, const PedidoCalculo& pedido, bool linhaEscrita)
{
    estado.naoConvergiu = linhaEscrita || !SatisfazAsEquacoes(pedido, estado.registro);
    const double t = estado.registro[slot::t];
    const double margem = pedido.opcao == 1 ? 0.0 : MARGEM_TEMPERATURA_ACHADA;
    estado.foraDaFaixa = !(t >= TEMPERATURA_MINIMA - margem && t <= TEMPERATURA_MAXIMA + margem);
}

namespace {

// The shortest decimal text that reads back to the same double ("inf", "nan" for those).
std::array<char, 32> TextoMaisCurto(double valor)
{
    std::array<char, 32> texto{};  // the shortest form of a double is at most 24 characters
    std::to_chars(texto.data(), texto.data() + texto.size() - 1, valor);
    return texto;
}

}  // namespace

EstadoJanela EstadoNaJanela(const TEstado& registro, int32_t regiao)
{
    EstadoJanela saida;
    saida.pressao = static_cast<long double>(registro[slot::p]) * BAR_POR_MPA;
    saida.temperatura = registro[slot::t];
    saida.entalpia = registro[slot::h];
    saida.entropia = registro[slot::s];
    saida.metatitulo = registro[slot::x];
    saida.volume = static_cast<long double>(registro[slot::v]) / CM3G_POR_M3KG;
    saida.energia = registro[slot::u];
    saida.exergia = std::fabs(static_cast<long double>(registro[slot::ex]));
    saida.regiao = regiao;
    saida.registro = registro;
    return saida;
}

void RecusarNaoFinito(double valor)
{
    if (!std::isfinite(valor))
        TextoParaReal(TextoMaisCurto(valor).data(), '.');  // raises: the text of inf or nan is no number
}

PedidoCalculo LerTextosJanela(const TextosJanela& textos, char separador)
{
    PedidoCalculo pedido;
    pedido.opcao = TextoParaInteiro(textos.opcao);
    GuardarPressao(pedido, TextoParaReal(textos.pressao, separador));
    pedido.registro[slot::t] = ArmazenarDouble(TextoParaReal(textos.temperatura, separador));
    LimitarTemperatura(pedido);
    pedido.registro[slot::h] = ArmazenarDouble(TextoParaReal(textos.entalpia, separador));
    pedido.registro[slot::s] = ArmazenarDouble(TextoParaReal(textos.entropia, separador));
    pedido.registro[slot::x] = ArmazenarDouble(TextoParaReal(textos.titulo, separador));
    return pedido;
}

PedidoCalculo LerTextosOpcao(std::string_view opcao, std::string_view pressaoBar, std::string_view valor,
                             char separador)
{
    PedidoCalculo pedido;
    pedido.opcao = TextoParaInteiro(opcao);
    GuardarPressao(pedido, TextoParaReal(pressaoBar, separador));
    GuardarValorDaOpcao(pedido, ArmazenarDouble(TextoParaReal(valor, separador)));
    return pedido;
}

PedidoCalculo PedidoDeNumeros(int32_t opcao, double pressaoBar, double valor)
{
    PedidoCalculo pedido;
    pedido.opcao = opcao;
    // As text, an infinity or a NaN is refused the way a box refuses it.
    GuardarPressao(pedido, TextoParaReal(TextoMaisCurto(pressaoBar).data(), '.'));
    RecusarNaoFinito(valor);
    GuardarValorDaOpcao(pedido, valor);
    return pedido;
}

std::string TextoDosAvisos(const EstadoJanela& estado, std::string_view separador)
{
    std::string texto;
    if (estado.naoConvergiu)
        texto += AVISO_NAO_CONVERGIU;
    if (estado.foraDaFaixa) {
        if (!texto.empty())
            texto += separador;
        texto += AVISO_FORA_DA_FAIXA;
    }
    return texto;
}

EstadoJanela CalcularEstadoJanela(const PedidoCalculo& pedido)
{
    TEstado registro = pedido.registro;
    int32_t regiao = 0;
    const uint64_t linhas = LinhasDiagnosticoDaThread();
    CalculoProtegido([&] { ESTADO(pedido.opcao, regiao, registro); });
    EstadoJanela estado = EstadoNaJanela(registro, regiao);
    SinalizarEstado(estado, pedido, LinhasDiagnosticoDaThread() != linhas);
    return estado;
}

EstadoJanela CalcularEstadoJanelaReentrante(const PedidoCalculo& pedido)
{
    TContextoEstado contexto;
    TEstado registro = pedido.registro;
    int32_t regiao = 0;
    const uint64_t linhas = LinhasDiagnosticoDaThread();
    CalculoProtegido([&] { ESTADO(contexto, pedido.opcao, regiao, registro); });
    if (regiao == 0)
        throw ErroCalculo("Nenhum ramo do cálculo determina este estado");
    EstadoJanela estado = EstadoNaJanela(registro, regiao);
    SinalizarEstado(estado, pedido, LinhasDiagnosticoDaThread() != linhas);
    return estado;
}
