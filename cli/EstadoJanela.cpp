#include "cli/EstadoJanela.h"

#include <cmath>

#include "core/Th2o_1r.h"
#include "core/Tvpglobr.h"
#include "platform/Conversoes.h"
#include "platform/PontoFlutuante.h"

namespace {

constexpr long double BAR_POR_MPA = 10.0L;      // bar/MPa
constexpr long double CM3G_POR_M3KG = 1000.0L;  // (cm3/g)/(m3/kg)
constexpr double PRESSAO_MAXIMA = 19.0;         // MPa, higher pressures are computed at 190 bar
constexpr double TEMPERATURA_MAXIMA = 1300.0;   // C, higher temperatures are computed at 1300 C

}  // namespace

EstadoJanela CalcularEstadoJanela(std::string_view opcao, std::string_view pressaoBar,
                                  std::string_view valor, char separador)
{
    EstadoJanela saida{};
    CalculoProtegido([&] {
        const int32_t numeroOpcao = TextoParaInteiro(opcao);

        TEstado estado;
        // Divided in extended precision and rounded once on storing, so that
        // the lowest pressure typed in bar lands on the lowest one in MPa.
        estado[3] = ArmazenarDouble(TextoParaReal(pressaoBar, separador) / BAR_POR_MPA);
        if (estado[3] > PRESSAO_MAXIMA)
            estado[3] = PRESSAO_MAXIMA;

        const double propriedade = ArmazenarDouble(TextoParaReal(valor, separador));
        const int slot = SlotDaOpcao(numeroOpcao);
        if (slot != 0)
            estado[slot] = propriedade;
        if (estado[2] > TEMPERATURA_MAXIMA)
            estado[2] = TEMPERATURA_MAXIMA;

        int32_t regiao = 0;
        ESTADO(numeroOpcao, regiao, estado);

        saida.pressao = static_cast<long double>(estado[3]) * BAR_POR_MPA;
        saida.temperatura = estado[2];
        saida.entalpia = estado[5];
        saida.entropia = estado[6];
        saida.metatitulo = estado[11];
        saida.volume = static_cast<long double>(estado[1]) / CM3G_POR_M3KG;
        saida.energia = estado[4];
        saida.exergia = std::fabs(static_cast<long double>(estado[7]));
        saida.regiao = regiao;
    });
    return saida;
}
