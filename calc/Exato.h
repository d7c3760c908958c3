#pragma once

#include "calc/Calculo.h"

// The exact mode (core/Exato.h) on the calculate path: the same request, the
// same state in the window's units, the same trust flags and the same
// refusals as CalcularEstadoJanela; a state the exact mode cannot converge is
// refused (ErroCalculo), never shown as a last iterate. Reentrant: any number
// of threads at once.
EstadoJanela CalcularEstadoJanelaExato(const PedidoCalculo& pedido);
