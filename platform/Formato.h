#pragma once

#include <string>

// The "%15.5e" rendering of an extended value: 18 significant digits rounded
// half-up to 5, "d<sep>dddd" then "E", the exponent sign and at least three
// exponent digits; "INF", "-INF", "NAN"; zero without a minus sign; right-
// aligned in 15 characters (a longer text is not cut).
std::string FormatarNumero(long double valor, char separador);
