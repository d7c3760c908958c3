#include "calc/Csv.h"

#include <charconv>
#include <cmath>

#include "calc/Calculo.h"

std::string DefeitoDoDialeto(const DialetoCsv& dialeto)
{
    if (dialeto.decimal != '.' && dialeto.decimal != ',')
        return "o separador decimal deve ser '.' ou ','";
    const char c = dialeto.separador;
    if (c == dialeto.decimal)
        return std::string("o separador de campos não pode ser o separador decimal '") + c + "'";
    if (c == '"' || c == '\r' || c == '\n')
        return "o separador de campos não pode ser aspas, CR nem LF";
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E')
        return std::string("o separador de campos não pode ser um caractere de número: '") + c + "'";
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0')
        return "o separador de campos deve ser um só caractere ASCII";
    return {};
}

void AcrescentarCampoCsv(std::string& linha, std::string_view campo, const DialetoCsv& dialeto)
{
    const char especiais[] = {dialeto.separador, '"', '\r', '\n'};
    if (campo.find_first_of(std::string_view(especiais, sizeof especiais)) == std::string_view::npos) {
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

void AcrescentarNumeroCsv(std::string& linha, double valor, const DialetoCsv& dialeto)
{
    if (std::isnan(valor))
        return;  // undefined (the exact mode's metaquality where no saturated phases exist): an empty field
    char texto[32];  // the longest shortest form of a double is 24 characters
    char* const fim = std::to_chars(texto, texto + sizeof texto, valor).ptr;
    if (dialeto.decimal != '.')
        for (char* c = texto; c != fim; ++c)
            if (*c == '.')
                *c = dialeto.decimal;
    linha.append(texto, fim);
}

void AcrescentarEstadoCsv(std::string& linha, const EstadoJanela& estado, const DialetoCsv& dialeto)
{
    for (const long double valor : {estado.volume, estado.temperatura, estado.pressao, estado.energia,
                                    estado.entalpia, estado.entropia, estado.exergia, estado.metatitulo}) {
        linha += dialeto.separador;
        AcrescentarNumeroCsv(linha, static_cast<double>(valor), dialeto);
    }
    linha += dialeto.separador;
    linha += std::to_string(estado.regiao);
}

void AcrescentarEstadoVazioCsv(std::string& linha, const DialetoCsv& dialeto)
{
    linha.append(COLUNAS_ESTADO.size(), dialeto.separador);
}
