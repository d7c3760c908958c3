#include "platform/Formato.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int DigitosIntermediarios = 18;  // significant digits before the final rounding
constexpr int DigitosMostrados = 5;        // significant digits shown
constexpr int DigitosExpoente = 3;         // least number of exponent digits
constexpr size_t Largura = 15;             // field width, blanks on the left

std::string Alinhar(std::string texto)
{
    if (texto.size() < Largura)
        texto.insert(0, Largura - texto.size(), ' ');
    return texto;
}

}  // namespace

std::string FormatarNumero(long double valor, char separador)
{
    if (std::isnan(valor))
        return Alinhar("NAN");
    if (std::isinf(valor))
        return Alinhar(valor < 0 ? "-INF" : "INF");

    std::string texto;
    if (valor == 0) {
        // Also a negative zero: no minus sign.
        texto = "0";
        texto += separador;
        texto += std::string(DigitosMostrados - 1, '0');
        texto += 'E';
        texto += '+';
        texto += std::string(DigitosExpoente, '0');
        return Alinhar(texto);
    }

    // The magnitude with 18 significant digits, "d.ddddddddddddddddde+xxxx"
    // (at most 26 characters); to_chars is locale-independent and rounds the
    // binary value correctly.
    char bruto[64];
    const char* const fim = std::to_chars(bruto, bruto + sizeof bruto, std::fabs(valor),
                                          std::chars_format::scientific, DigitosIntermediarios - 1)
                                .ptr;

    char digitos[DigitosIntermediarios];
    int quantos = 0;
    const char* p = bruto;
    for (; p < fim && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && quantos < DigitosIntermediarios)
            digitos[quantos++] = *p;
    int expoente = 0;
    std::from_chars(p + 1 + (p[1] == '+'), fim, expoente);

    // Half-up rounding of the 18-digit form at the sixth digit, away from zero;
    // a carry out of the first digit gives 1.0000 at the next power of ten.
    if (digitos[DigitosMostrados] >= '5') {
        int k = DigitosMostrados - 1;
        while (k >= 0 && digitos[k] == '9')
            digitos[k--] = '0';
        if (k >= 0) {
            ++digitos[k];
        } else {
            digitos[0] = '1';
            ++expoente;
        }
    }

    if (valor < 0)
        texto += '-';
    texto += digitos[0];
    texto += separador;
    texto.append(digitos + 1, DigitosMostrados - 1);
    texto += 'E';
    texto += expoente < 0 ? '-' : '+';
    const std::string numeroExpoente = std::to_string(std::abs(expoente));
    if (numeroExpoente.size() < DigitosExpoente)
        texto.append(DigitosExpoente - numeroExpoente.size(), '0');
    texto += numeroExpoente;
    return Alinhar(texto);
}
