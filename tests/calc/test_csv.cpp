// CSV fields and numbers of the batch output, in each dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "calc/Csv.h"

namespace {

TEST(Csv, CampoEntreAspasSoQuandoPreciso)
{
    const struct {
        const char* campo;
        const char* escrito;
    } casos[] = {
        {"", ""},
        {"80", "80"},
        {" 80 ", " 80 "},
        {"1,5", "\"1,5\""},
        {"8\"0", "\"8\"\"0\""},
        {"\"", "\"\"\"\""},
        {"a\nb", "\"a\nb\""},
        {"a\rb", "\"a\rb\""},
        {"'1,5' is not a valid floating point value.", "\"'1,5' is not a valid floating point value.\""},
    };
    for (const auto& caso : casos) {
        std::string linha = "x,";
        AcrescentarCampoCsv(linha, caso.campo);
        EXPECT_EQ(linha, std::string("x,") + caso.escrito) << caso.campo;
    }
}

TEST(Csv, NumeroMaisCurtoQueReleOMesmoDouble)
{
    const struct {
        double valor;
        const char* escrito;
    } casos[] = {
        {480.0, "480"},
        {0.1, "0.1"},
        {79.99999999999999, "79.99999999999999"},
        {-152.65465218367953, "-152.65465218367953"},
        {1e-300, "1e-300"},
        {0.0, "0"},
    };
    for (const auto& caso : casos) {
        std::string linha;
        AcrescentarNumeroCsv(linha, caso.valor);
        EXPECT_EQ(linha, caso.escrito);
        double relido = std::numeric_limits<double>::quiet_NaN();
        std::from_chars(linha.data(), linha.data() + linha.size(), relido);
        EXPECT_EQ(relido, caso.valor) << linha;
    }
}

TEST(Csv, CampoEntreAspasQuandoTrazOSeparadorDoDialeto)
{
    const DialetoCsv pontoEVirgula{';', ','}, tabulacao{'\t', '.'}, barra{'|', ','};
    const struct {
        DialetoCsv dialeto;
        const char* campo;
        const char* escrito;
    } casos[] = {
        {pontoEVirgula, "", ""},
        {pontoEVirgula, "1,5", "1,5"},  // the decimal comma is no separator here
        {pontoEVirgula, "a; b", "\"a; b\""},
        {pontoEVirgula, "8\"0", "\"8\"\"0\""},
        {pontoEVirgula, "a\r\nb", "\"a\r\nb\""},
        {tabulacao, "a,b;c", "a,b;c"},
        {tabulacao, "a\tb", "\"a\tb\""},
        {tabulacao, " ", " "},
        {barra, "a|b", "\"a|b\""},
        {barra, "\"", "\"\"\"\""},
    };
    for (const auto& caso : casos) {
        std::string linha = "x";
        linha += caso.dialeto.separador;
        const std::string inicio = linha;
        AcrescentarCampoCsv(linha, caso.campo, caso.dialeto);
        EXPECT_EQ(linha, inicio + caso.escrito) << caso.campo;
    }
}

TEST(Csv, NumeroComVirgulaDecimalSoTrocaOPonto)
{
    const DialetoCsv virgula{';', ','};
    for (const double valor : {480.0, 0.1, -152.65465218367953, 1.5e-300, 6.02e23, 0.0, -0.0}) {
        std::string comPonto, comVirgula;
        AcrescentarNumeroCsv(comPonto, valor);
        AcrescentarNumeroCsv(comVirgula, valor, virgula);
        std::replace(comPonto.begin(), comPonto.end(), '.', ',');
        EXPECT_EQ(comVirgula, comPonto);
        EXPECT_EQ(comVirgula.find('.'), std::string::npos) << comVirgula;
    }
    std::string nada;
    AcrescentarNumeroCsv(nada, std::numeric_limits<double>::quiet_NaN(), virgula);
    EXPECT_EQ(nada, "");
}

TEST(Csv, EstadoVazioTemUmSeparadorPorColuna)
{
    std::string linha;
    AcrescentarEstadoVazioCsv(linha, {'|', '.'});
    EXPECT_EQ(linha, std::string(COLUNAS_ESTADO.size(), '|'));
    std::string nomes;
    AcrescentarNomesCsv(nomes, COLUNAS_FINAIS, {';', ','});
    EXPECT_EQ(nomes, "aviso;erro");
}

TEST(Csv, DialetosAceitosERecusados)
{
    const struct {
        DialetoCsv dialeto;
        bool aceito;
    } casos[] = {
        {{',', '.'}, true},   {{';', ','}, true},   {{'\t', ','}, true}, {{'|', '.'}, true},
        {{' ', ','}, true},   {{'.', ','}, true},   {{',', ','}, false}, {{'.', '.'}, false},
        {{';', ';'}, false},  {{'"', '.'}, false},  {{'\r', '.'}, false}, {{'\n', ','}, false},
        {{'5', '.'}, false},  {{'-', '.'}, false},  {{'+', ','}, false}, {{'e', '.'}, false},
        {{'E', '.'}, false},  {{'\xC3', '.'}, false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(DefeitoDoDialeto(caso.dialeto).empty(), caso.aceito)
            << "'" << caso.dialeto.separador << "' '" << caso.dialeto.decimal << "'";
    EXPECT_EQ(DialetoDoDecimal(','), (DialetoCsv{';', ','}));
    EXPECT_EQ(DialetoDoDecimal('.'), DialetoCsv{});
}

}  // namespace
