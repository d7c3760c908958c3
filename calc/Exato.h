#pragma once

#include <string_view>

#include "calc/Calculo.h"
#include "calc/Pares.h"

// The exact mode (core/Exato.h) on the calculate path: the same request, the
// same state in the window's units, the same trust flags and the same
// refusals as CalcularEstadoJanela; a state the exact mode cannot converge is
// refused (ErroCalculo), never shown as a last iterate. Reentrant: any number
// of threads at once.
EstadoJanela CalcularEstadoJanelaExato(const PedidoCalculo& pedido);

// The input pairs in the exact mode, as CalcularPar gives them: pt to px
// through CalcularEstadoJanelaExato (with the caps), tx and tv through the
// exact drivers, with the same flags and refusals. hs has no exact driver:
// ErroUso.
EstadoJanela CalcularParExato(Par par, double a, double b);

// The same from the two texts, read as CalcularPar reads them.
EstadoJanela CalcularParExato(Par par, std::string_view a, std::string_view b, char separador);

inline constexpr char ERRO_HS_EXATO[] = "O par hs não tem modo exato: calcule-o sem --exato";
