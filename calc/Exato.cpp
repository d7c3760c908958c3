#include "calc/Exato.h"

#include <cmath>

#include "core/Exato.h"
#include "platform/Diagnostico.h"
#include "platform/PontoFlutuante.h"

namespace {

// The window's units and the range of the equation, as the default path has them.
constexpr long double BAR_POR_MPA = 10.0L;      // bar/MPa
constexpr long double CM3G_POR_M3KG = 1000.0L;  // (cm3/g)/(m3/kg)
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

EstadoJanela NaJanela(const PedidoCalculo& pedido, const TEstado& registro, int32_t regiao, bool linhaEscrita)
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
    return NaJanela(pedido, registro, regiao, LinhasDiagnosticoDaThread() != linhas);
}
