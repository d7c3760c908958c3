// One state through the window's conversions, caps and formatting.
#include <gtest/gtest.h>

#include <string>

#include "calc/Calculo.h"
#include "calc/Propriedades.h"
#include "cli/UmEstado.h"
#include "platform/Erros.h"

namespace {

EstadoJanela CalcularEstadoJanela(const char* opcao, const char* pressao, const char* valor, char separador)
{
    return ::CalcularEstadoJanela(LerTextosOpcao(opcao, pressao, valor, separador));
}

TEST(EstadoJanela, EntradasIniciaisComPontoEComVirgula)
{
    EXPECT_EQ(TextoUmEstado(CalcularEstadoJanela("1", "80", "480", '.'), '.'),
              "Pressão (bar):     8.0000E+001\n"
              "Temperatura (°C):     4.8000E+002\n"
              "Entalpia (kJ/kg):     3.3483E+003\n"
              "Entropia (kJ/kg°C):     6.6585E+000\n"
              "(Meta)Título:     1.4096E+000\n"
              "Vol. Esp. (m3/kg):     4.0338E-002\n"
              "Energia Int. (kJ/kg):     3.0256E+003\n"
              "Exergia (kJ/kg):     1.3677E+003\n"
              "Região: 4\n");
    EXPECT_EQ(TextoUmEstado(CalcularEstadoJanela("1", "80,0", "480", ','), ','),
              "Pressão (bar):     8,0000E+001\n"
              "Temperatura (°C):     4,8000E+002\n"
              "Entalpia (kJ/kg):     3,3483E+003\n"
              "Entropia (kJ/kg°C):     6,6585E+000\n"
              "(Meta)Título:     1,4096E+000\n"
              "Vol. Esp. (m3/kg):     4,0338E-002\n"
              "Energia Int. (kJ/kg):     3,0256E+003\n"
              "Exergia (kJ/kg):     1,3677E+003\n"
              "Região: 4\n");
}

TEST(EstadoJanela, PropriedadesCompletasEntreAsOitoEARegiao)
{
    const EstadoJanela estado = CalcularEstadoJanela("1", "80", "480", '.');
    const std::string oito = TextoUmEstado(estado, ',');
    const std::string semRegiao = oito.substr(0, oito.find("Região: "));

    PropriedadesCompletas p;
    p.definidas = true;
    p.cp = 2.5;
    p.cv = -1.25;
    p.w = 642.6;
    p.kappa = 0.135;
    p.alfa = 1.7629e-3;
    p.mujt = 0;
    p.mu = 27.99;
    p.lambda = 71.7;
    p.prandtl = 1e-20;
    EXPECT_EQ(TextoUmEstado(estado, ',', &p), semRegiao +
                                                  "Cp (kJ/kg°C):     2,5000E+000\n"
                                                  "Cv (kJ/kg°C):    -1,2500E+000\n"
                                                  "Vel. do Som (m/s):     6,4260E+002\n"
                                                  "Compressib. (1/MPa):     1,3500E-001\n"
                                                  "Expansiv. (1/K):     1,7629E-003\n"
                                                  "Joule-Thomson (K/MPa):     0,0000E+000\n"
                                                  "Viscosidade (µPa s):     2,7990E+001\n"
                                                  "Condutiv. (mW/m K):     7,1700E+001\n"
                                                  "Prandtl:     1,0000E-020\n"
                                                  "Região: 4\n");

    // Not defined (a saturated mixture): the labels and no number.
    p.definidas = false;
    std::string vazias;
    for (const std::string_view rotulo : ROTULOS_COMPLETOS)
        vazias.append(rotulo).append(":\n");
    EXPECT_EQ(TextoUmEstado(estado, ',', &p), semRegiao + vazias + "Região: 4\n");
}

TEST(EstadoJanela, PressaoETemperaturaAcimaDosLimitesSaoCalculadasNosLimites)
{
    const EstadoJanela acima = CalcularEstadoJanela("1", "250", "1500", '.');
    const EstadoJanela limite = CalcularEstadoJanela("1", "190", "1300", '.');
    EXPECT_EQ(acima.temperatura, 1300.0L);
    EXPECT_EQ(acima.pressao, limite.pressao);
    EXPECT_EQ(acima.volume, limite.volume);
    EXPECT_EQ(acima.entalpia, limite.entalpia);
    EXPECT_EQ(TextoUmEstado(acima, '.'), TextoUmEstado(limite, '.'));
}

TEST(EstadoJanela, MenorPressaoDigitadaEmBarEAceita)
{
    const EstadoJanela estado = CalcularEstadoJanela("4", "0.006109", "0.5", '.');
    EXPECT_EQ(estado.regiao, 2);
    EXPECT_THROW(CalcularEstadoJanela("4", "0.0061", "0.5", '.'), ErroCalculo);
}

TEST(EstadoJanela, ValorVaiParaAPropriedadeDaOpcao)
{
    // Each option reads VALOR as its own property: the state returned holds it.
    const EstadoJanela porT = CalcularEstadoJanela("1", "10", "300", '.');
    EXPECT_EQ(porT.temperatura, 300.0L);
    EXPECT_EQ(porT.regiao, 3);
    const EstadoJanela porH = CalcularEstadoJanela("2", "10", "3000", '.');
    EXPECT_NEAR(static_cast<double>(porH.entalpia), 3000.0, 1e-6);
    const EstadoJanela porS = CalcularEstadoJanela("3", "10", "7", '.');
    EXPECT_NEAR(static_cast<double>(porS.entropia), 7.0, 1e-6);
    const EstadoJanela porTitulo = CalcularEstadoJanela("4", "10", "0.25", '.');
    EXPECT_NEAR(static_cast<double>(porTitulo.metatitulo), 0.25, 1e-12);
    // A hexadecimal option is read as the window reads it.
    EXPECT_EQ(TextoUmEstado(CalcularEstadoJanela("$2", "10", "3000", '.'), '.'), TextoUmEstado(porH, '.'));
}

TEST(EstadoJanela, ExergiaEmModulo)
{
    // The dead state, 1.01325 bar and 25 C, and its neighbourhood, where the
    // computed exergy may come out slightly negative.
    for (const char* t : {"24.9", "25", "25.1"}) {
        SCOPED_TRACE(t);
        EXPECT_GE(CalcularEstadoJanela("1", "1.01325", t, '.').exergia, 0.0L);
    }
}

TEST(EstadoJanela, ErrosNaOrdemDaJanela)
{
    const struct {
        const char *opcao, *pressao, *valor;
        char separador;
        const char* mensagem;
    } casos[] = {
        {"x", "abc", "abc", '.', "'x' is not a valid integer value"},
        {"1 ", "80", "480", '.', "'1 ' is not a valid integer value"},
        {"1", "abc", "1E400", '.', "'abc' is not a valid floating point value"},
        {"1", "1E400", "abc", '.', "Floating point overflow"},
        {"1", "80", "abc", '.', "'abc' is not a valid floating point value"},
        {"1", "80", "1E400", '.', "Floating point overflow"},
        {"9", "80", "1E400", '.', "Floating point overflow"},  // converted whatever the option
        {"4", "10", "0.5", ',', "'0.5' is not a valid floating point value"},
        {"4", "10", "0,5", '.', "'0,5' is not a valid floating point value"},
        {"0", "80", "480", '.', "Opção inválida: use 1, 2, 3 ou 4"},
        {"1", "0", "20", '.', "Pressão fora da faixa aceita (do ponto triplo a 190 bar)"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.opcao) + "|" + caso.pressao + "|" + caso.valor);
        try {
            CalcularEstadoJanela(caso.opcao, caso.pressao, caso.valor, caso.separador);
            ADD_FAILURE() << "no error";
        } catch (const Erro& erro) {
            EXPECT_STREQ(erro.what(), caso.mensagem);
        }
    }
}

}  // namespace
