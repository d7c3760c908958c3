#pragma once

#include <string>
#include <string_view>

// Appends one CSV field: as it stands, or in double quotes with every inner
// quote doubled when it holds a comma, a quote, CR or LF.
void AcrescentarCampoCsv(std::string& linha, std::string_view campo);

// Appends the shortest decimal text that reads back to the same double.
void AcrescentarNumeroCsv(std::string& linha, double valor);
