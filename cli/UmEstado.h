#pragma once

#include <string>

struct EstadoJanela;

// The eight output boxes in the window's top-to-bottom order, one per line as
// "<label>: <%15.5e text>", then "Região: <code>"; each line ends in '\n'.
std::string TextoUmEstado(const EstadoJanela& estado, char separador);
