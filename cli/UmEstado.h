#pragma once

#include <string>

struct EstadoJanela;

// The decimal separator of the system's regional settings (LC_ALL, then
// LC_NUMERIC, then LANG), as the window reads it: ',' or '.'.
char SeparadorDecimalDoSistema();

// The eight output boxes in the window's top-to-bottom order, one per line as
// "<label>: <%15.5e text>", then "Região: <code>"; each line ends in '\n'.
std::string TextoUmEstado(const EstadoJanela& estado, char separador);
