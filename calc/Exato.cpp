#include "calc/Exato.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/Exato.h"
#include "core/Pares.h"
#include "platform/Conversoes.h"
#include "platform/Diagnostico.h"
#include "platform/PontoFlutuante.h"

namespace {

// The range of the equation, as the default path flags it.
constexpr double TEMPERATURA_MAXIMA = 1300.0;   // C
constexpr double TEMPERATURA_MINIMA = 0.0;      // C
// C: a state given by h or s at an end of the range may be found a hair beyond it.
constexpr double MARGEM_TEMPERATURA_ACHADA = 1e-4;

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

// The state in the window's units with its trust flags, as the default path sets them.
EstadoJanela Sinalizado(const PedidoCalculo& pedido, const TEstado& registro, int32_t regiao, bool linhaEscrita)
{
    EstadoJanela saida = EstadoNaJanela(registro, regiao);
    saida.naoConvergiu = linhaEscrita || !SatisfazAsEquacoes(pedido, registro);
    const double t = registro[slot::t];
    const double margem = pedido.opcao == 1 ? 0.0 : MARGEM_TEMPERATURA_ACHADA;
    saida.foraDaFaixa = !(t >= TEMPERATURA_MINIMA - margem && t <= TEMPERATURA_MAXIMA + margem);
    return saida;
}

}  // namespace

EstadoJanela CalcularEstadoJanelaExato(const PedidoCalculo& pedido)
{
    TEstado registro = pedido.registro;
    int32_t regiao = 0;
    const uint64_t linhas = LinhasDiagnosticoDaThread();
    CalculoProtegido([&] { ESTADOEXATO(pedido.opcao, regiao, registro); });
    return Sinalizado(pedido, registro, regiao, LinhasDiagnosticoDaThread() != linhas);
}

namespace {

bool Perto(double achado, double dado, double tolerancia)
{
    return std::fabs(achado - dado) <= tolerancia;
}

// As text, an infinity or a NaN is refused the way a box refuses it.
void RecusarNaoFinito(double valor)
{
    if (std::isfinite(valor))
        return;
    char texto[32] = {};
    std::to_chars(texto, texto + sizeof texto - 1, valor);
    TextoParaReal(texto, '.');
    throw ErroConversao(std::string("'") + texto + "' is not a valid floating point value");
}

// tx and tv from numbers in the window's units, flagged as the default pairs are.
EstadoJanela ParExato(Par par, double a, double b)
{
    if (par == Par::hs)
        throw ErroUso(ERRO_HS_EXATO);
    RecusarNaoFinito(a);
    RecusarNaoFinito(b);
    if (par == Par::tv)
        b = ArmazenarDouble(b * CM3G_POR_M3KG);
    TEstado registro;
    int32_t regiao = 0;
    const uint64_t linhas = LinhasDiagnosticoDaThread();
    CalculoProtegido([&] {
        if (par == Par::tx)
            ESTADOTXEXATO(a, b, regiao, registro);
        else
            ESTADOTVEXATO(a, b, regiao, registro);
    });
    EstadoJanela estado = EstadoNaJanela(registro, regiao);
    const bool dados = Perto(registro[slot::t], a, TOLERANCIA_TEMPERATURA) &&
                       (par == Par::tx ? Perto(registro[slot::x], b, TOLERANCIA_TITULO)
                                       : Perto(registro[slot::v], b, TOLERANCIA_VOLUME * b));
    estado.naoConvergiu = LinhasDiagnosticoDaThread() != linhas || !dados;
    const double t = registro[slot::t];
    estado.foraDaFaixa = !(t >= TEMPERATURA_MINIMA_PARES && t <= TEMPERATURA_MAXIMA_PARES);
    return estado;
}

}  // namespace

EstadoJanela CalcularParExato(Par par, double a, double b)
{
    if (const int32_t opcao = OpcaoDoPar(par); opcao != 0)
        return CalcularEstadoJanelaExato(PedidoDeNumeros(opcao, a, b));
    return ParExato(par, a, b);
}

EstadoJanela CalcularParExato(Par par, std::string_view a, std::string_view b, char separador)
{
    if (const int32_t opcao = OpcaoDoPar(par); opcao != 0)
        return CalcularEstadoJanelaExato(LerTextosOpcao(std::to_string(opcao), a, b, separador));
    if (par == Par::hs)
        throw ErroUso(ERRO_HS_EXATO);
    return ParExato(par, ArmazenarDouble(TextoParaReal(a, separador)), ArmazenarDouble(TextoParaReal(b, separador)));
}
