#pragma once

#include <cstdint>
#include <string_view>

// Text to a signed 32-bit integer: leading blanks, an optional sign, then
// decimal digits, or a hexadecimal number after "$", "x", "X", "0x" or "0X"
// (no sign before it, at most 8 digits, taken as a 32-bit pattern). Nothing
// may follow. Raises ErroConversao "'<text>' is not a valid integer value".
int32_t TextoParaInteiro(std::string_view texto);

// Text to an extended real: leading blanks, optional sign, digits, optionally
// the decimal separator and digits, optionally E/e with optional sign and
// digits, then only blanks. Only `separador` is accepted as decimal point; a
// lone separator reads 0; no thousands separators. A value beyond the
// extended range is invalid. Raises ErroConversao
// "'<text>' is not a valid floating point value".
long double TextoParaReal(std::string_view texto, char separador);

// Stores an extended value as a double; a value beyond the double range is
// the overflow fault (ErroPontoFlutuante "Floating point overflow").
double ArmazenarDouble(long double valor);
