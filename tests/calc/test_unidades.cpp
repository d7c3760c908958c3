#include "calc/Unidades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "calc/Csv.h"
#include "calc/ErroUso.h"
#include "core/Recusas.h"

namespace {

const Unidades BAR{};
const Unidades SI{SistemaUnidades::si};
const Unidades KPA{SistemaUnidades::kpa};
const Unidades EUA{SistemaUnidades::eua};
const Unidades BAR_G{SistemaUnidades::bar, true};
const Unidades SI_G{SistemaUnidades::si, true};
const Unidades KPA_G{SistemaUnidades::kpa, true};
const Unidades EUA_G{SistemaUnidades::eua, true};

std::string Nome(const Unidades& u)
{
    return std::string(NomeDoSistema(u.sistema)) + (u.manometrica ? "_g" : "");
}

// ============================================================================
// Published conversions
// ============================================================================

struct Publicada {
    Grandeza grandeza;
    Unidades unidades;
    long double escolhido;  // in the chosen unit
    long double janela;     // in the window's
    long double tolerancia;  // absolute, in the window's unit
    const char* fonte;
};

void PrintTo(const Publicada& c, std::ostream* os) { *os << c.fonte; }

class ConversaoPublicada : public testing::TestWithParam<Publicada> {};

TEST_P(ConversaoPublicada, NosDoisSentidos)
{
    const Publicada& c = GetParam();
    EXPECT_NEAR(ParaJanela(c.grandeza, c.escolhido, c.unidades), c.janela, c.tolerancia);
    // Back, with the tolerance in the chosen unit.
    const long double escala = std::fabs(c.escolhido / c.janela);
    EXPECT_NEAR(DaJanela(c.grandeza, c.janela, c.unidades), c.escolhido,
                c.tolerancia * (std::isfinite(escala) && escala > 0 ? escala : 1.0L));
}

INSTANTIATE_TEST_SUITE_P(
    Unidades, ConversaoPublicada,
    testing::Values(
        Publicada{Grandeza::pressao, EUA, 14.6959488L, 1.01325L, 4e-9L, "1 atm = 14.6959488 psia = 1.01325 bar"},
        Publicada{Grandeza::pressao, EUA, 1.0L, 0.06894757293168361L, 3e-17L, "1 psi = 6894.757293168361 Pa"},
        Publicada{Grandeza::pressao, EUA_G, 0.0L, 1.01325L, 1e-15L, "0 psig at the standard atmosphere"},
        Publicada{Grandeza::pressao, SI, 1.0L, 10.0L, 0.0L, "1 MPa = 10 bar"},
        Publicada{Grandeza::pressao, KPA, 101.325L, 1.01325L, 1e-17L, "101.325 kPa = 1.01325 bar"},
        Publicada{Grandeza::pressao, KPA_G, 100.0L, 2.01325L, 1e-15L, "100 kPa g = 201.325 kPa"},
        Publicada{Grandeza::pressao, BAR_G, 1.0L, 2.01325L, 1e-15L, "1 bar g = 2.01325 bar"},
        Publicada{Grandeza::temperatura, EUA, 212.0L, 100.0L, 0.0L, "212 F = 100 C"},
        Publicada{Grandeza::temperatura, EUA, -40.0L, -40.0L, 0.0L, "-40 F = -40 C"},
        Publicada{Grandeza::temperatura, EUA, 2372.0L, 1300.0L, 0.0L, "2372 F = 1300 C"},
        Publicada{Grandeza::temperatura, SI, 373.15L, 100.0L, 1e-15L, "373.15 K = 100 C"},
        Publicada{Grandeza::temperatura, KPA, 25.0L, 25.0L, 0.0L, "kpa keeps C"},
        Publicada{Grandeza::energia, EUA, 1.0L, 2.326L, 0.0L, "1 BTU/lbm = 2.326 kJ/kg"},
        Publicada{Grandeza::entropia, EUA, 1.0L, 4.1868L, 0.0L, "1 BTU/(lbm F) = 4.1868 kJ/(kg K)"},
        Publicada{Grandeza::volume, EUA, 1.0L, 0.062427961L, 5e-10L, "1 ft3/lbm = 0.062427961 m3/kg"},
        Publicada{Grandeza::velocidade, EUA, 1.0L, 0.3048L, 0.0L, "1 ft/s = 0.3048 m/s"},
        Publicada{Grandeza::densidade, EUA, 1.0L, 16.01846337L, 1e-8L, "1 lbm/ft3 = 16.01846337 kg/m3"},
        Publicada{Grandeza::condutividade, EUA, 1.0L, 1730.734666L, 1e-6L, "1 BTU/(h ft F) = 1.730734666 W/(m K)"},
        Publicada{Grandeza::viscosidade, EUA, 1.0L, 413.378873L, 1e-6L, "1 lbm/(ft h) = 4.13378873e-4 Pa s"},
        Publicada{Grandeza::compressibilidade, EUA, 1.0L, 145.0377377L, 1e-7L, "1/psi = 145.0377377 1/MPa"},
        Publicada{Grandeza::expansividade, EUA, 1.0L, 1.8L, 1e-18L, "1/F = 1.8 1/K"},
        Publicada{Grandeza::jouleThomson, EUA, 1.0L, 80.5765209L, 1e-7L, "1 F/psi = 80.5765209 K/MPa"},
        Publicada{Grandeza::difusividade, EUA, 1.0L, 0.09290304L, 1e-18L, "1 ft2/s = 0.09290304 m2/s"}));

// ============================================================================
// Round trips
// ============================================================================

constexpr Grandeza TODAS_AS_GRANDEZAS[] = {
    Grandeza::pressao,      Grandeza::temperatura,   Grandeza::volume,           Grandeza::energia,
    Grandeza::entropia,     Grandeza::adimensional,  Grandeza::velocidade,       Grandeza::densidade,
    Grandeza::compressibilidade, Grandeza::expansividade, Grandeza::jouleThomson, Grandeza::viscosidade,
    Grandeza::condutividade, Grandeza::difusividade, Grandeza::tensaoSuperficial};

class IdaEVolta : public testing::TestWithParam<Unidades> {};

TEST_P(IdaEVolta, CadaGrandezaVoltaAoValor)
{
    const Unidades& u = GetParam();
    for (const Grandeza g : TODAS_AS_GRANDEZAS)
        for (const long double valor : {0.006109L, 1.0L, 17.3L, 361.54L, 2755.7L, 1e-7L, 4.5e5L}) {
            const long double volta = DaJanela(g, ParaJanela(g, valor, u), u);
            EXPECT_NEAR(volta, valor, 1e-16L * (std::fabs(valor) + 1.0L))
                << "grandeza " << static_cast<int>(g) << " de " << static_cast<double>(valor);
            // Rounded to a double on the way, as a front end stores it: within
            // a few ulps of the value and of the offset of its zero.
            const double guardado = static_cast<double>(ParaJanela(g, valor, u));
            const long double ulps = 4.5e-16L * (std::fabs(valor) + std::fabs(DaJanela(g, 0.0L, u)));
            EXPECT_NEAR(DaJanela(g, guardado, u), valor, ulps);
        }
}

INSTANTIATE_TEST_SUITE_P(Sistemas, IdaEVolta, testing::Values(BAR, SI, KPA, EUA, BAR_G, SI_G, KPA_G, EUA_G),
                         [](const auto& info) { return Nome(info.param); });

TEST(Unidades, AsDaJanelaNaoMudamNada)
{
    for (const Grandeza g : TODAS_AS_GRANDEZAS)
        for (const long double valor : {0.006109L, 190.0L, -3.25L}) {
            EXPECT_EQ(ParaJanela(g, valor, BAR), valor);
            EXPECT_EQ(DaJanela(g, valor, BAR), valor);
        }
}

// ============================================================================
// Names
// ============================================================================

TEST(Unidades, NomesDosSistemas)
{
    for (const SistemaUnidades s : TODOS_OS_SISTEMAS)
        EXPECT_EQ(LerSistemaUnidades(NomeDoSistema(s)), s);
    try {
        LerSistemaUnidades("psi");
        FAIL() << "psi lido como sistema";
    } catch (const ErroUso& e) {
        EXPECT_STREQ(e.what(), "Sistema de unidades desconhecido: 'psi' (use bar, si, kpa ou eua)");
    }
    EXPECT_THROW(LerSistemaUnidades("BAR"), ErroUso);
    EXPECT_THROW(LerSistemaUnidades(""), ErroUso);
}

struct CasoColuna {
    const char* naJanela;
    Grandeza grandeza;
    Unidades unidades;
    const char* esperado;
};

void PrintTo(const CasoColuna& c, std::ostream* os) { *os << c.naJanela << " -> " << c.esperado; }

class NomeDaColunaNasUnidades : public testing::TestWithParam<CasoColuna> {};

TEST_P(NomeDaColunaNasUnidades, TrazAUnidade)
{
    const CasoColuna& c = GetParam();
    EXPECT_EQ(NomeDaColuna(c.naJanela, c.grandeza, c.unidades), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Unidades, NomeDaColunaNasUnidades,
    testing::Values(CasoColuna{"p_bar", Grandeza::pressao, BAR, "p_bar"},
                    CasoColuna{"p_bar", Grandeza::pressao, BAR_G, "p_barg"},
                    CasoColuna{"p_bar", Grandeza::pressao, SI, "p_MPa"},
                    CasoColuna{"pressao_bar", Grandeza::pressao, SI_G, "pressao_MPag"},
                    CasoColuna{"pressao_bar", Grandeza::pressao, KPA, "pressao_kPa"},
                    CasoColuna{"p_bar", Grandeza::pressao, EUA, "p_psia"},
                    CasoColuna{"p_bar", Grandeza::pressao, EUA_G, "p_psig"},
                    CasoColuna{"t_C", Grandeza::temperatura, SI, "t_K"},
                    CasoColuna{"dado_t_C", Grandeza::temperatura, EUA, "dado_t_F"},
                    CasoColuna{"t_C", Grandeza::temperatura, KPA, "t_C"},
                    CasoColuna{"v_m3kg", Grandeza::volume, EUA, "v_ft3lbm"},
                    CasoColuna{"u_kJkg", Grandeza::energia, EUA, "u_BTUlbm"},
                    CasoColuna{"exergia_kJkg", Grandeza::energia, EUA, "exergia_BTUlbm"},
                    CasoColuna{"s_kJkgK", Grandeza::entropia, EUA, "s_BTUlbmF"},
                    CasoColuna{"s_kJkgK", Grandeza::entropia, SI, "s_kJkgK"},
                    CasoColuna{"metatitulo", Grandeza::adimensional, EUA, "metatitulo"}));

TEST(Unidades, ColunasESimbolosDasCompletas)
{
    const auto colunas = ColunasCompletas(BAR);
    const auto rotulos = RotulosCompletos(BAR);
    for (std::size_t i = 0; i < NUMERO_DE_COMPLETAS; ++i) {
        EXPECT_EQ(colunas[i], COLUNAS_COMPLETAS[i]);
        EXPECT_EQ(rotulos[i], ROTULOS_COMPLETOS[i]);
        // Only the dimensionless ones, and the surface tension (mN/m is dyn/cm), keep their name in eua.
        const bool igual = ColunasCompletas(EUA)[i] == COLUNAS_COMPLETAS[i];
        EXPECT_EQ(igual, GRANDEZAS_COMPLETAS[i] == Grandeza::adimensional ||
                             GRANDEZAS_COMPLETAS[i] == Grandeza::tensaoSuperficial)
            << COLUNAS_COMPLETAS[i];
    }
    EXPECT_EQ(ColunasCompletas(EUA)[0], "cp_BTUlbmF");
    EXPECT_EQ(ColunasCompletas(EUA)[2], "w_fts");
    EXPECT_EQ(ColunasCompletas(EUA)[9], "exergia_fluxo_BTUlbm");
    EXPECT_EQ(RotulosCompletos(EUA)[0], "Cp (BTU/(lbm °F))");
    EXPECT_EQ(RotulosCompletos(EUA)[2], "Vel. do Som (ft/s)");
    EXPECT_EQ(RotulosCompletos(EUA)[8], "Prandtl");
    EXPECT_EQ(ColunasCompletas(SI), ColunasCompletas(BAR));
    EXPECT_EQ(SimboloDaUnidade(Grandeza::pressao, EUA_G), "psig");
    EXPECT_EQ(SimboloDaUnidade(Grandeza::pressao, KPA_G), "kPa g");
    EXPECT_EQ(SimboloDaUnidade(Grandeza::temperatura, SI), "K");
    EXPECT_EQ(SimboloDaUnidade(Grandeza::entropia, EUA), "BTU/(lbm °F)");
}

TEST(Unidades, ColunasDoParNasUnidades)
{
    for (const Par par : TODOS_OS_PARES) {
        const auto colunas = ColunasDoPar(par, BAR);
        EXPECT_EQ(colunas[0], ColunasDoPar(par)[0]);
        EXPECT_EQ(colunas[1], ColunasDoPar(par)[1]);
    }
    EXPECT_EQ(ColunasDoPar(Par::tv, EUA), (std::array<std::string, 2>{"dado_t_F", "dado_v_ft3lbm"}));
    EXPECT_EQ(ColunasDoPar(Par::px, KPA_G), (std::array<std::string, 2>{"dado_p_kPag", "dado_x"}));
    EXPECT_EQ(ColunasDoPar(Par::hs, EUA), (std::array<std::string, 2>{"dado_h_BTUlbm", "dado_s_BTUlbmF"}));
}

// ============================================================================
// Atmospheric pressure
// ============================================================================

TEST(Unidades, PressaoAtmosfericaNaUnidadeDoSistema)
{
    EXPECT_EQ(FazerUnidades(SistemaUnidades::eua, true, NAN).pressaoAtmosfericaBar, PRESSAO_ATMOSFERICA_PADRAO);
    EXPECT_NEAR(FazerUnidades(SistemaUnidades::eua, true, 14.6959488L).pressaoAtmosfericaBar, 1.01325, 4e-9);
    EXPECT_DOUBLE_EQ(FazerUnidades(SistemaUnidades::kpa, true, 95.0L).pressaoAtmosfericaBar, 0.95);
    EXPECT_DOUBLE_EQ(FazerUnidades(SistemaUnidades::si, true, 0.09L).pressaoAtmosfericaBar, 0.9);
    for (const long double ruim : {0.0L, -1.0L, static_cast<long double>(INFINITY)})
        EXPECT_THROW(FazerUnidades(SistemaUnidades::bar, true, ruim), ErroUso);
    // 10 psig against 12 psia is 22 psia.
    const Unidades altitude = FazerUnidades(SistemaUnidades::eua, true, 12.0L);
    const Unidades absoluta = FazerUnidades(SistemaUnidades::eua, false, NAN);
    EXPECT_NEAR(DaJanela(Grandeza::pressao, ParaJanela(Grandeza::pressao, 10.0L, altitude), absoluta), 22.0L, 1e-14L);
}

// ============================================================================
// Messages
// ============================================================================

struct CasoMensagem {
    std::string_view mensagem;
    Unidades unidades;
    const char* esperada;
};

void PrintTo(const CasoMensagem& c, std::ostream* os) { *os << c.esperada; }

class Mensagem : public testing::TestWithParam<CasoMensagem> {};

TEST_P(Mensagem, NomeiaOsLimitesNasUnidades)
{
    EXPECT_EQ(MensagemNasUnidades(GetParam().mensagem, GetParam().unidades), GetParam().esperada);
}

INSTANTIATE_TEST_SUITE_P(
    Unidades, Mensagem,
    testing::Values(
        CasoMensagem{AVISO_PRESSAO_LIMITADA, BAR, "pressão acima de 190 bar: calculada a 190 bar"},
        CasoMensagem{AVISO_PRESSAO_LIMITADA, EUA, "pressão acima de 2755,72 psia: calculada a 2755,72 psia"},
        CasoMensagem{AVISO_PRESSAO_LIMITADA, SI, "pressão acima de 19 MPa: calculada a 19 MPa"},
        CasoMensagem{AVISO_PRESSAO_LIMITADA, KPA_G, "pressão acima de 18898,7 kPa g: calculada a 18898,7 kPa g"},
        CasoMensagem{AVISO_TEMPERATURA_LIMITADA, EUA, "temperatura acima de 2372 °F: calculada a 2372 °F"},
        CasoMensagem{AVISO_TEMPERATURA_LIMITADA, SI, "temperatura acima de 1573,15 K: calculada a 1573,15 K"},
        CasoMensagem{AVISO_TEMPERATURA_LIMITADA, KPA, "temperatura acima de 1300 °C: calculada a 1300 °C"},
        CasoMensagem{ERRO_TEMPERATURA, EUA, "Temperatura fora da faixa aceita (de 32 a 2372 °F)"},
        CasoMensagem{ERRO_FORA_DA_FAIXA, SI, "Estado fora da faixa aceita (do ponto triplo a 19 MPa, de 273,15 a 1573,15 K)"},
        CasoMensagem{ERRO_TEMPERATURA_SATURACAO, EUA,
                     "Temperatura de saturação fora da faixa aceita (de 32,018 a 682,772 °F: pressões do ponto triplo a "
                     "2755,72 psia)"},
        CasoMensagem{ERRO_SEM_SATURACAO, BAR_G, "Acima da pressão crítica (219,867 bar g) não há saturação nem título"},
        CasoMensagem{AVISO_PERTO_DA_GUARDA, EUA,
                     "a menos de 0,9 °F de 705,445 °F as propriedades adicionais do modo padrão seguem a guarda da sua "
                     "equação e diferem das do modo exato"},
        CasoMensagem{AVISO_PERTO_DA_GUARDA, SI,
                     "a menos de 0,5 K de 647,2861 K as propriedades adicionais do modo padrão seguem a guarda da sua "
                     "equação e diferem das do modo exato"},
        // The point of a table's text stays a point.
        CasoMensagem{"Pressão fora da faixa (de 0.006109 a 190 bar)", KPA,
                     "Pressão fora da faixa (de 0.6109 a 19000 kPa)"},
        CasoMensagem{"Pressão 30000 fora da faixa da tabela (de 0.006109 a 190 bar)", KPA_G,
                     "Pressão 30000 fora da faixa da tabela (de -100.714 a 18898.7 kPa g)"},
        // Numbers that are no limits stay as they are.
        CasoMensagem{"linha 12: 3 campos", EUA, "linha 12: 3 campos"}));

TEST(Unidades, MensagemNasUnidadesDaJanelaEhAMesma)
{
    for (const std::string_view m : {std::string_view(ERRO_PRESSAO), std::string_view(ERRO_FASES_CRITICO),
                                     std::string_view(AVISO_FORA_DA_FAIXA), std::string_view(AVISO_PERTO_DA_GUARDA)})
        EXPECT_EQ(MensagemNasUnidades(m, BAR), m);
}

// ============================================================================
// Requests
// ============================================================================

struct CasoPedido {
    Par par;
    double a, b;  // in the window's units
};

const CasoPedido CASOS_PEDIDO[] = {
    {Par::pt, 10.0, 250.0},    {Par::ph, 50.0, 3000.0}, {Par::ps, 1.0, 7.0},  {Par::px, 5.0, 0.3},
    {Par::tx, 120.0, 0.8},     {Par::hs, 2800.0, 6.5},  {Par::tv, 300.0, 0.05},
    {Par::pt, 250.0, 400.0},  // capped at 190 bar
};

// The same state given in any system is the state given in bar, shown in that system.
TEST(Unidades, EstadoNoSistemaEhODeBarConvertido)
{
    for (const Unidades& u : {SI, KPA, EUA, BAR_G, EUA_G, KPA_G})
        for (const CasoPedido& c : CASOS_PEDIDO) {
            const auto g = GrandezasDoPar(c.par);
            const Resposta emBar = Calcular(PedidoDeNumeros(c.par, c.a, c.b));
            const double a = static_cast<double>(DaJanela(g[0], c.a, u));
            const double b = static_cast<double>(DaJanela(g[1], c.b, u));
            const Resposta noSistema = Calcular(PedidoDeNumerosNasUnidades(c.par, a, b, u));
            const EstadoJanela esperado = EstadoNasUnidades(emBar.estado, u);
            const EstadoJanela obtido = EstadoNasUnidades(noSistema.estado, u);
            const auto perto = [](long double x, long double y) {
                return std::fabs(x - y) <= 1e-9L * (std::fabs(y) + 1e-3L);
            };
            const std::string nome = Nome(u) + " " + std::string(NomeDoPar(c.par));
            EXPECT_PRED2(perto, obtido.pressao, esperado.pressao) << nome;
            EXPECT_PRED2(perto, obtido.temperatura, esperado.temperatura) << nome;
            EXPECT_PRED2(perto, obtido.entalpia, esperado.entalpia) << nome;
            EXPECT_PRED2(perto, obtido.entropia, esperado.entropia) << nome;
            EXPECT_PRED2(perto, obtido.volume, esperado.volume) << nome;
            EXPECT_PRED2(perto, obtido.energia, esperado.energia) << nome;
            EXPECT_EQ(obtido.regiao, esperado.regiao) << nome;
            EXPECT_EQ(noSistema.pressaoLimitada, emBar.pressaoLimitada) << nome;
            EXPECT_FALSE(obtido.naoConvergiu) << nome;
            // From texts with a decimal comma, as typed.
            char ta[40], tb[40];
            std::snprintf(ta, sizeof ta, "%.17g", a);
            std::snprintf(tb, sizeof tb, "%.17g", b);
            for (char* t : {ta, tb})
                for (char* q = t; *q; ++q)
                    if (*q == '.')
                        *q = ',';
            const Resposta doTexto = Calcular(LerPedidoNasUnidades(c.par, ta, tb, ',', u));
            EXPECT_PRED2(perto, EstadoNasUnidades(doTexto.estado, u).entalpia, esperado.entalpia) << nome;
        }
}

TEST(Unidades, OpcaoNasUnidades)
{
    // Option 1 at 14.6959488 psia and 212 F is option 1 at 1.01325 bar and 100 C.
    const Resposta eua = Calcular(LerPedidoOpcaoNasUnidades("1", "14.6959488", "212", '.', EUA));
    const Resposta bar = Calcular(PedidoDeOpcao(1, 1.01325, 100.0));
    EXPECT_NEAR(static_cast<double>(eua.estado.entalpia), static_cast<double>(bar.estado.entalpia), 1e-7);
    // 0 psig is the atmosphere; 5 an unknown option, refused by the driver as in bar.
    const Resposta g = Calcular(PedidoDeOpcaoNasUnidades(4, 0.0, 1.0, EUA_G));
    EXPECT_NEAR(static_cast<double>(g.estado.temperatura), static_cast<double>(
                    Calcular(PedidoDeOpcao(4, 1.01325, 1.0)).estado.temperatura), 1e-9);
    EXPECT_ANY_THROW(Calcular(PedidoDeOpcaoNasUnidades(5, 100.0, 1.0, EUA)));
    EXPECT_ANY_THROW(PedidoDeNumerosNasUnidades(Par::tv, NAN, 1.0, EUA));
}

}  // namespace
