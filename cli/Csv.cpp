#include "cli/Csv.h"

#include <charconv>

void AcrescentarCampoCsv(std::string& linha, std::string_view campo)
{
    if (campo.find_first_of(",\"\r\n") == std::string_view::npos) {
        linha += campo;
        return;
    }
    linha += '"';
    for (const char c : campo) {
        if (c == '"')
            linha += '"';
        linha += c;
    }
    linha += '"';
}

void AcrescentarNumeroCsv(std::string& linha, double valor)
{
    char texto[32];  // the longest shortest form of a double is 24 characters
    const auto fim = std::to_chars(texto, texto + sizeof texto, valor).ptr;
    linha.append(texto, fim);
}
