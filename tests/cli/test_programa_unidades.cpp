// The unit systems from the outside: every form computed in a system gives
// the state of the same form in bar, converted with factors of the tests' own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Processo.h"

namespace {

const std::string PROGRAMA = AQUATAB_CLI;

// Every child run gets this environment, so the numbers it reads and writes use the C locale's
// decimal point, and a run can be compared text for text with another C-locale run.
const std::vector<std::pair<std::string, std::string>> LOCALIDADE_C = {{"LC_ALL", "C"}};

// ============================================================================
// The systems, with factors written out here (exact where defined)
// ============================================================================

constexpr double PSI_POR_BAR = 1e5 / 6894.757293168361;     // 1 psi = 0.45359237 kg g / (0.0254 m)^2
constexpr double M3KG_POR_FT3LBM = 0.028316846592 / 0.45359237;  // (0.3048 m)^3 / lbm
constexpr double ATMOSFERA = 1.01325;                          // bar

// One unit system as the program is asked for it, with the factors Converter needs to predict the
// output from a run in bar and the suffixes ColunaNoSistema and the label check use to predict its
// names.
struct Sistema {
    std::string nome;                 // as the test names it
    std::vector<std::string> opcoes;  // on the command line
    double atmosfera;                 // bar, subtracted from every pressure; 0 for absolute
    // bar -> the system's pressure unit, and C -> its temperature.
    double porBar;
    double zeroCelsius;  // the system's temperature of 0 C
    double porCelsius;   // its degrees per kelvin
    // Selects the US factors in Converter and the US column suffixes in ColunaNoSistema; for the
    // other systems, every quantity except pressure and temperature is expected unchanged.
    bool eua;
    std::string sufixoP, sufixoT;
};

// gtest prints a parameter through this overload, so failures name the system instead of dumping
// its bytes.
void PrintTo(const Sistema& s, std::ostream* os) { *os << s.nome; }

// Each parameterized suite below runs every one of these systems. The gauge entries have a
// non-zero atmosphere; kpa_g_95 passes 95 on the command line and 0.95 bar here, which are the
// same pressure.
const Sistema SISTEMAS[] = {
    {"si", {"--unidades", "si"}, 0.0, 0.1, 273.15, 1.0, false, "MPa", "K"},
    {"kpa", {"--unidades", "kpa"}, 0.0, 100.0, 0.0, 1.0, false, "kPa", "C"},
    {"eua", {"--unidades", "eua"}, 0.0, PSI_POR_BAR, 32.0, 1.8, true, "psia", "F"},
    {"bar_g", {"--manometrica"}, ATMOSFERA, 1.0, 0.0, 1.0, false, "barg", "C"},
    {"kpa_g_95", {"--unidades", "kpa", "--manometrica", "--pressao-atmosferica", "95"}, 0.95, 100.0, 0.0, 1.0, false,
     "kPag", "C"},
    {"eua_g", {"--unidades", "eua", "--manometrica"}, ATMOSFERA, PSI_POR_BAR, 32.0, 1.8, true, "psig", "F"},
};

// A quantity by the unit its column or label has in bar.
enum class Q { p, t, v, e, s, nada, w, rho, kappa, alfa, mujt, mu, lambda, difusividade };

// Maps a value given in bar and °C onto the system. Pressure: kpa_g_95 with 10 bar gives (10 -
// 0.95) * 100 = 905 kPag. Temperature: eua with 480 °C gives 480 * 1.8 + 32 = 896 °F. Outside eua,
// every other quantity comes back as given.
double Converter(Q q, double x, const Sistema& s)
{
    switch (q) {
    case Q::p: return (x - s.atmosfera) * s.porBar;
    case Q::t: return x * s.porCelsius + s.zeroCelsius;
    case Q::v: return s.eua ? x / M3KG_POR_FT3LBM : x;
    case Q::e: return s.eua ? x / 2.326 : x;
    case Q::s: return s.eua ? x / 4.1868 : x;
    case Q::nada: return x;
    case Q::w: return s.eua ? x / 0.3048 : x;
    case Q::rho: return s.eua ? x * M3KG_POR_FT3LBM : x;
    case Q::kappa: return s.eua ? x / (10.0 * PSI_POR_BAR) : x;
    case Q::alfa: return s.eua ? x / 1.8 : x;
    case Q::mujt: return s.eua ? x * 1.8 / (10.0 * PSI_POR_BAR) : x;
    case Q::mu: return s.eua ? x / (1e6 * 0.45359237 / (0.3048 * 3600.0)) : x;
    case Q::lambda: return s.eua ? x / (1e3 * 1055.05585262 / (3600.0 * 0.3048 / 1.8)) : x;
    case Q::difusividade: return s.eua ? x / (0.3048 * 0.3048) : x;
    }
    // Reached only for a value outside the enumerators; it leaves the number unconverted.
    return x;
}

// A column named in bar: its quantity and its name in the system.
struct Coluna {
    Q q;
    std::string nome;
};

// Predicts a column's header in the system from its header in bar, and tags the column with the
// quantity used to convert its values. Examples: "t_C" in eua gives "t_F", "h_kJkg" in eua gives
// "h_BTUlbm", and "p_bar" in kpa_g_95 gives "p_kPag". A name ending in no listed suffix keeps its
// name and is compared as Q::nada.
Coluna ColunaNoSistema(const std::string& nome, const Sistema& s)
{
    const struct {
        const char* sufixo;
        Q q;
        const char* eua;  // the suffix in eua; nullptr: as in bar
    } SUFIXOS[] = {
        {"_bar", Q::p, nullptr}, {"_C", Q::t, nullptr},          {"_m3kg", Q::v, "_ft3lbm"},
        {"_kJkgK", Q::s, "_BTUlbmF"}, {"_kJkg", Q::e, "_BTUlbm"}, {"_ms", Q::w, "_fts"},
        {"_kgm3", Q::rho, "_lbmft3"}, {"_1MPa", Q::kappa, "_1psi"}, {"_1K", Q::alfa, "_1F"},
        {"_KMPa", Q::mujt, "_Fpsi"}, {"_uPas", Q::mu, "_lbmfth"},  {"_mWmK", Q::lambda, "_BTUhftF"},
        {"_m2s", Q::difusividade, "_ft2s"},
    };
    for (const auto& sufixo : SUFIXOS) {
        const std::string fim = sufixo.sufixo;
        // The name must be strictly longer than the suffix, so a header that is only "_bar" does
        // not match and stays as it is.
        if (nome.size() <= fim.size() || nome.compare(nome.size() - fim.size(), fim.size(), fim) != 0)
            continue;
        const std::string base = nome.substr(0, nome.size() - fim.size());
        // Pressure and temperature take their unit from the system itself, so gauge and absolute
        // systems get distinct suffixes.
        if (sufixo.q == Q::p)
            return {Q::p, base + "_" + s.sufixoP};
        if (sufixo.q == Q::t)
            return {Q::t, base + "_" + s.sufixoT};
        // Other quantities are renamed only in eua, and only when an eua suffix is listed.
        return {sufixo.q, base + (s.eua && sufixo.eua ? sufixo.eua : fim)};
    }
    return {Q::nada, nome};
}

// With %.17g, every double prints with enough digits to be read back exactly. The converted inputs
// therefore reach the program without any rounding added by the test.
std::string Texto(double x)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.17g", x);
    return texto;
}

// ============================================================================
// Reading the outputs back
// ============================================================================

std::vector<std::string> Campos(const std::string& linha)
{
    // A quote toggles the in-quotes state and is dropped. A comma inside quotes stays in the
    // field, so a warning text containing commas remains one field.
    std::vector<std::string> campos;
    std::string campo;
    bool aspas = false;
    for (const char c : linha) {
        if (c == '"')
            aspas = !aspas;
        else if (c == ',' && !aspas) {
            campos.push_back(campo);
            campo.clear();
        } else
            campo += c;
    }
    campos.push_back(campo);
    return campos;
}

std::vector<std::vector<std::string>> Linhas(const std::string& csv)
{
    std::vector<std::vector<std::string>> linhas;
    std::istringstream entrada(csv);
    // Each line becomes one row, the header included. Rows of different widths are caught later by
    // CompararCsv.
    for (std::string linha; std::getline(entrada, linha);)
        linhas.push_back(Campos(linha));
    return linhas;
}

bool Perto(double obtido, double esperado, double relativa)
{
    // The tolerance is relative to the expected value, plus a floor of 1e-6 so an expected 0 still
    // allows relativa * 1e-6. With 1e-8 and an expected 100, any difference up to about 1e-6
    // passes.
    return std::fabs(obtido - esperado) <= relativa * (std::fabs(esperado) + 1e-6);
}

// A CSV output in the system against the one in bar: the same columns
// renamed, every number the converted one; the texts (aviso, erro) left to
// the tests of messages.
void CompararCsv(const std::string& emBar, const std::string& noSistema, const Sistema& s, const std::string& caso)
{
    const auto bar = Linhas(emBar);
    const auto sis = Linhas(noSistema);
    // The row counts must match before any row is indexed. A failure also prints the system's
    // whole output.
    ASSERT_EQ(bar.size(), sis.size()) << caso << "\n" << noSistema;
    ASSERT_FALSE(bar.empty()) << caso;
    const std::vector<std::string>& nomes = bar[0];
    // The system's header has to be as wide as bar's for the renaming check that follows.
    ASSERT_EQ(nomes.size(), sis[0].size()) << caso;
    std::vector<Q> qs;
    for (std::size_t j = 0; j < nomes.size(); ++j) {
        // Every header is checked for its renaming, including those whose values are skipped
        // below.
        const Coluna c = ColunaNoSistema(nomes[j], s);
        EXPECT_EQ(sis[0][j], c.nome) << caso;
        qs.push_back(c.q);
    }
    for (std::size_t i = 1; i < bar.size(); ++i) {
        ASSERT_EQ(bar[i].size(), sis[i].size()) << caso << " linha " << i;
        for (std::size_t j = 0; j < nomes.size(); ++j) {
            // These columns are left out of the numeric comparison: the texts, as the comment
            // above says, and also opcao, valor, the dado_ columns and pressao_bar.
            if (nomes[j] == "aviso" || nomes[j] == "erro" || nomes[j] == "opcao" || nomes[j] == "valor" ||
                nomes[j].starts_with("dado_") || nomes[j] == "pressao_bar")
                continue;
            // A value that is blank in bar must also be blank in the system.
            if (bar[i][j].empty()) {
                EXPECT_EQ(sis[i][j], "") << caso << " " << nomes[j];
                continue;
            }
            // The bar value is read, converted with the column's quantity and compared to within a
            // relative 1e-8.
            const double esperado = Converter(qs[j], std::stod(bar[i][j]), s);
            const double obtido = std::stod(sis[i][j]);
            EXPECT_TRUE(Perto(obtido, esperado, 1e-8))
                << caso << " linha " << i << " " << nomes[j] << ": " << obtido << " != " << esperado;
        }
    }
}

// ============================================================================
// Every form, every system
// ============================================================================

// A form: its arguments in bar, with the given values marked by their quantity.
struct Valor {
    Q q;
    double bar;
};

struct Forma {
    const char* nome;
    std::vector<std::string> antes;  // arguments before the values
    std::vector<Valor> valores;      // positional values (one state) or the CSV fields of one row
    bool csv;                        // the values form the batch's rows, two or three a row
    // The number of values in one row; the values list is cut into rows of this size.
    std::size_t porLinha;
};

void PrintTo(const Forma& f, std::ostream* os) { *os << f.nome; }

// The lote form has four rows, one per option number 1 to 4. Each row gives a pressure, then a
// temperature, an enthalpy, an entropy or a quality (0.3, given as Q::nada and so left
// unconverted). For eua, the row "2,10,3000" becomes 2, then 10 * PSI_POR_BAR (about 145.04), then
// 3000 / 2.326 (about 1289.77).
const Forma FORMAS[] = {
    {"lote", {"--csv"}, {{Q::nada, 1}, {Q::p, 80}, {Q::t, 480}, {Q::nada, 2}, {Q::p, 10}, {Q::e, 3000},
                         {Q::nada, 3}, {Q::p, 5}, {Q::s, 7}, {Q::nada, 4}, {Q::p, 2}, {Q::nada, 0.3}},
     true, 3},
    {"lote_completo", {"--csv", "--completo"}, {{Q::nada, 1}, {Q::p, 10}, {Q::t, 300}, {Q::nada, 4}, {Q::p, 10},
                                                {Q::nada, 1}},
     true, 3},
    {"lote_tv", {"--csv", "--par", "tv"}, {{Q::t, 300}, {Q::v, 0.05}, {Q::t, 120}, {Q::v, 0.5}}, true, 2},
    {"lote_hs", {"--csv", "--par", "hs"}, {{Q::e, 2800}, {Q::s, 6.5}}, true, 2},
    {"lote_tx_exato", {"--csv", "--exato", "--par", "tx"}, {{Q::t, 150}, {Q::nada, 0.25}}, true, 2},
};

class FormaNoSistema : public testing::TestWithParam<std::tuple<Forma, Sistema>> {};

TEST_P(FormaNoSistema, EhOEstadoEmBarConvertido)
{
    const auto& [forma, s] = GetParam();
    std::string entradaBar, entradaSis;
    for (std::size_t i = 0; i < forma.valores.size(); ++i) {
        // The value ends a row when its 1-based position is a multiple of porLinha. With porLinha
        // 3, values 3, 6, 9 and 12 end the four lotes rows with a newline; all others are followed
        // by a comma.
        const bool fim = (i + 1) % forma.porLinha == 0;
        const Valor& v = forma.valores[i];
        entradaBar += Texto(v.bar) + (fim ? "\n" : ",");
        // Values tagged Q::nada (option numbers and qualities) go to the system exactly as they go
        // to bar.
        entradaSis += (v.q == Q::nada ? Texto(v.bar) : Texto(Converter(v.q, v.bar, s))) + (fim ? "\n" : ",");
    }
    std::vector<std::string> argumentos = forma.antes;
    const Execucao bar = Executar(PROGRAMA, argumentos, entradaBar, LOCALIDADE_C);
    // The bar run gets only the form's arguments; the system run gets the system's options first,
    // then those same arguments.
    argumentos.insert(argumentos.begin(), s.opcoes.begin(), s.opcoes.end());
    const Execucao sis = Executar(PROGRAMA, argumentos, entradaSis, LOCALIDADE_C);
    EXPECT_EQ(sis.status, bar.status) << sis.erros;
    CompararCsv(bar.saida, sis.saida, s, forma.nome);
}

// The test names join form and system, for example lote_eua_g.
INSTANTIATE_TEST_SUITE_P(Unidades, FormaNoSistema, testing::Combine(testing::ValuesIn(FORMAS),
                                                                    testing::ValuesIn(SISTEMAS)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).nome) + "_" + std::get<1>(info.param).nome;
                         });

// The tables: their lists in the system, their columns renamed and converted.
struct FormaTabela {
    const char* nome;
    std::vector<std::string> argumentos;  // before the lists
    std::vector<double> pressoes;         // bar; empty: none
    std::vector<double> temperaturas;     // C
};

void PrintTo(const FormaTabela& f, std::ostream* os) { *os << f.nome; }

const FormaTabela TABELAS[] = {
    {"saturacao_p", {"tabela", "saturacao"}, {1.5, 10, 100}, {}},
    {"saturacao_p_completo", {"tabela", "saturacao", "--completo"}, {1.5, 40}, {}},
    {"saturacao_t", {"tabela", "saturacao"}, {}, {50, 212.5}},
    {"superaquecido", {"tabela", "superaquecido"}, {2, 60}, {100, 450}},
    {"superaquecido_exato", {"tabela", "superaquecido", "--exato"}, {300}, {500}},
};

class TabelaNoSistema : public testing::TestWithParam<std::tuple<FormaTabela, Sistema>> {};

TEST_P(TabelaNoSistema, EhATabelaEmBarConvertida)
{
    const auto& [tabela, s] = GetParam();
    // Joins the converted values with commas and no trailing comma; {1.5, 10, 100} in kpa gives
    // "150,1000,10000".
    const auto lista = [](const std::vector<double>& valores, const std::function<double(double)>& f) {
        std::string texto;
        for (const double v : valores)
            texto += (texto.empty() ? "" : ",") + Texto(f(v));
        return texto;
    };
    std::vector<std::string> bar = tabela.argumentos, sis = tabela.argumentos;
    // The system's options come after the table subcommand and its own flags.
    sis.insert(sis.end(), s.opcoes.begin(), s.opcoes.end());
    if (!tabela.pressoes.empty()) {
        bar.insert(bar.end(), {"--pressoes", lista(tabela.pressoes, [](double p) { return p; })});
        // Pressure lists go through the system's atmosphere and factor. In bar_g, 1.5 bar is
        // passed as 1.5 - 1.01325 = 0.48675 barg.
        sis.insert(sis.end(), {"--pressoes", lista(tabela.pressoes, [&](double p) { return Converter(Q::p, p, s); })});
    }
    if (!tabela.temperaturas.empty()) {
        bar.insert(bar.end(), {"--temperaturas", lista(tabela.temperaturas, [](double t) { return t; })});
        sis.insert(sis.end(),
                   {"--temperaturas", lista(tabela.temperaturas, [&](double t) { return Converter(Q::t, t, s); })});
    }
    const Execucao emBar = Executar(PROGRAMA, bar, "", LOCALIDADE_C);
    const Execucao noSistema = Executar(PROGRAMA, sis, "", LOCALIDADE_C);
    ASSERT_EQ(noSistema.status, emBar.status) << noSistema.erros;
    CompararCsv(emBar.saida, noSistema.saida, s, tabela.nome);
}

INSTANTIATE_TEST_SUITE_P(Unidades, TabelaNoSistema, testing::Combine(testing::ValuesIn(TABELAS),
                                                                     testing::ValuesIn(SISTEMAS)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).nome) + "_" + std::get<1>(info.param).nome;
                         });

// The one-state form and the pairs: their eight boxes to their five digits,
// the labels naming the units.
class UmEstadoNoSistema : public testing::TestWithParam<Sistema> {};

TEST_P(UmEstadoNoSistema, CaixasERotulos)
{
    const Sistema& s = GetParam();
    const struct {
        std::vector<std::string> antes;
        std::vector<Valor> valores;
    } casos[] = {
        {{}, {{Q::nada, 1}, {Q::p, 10}, {Q::t, 250}}},
        {{}, {{Q::nada, 3}, {Q::p, 5}, {Q::s, 7}}},
        {{"--par", "tv"}, {{Q::t, 300}, {Q::v, 0.05}}},
        {{"--par", "hs", "--exato"}, {{Q::e, 2800}, {Q::s, 6.5}}},
    };
    // The boxes in their order: p, t, h, s, (meta)quality, v, u, exergy.
    const Q caixas[] = {Q::p, Q::t, Q::e, Q::s, Q::nada, Q::v, Q::e, Q::e};
    for (const auto& caso : casos) {
        // The bar run gets the case's own arguments; the system run puts the system's options
        // before them.
        std::vector<std::string> bar = caso.antes, sis = s.opcoes;
        sis.insert(sis.end(), caso.antes.begin(), caso.antes.end());
        for (const Valor& v : caso.valores) {
            bar.push_back(Texto(v.bar));
            sis.push_back(v.q == Q::nada ? Texto(v.bar) : Texto(Converter(v.q, v.bar, s)));
        }
        const Execucao emBar = Executar(PROGRAMA, bar, "", LOCALIDADE_C);
        const Execucao noSistema = Executar(PROGRAMA, sis, "", LOCALIDADE_C);
        ASSERT_EQ(noSistema.status, emBar.status) << noSistema.erros;
        std::istringstream a(emBar.saida), b(noSistema.saida);
        std::string la, lb;
        for (const Q q : caixas) {
            ASSERT_TRUE(std::getline(a, la) && std::getline(b, lb));
            // Only the text after the first ':' on each line is parsed, so the label itself does
            // not affect the numbers.
            const double esperado = Converter(q, std::stod(la.substr(la.find(':') + 1)), s);
            const double obtido = std::stod(lb.substr(lb.find(':') + 1));
            // Five significant digits each, and gauge pressures shown near zero.
            EXPECT_TRUE(Perto(obtido, esperado, 2e-4) || (q == Q::p && std::fabs(obtido - esperado) < 1e-3))
                << lb << " against " << la;
        }
        // The pressure label must carry the system's unit. barg and kPag are shown with a space
        // ("bar g", "kPa g"); every other suffix appears as it is.
        EXPECT_EQ(noSistema.saida.substr(0, noSistema.saida.find(':')),
                  "Pressão (" + std::string(s.sufixoP == "psia"   ? "psia"
                                            : s.sufixoP == "psig" ? "psig"
                                            : s.sufixoP == "barg" ? "bar g"
                                            : s.sufixoP == "kPag" ? "kPa g"
                                                                  : s.sufixoP) +
                      ")");
    }
}

INSTANTIATE_TEST_SUITE_P(Unidades, UmEstadoNoSistema, testing::ValuesIn(SISTEMAS),
                         [](const auto& info) { return info.param.nome; });

// ============================================================================
// Messages, gauge pressures, usage
// ============================================================================

TEST(Unidades, LimitesNasMensagens)
{
    // Asking for 3000 bar is expected to be clamped to the upper limit with a warning and exit 0.
    // The message, run under the C locale, still writes the limit in psia with a decimal comma.
    Execucao e = Executar(PROGRAMA, {"--unidades", "eua", "1", "3000", "500"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.erros, "pressão acima de 2755,72 psia: calculada a 2755,72 psia\n");
    // An unsaturated temperature given with the tx pair is a range error: exit status 1, with the
    // range stated in the system's units.
    e = Executar(PROGRAMA, {"--unidades", "si", "--par", "tx", "700", "0.5"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.erros,
              "Temperatura de saturação fora da faixa aceita (de 273,16 a 634,69 K: pressões do ponto triplo a 19 "
              "MPa)\n");
    // In batch mode the clamping warnings are expected inside the row, as one quoted field whose
    // two messages are separated by ';'.
    e = Executar(PROGRAMA, {"--csv", "--unidades", "kpa", "--manometrica"}, "1,30000,2500\n", LOCALIDADE_C);
    EXPECT_EQ(e.status, 0);
    EXPECT_NE(e.saida.find(",\"pressão acima de 18898,7 kPa g: calculada a 18898,7 kPa g; temperatura acima de "
                           "1300 °C: calculada a 1300 °C\","),
              std::string::npos)
        << e.saida;
    // A table temperature outside the range is expected to end with exit status 2 and a message
    // giving °F and psia, written here with a decimal point.
    e = Executar(PROGRAMA, {"tabela", "saturacao", "--unidades", "eua", "--temperaturas", "700"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, 2);
    EXPECT_TRUE(e.erros.starts_with("aquatab-cli: Temperatura 700 fora da faixa da tabela (de 32.018 a 682.772 °F, "
                                    "pressões de saturação do ponto triplo a 2755.72 psia)\n"))
        << e.erros;
}

TEST(Unidades, PressaoManometrica)
{
    // 0 kPa g against 90 kPa is the saturation at 0.9 bar.
    const Execucao g = Executar(PROGRAMA, {"--csv", "--unidades", "kpa", "--manometrica", "--pressao-atmosferica=90"},
                                "4,0,0\n4,-89,1\n", LOCALIDADE_C);
    // The same two states in absolute bar: 0 kPag over 90 kPa is 0.9 bar, and -89 kPag is 1 kPa,
    // which is 0.01 bar.
    const Execucao bar = Executar(PROGRAMA, {"--csv"}, "4,0.9,0\n4,0.01,1\n", LOCALIDADE_C);
    ASSERT_EQ(g.status, 0) << g.erros;
    const auto lg = Linhas(g.saida), lb = Linhas(bar.saida);
    ASSERT_EQ(lg.size(), 3u);
    EXPECT_EQ(lg[0][5], "p_kPag");
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_TRUE(Perto(std::stod(lg[i][4]), std::stod(lb[i][4]), 1e-12)) << lg[i][4] << " " << lb[i][4];
        // Gauge plus atmosphere must equal the absolute pressure: 0 + 90 = 0.9 * 100 on the first
        // row, and -89 + 90 = 0.01 * 100 on the second.
        EXPECT_TRUE(Perto(std::stod(lg[i][5]) + 90.0, std::stod(lb[i][5]) * 100.0, 1e-12));
    }
    // The atmosphere typed as PRESSAO is typed where the decimal is the comma: the same run.
    const Execucao regional =
        Executar(PROGRAMA, {"--csv", "--unidades", "kpa", "--manometrica", "--pressao-atmosferica=90,0"},
                 "4,0,0\n4,-89,1\n", {{"LC_ALL", "pt_BR.UTF-8"}});
    // Under pt_BR the option "90,0" must be read as 90, and stdout must match the C-locale run
    // byte for byte.
    EXPECT_EQ(regional.saida, g.saida) << regional.erros;
    // The atmosphere itself shows as 0 psig, not as its rounding.
    const Execucao zero = Executar(PROGRAMA, {"--unidades", "eua", "--manometrica", "4", "0", "1"}, "", LOCALIDADE_C);
    // The zero pressure is expected to print as exactly 0 in this scientific layout.
    EXPECT_TRUE(zero.saida.starts_with("Pressão (psig):     0.0000E+000\n")) << zero.saida;
}

TEST(Unidades, BarEhAMesmaSaidaDeSempre)
{
    const std::vector<std::vector<std::string>> formas = {
        {"1", "80", "480"},
        {"--completo", "--par", "tv", "300", "0.05"},
        {"tabela", "saturacao", "--pressoes", "1,10", "--formato", "texto"},
        {"tabela", "superaquecido", "--pressoes", "1", "--temperaturas", "100,300"},
    };
    // For each form, --unidades bar must leave stdout, stderr and the exit status byte-identical
    // to giving no unit option.
    for (const auto& forma : formas) {
        std::vector<std::string> comBar = {"--unidades", "bar"};
        comBar.insert(comBar.end(), forma.begin(), forma.end());
        const Execucao a = Executar(PROGRAMA, forma, "", LOCALIDADE_C);
        const Execucao b = Executar(PROGRAMA, comBar, "", LOCALIDADE_C);
        EXPECT_EQ(a.saida, b.saida);
        EXPECT_EQ(a.erros, b.erros);
        EXPECT_EQ(a.status, b.status);
    }
    // The batch runs out-of-range rows as well, with the "--unidades=bar" spelling of the option.
    const std::string lote = "1,180,-50\n1,300,700\n4,10,0.5\n";
    EXPECT_EQ(Executar(PROGRAMA, {"--csv", "--completo"}, lote, LOCALIDADE_C).saida,
              Executar(PROGRAMA, {"--csv", "--completo", "--unidades=bar"}, lote, LOCALIDADE_C).saida);
}

TEST(Unidades, UsoErradoSai2)
{
    const struct {
        std::vector<std::string> argumentos;
        const char* mensagem;
    } casos[] = {
        {{"--unidades", "psi", "1", "10", "250"},
         "aquatab-cli: Sistema de unidades desconhecido: 'psi' (use bar, si, kpa ou eua)\n"},
        {{"--unidades", "eua", "--pressao-atmosferica", "14.7", "1", "10", "250"},
         "aquatab-cli: a opção --pressao-atmosferica só vale com --manometrica\n"},
        {{"--manometrica", "--pressao-atmosferica", "abc", "1", "10", "250"},
         "aquatab-cli: --pressao-atmosferica espera um número (com ponto decimal), não 'abc'\n"},
        {{"--manometrica", "--pressao-atmosferica", "0", "--csv"},
         "aquatab-cli: a pressão atmosférica deve ser um número positivo\n"},
        {{"tabela", "saturacao", "--unidades", "SI", "--pressoes", "1"},
         "aquatab-cli: Sistema de unidades desconhecido: 'SI' (use bar, si, kpa ou eua)\n"},
        {{"diagrama", "ts", "--unidades", "imperial", "-o", "x.svg"},
         "aquatab-cli: Sistema de unidades desconhecido: 'imperial' (use bar, si, kpa ou eua)\n"},
    };
    // Each bad use must exit with status 2, write nothing to stdout, and begin stderr with its
    // message. Unit names are matched case-sensitively, so "SI" is rejected.
    for (const auto& caso : casos) {
        const Execucao e = Executar(PROGRAMA, caso.argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, 2);
        EXPECT_EQ(e.saida, "");
        EXPECT_TRUE(e.erros.starts_with(caso.mensagem)) << e.erros;
    }
}

#ifdef AQUATAB_DIAGRAMA
// The diagram reads its points in the system and draws its axes in it.
TEST(Unidades, DiagramaNasUnidades)
{
    // The process id goes into the file name, so runs at the same time do not write to the same
    // temporary SVG.
    const std::filesystem::path svg = std::filesystem::temp_directory_path() /
                                      ("aquatab-unidades-" + std::to_string(::getpid()) + ".svg");
    Execucao e = Executar(PROGRAMA,
                          {"diagrama", "ts", "--unidades", "eua", "--ponto", "1,145.0377,482", "-o", svg.string()}, "",
                          LOCALIDADE_C);
    EXPECT_EQ(e.status, 0) << e.erros;
    std::ifstream arquivo(svg);
    const std::string conteudo((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    // The isobars at round pressures of the system, not the bar's converted.
    for (const char* texto : {"Temperatura (°F)", "Entropia (BTU/(lbm °F))", ">0.2 psia<", ">2500 psia<", "2372 °F"})
        EXPECT_NE(conteudo.find(texto), std::string::npos) << texto;
    // The range limit must not appear as an isobar label.
    EXPECT_EQ(conteudo.find("2755.72 psia"), std::string::npos);
    // 0.05 psia lies below the triple point (0.05 bar would not).
    e = Executar(PROGRAMA, {"diagrama", "ph", "--unidades", "eua", "--ponto", "1,0.05,100", "-o", svg.string()}, "",
                 LOCALIDADE_C);
    // A point outside the range gives exit status 1 and is left out of the diagram; it is not a
    // usage error.
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.erros, "aquatab-cli diagrama: ponto 1 (1,0.05,100): Pressão fora da faixa aceita (do ponto triplo a "
                       "2755,72 psia) (deixado de fora)\n");
    // The temporary file is deleted at the end. Only EXPECT checks come before this line, so a
    // failed check still reaches it.
    std::filesystem::remove(svg);
}
#endif

}  // namespace

// Units and a spreadsheet's dialect together: the batch and a table in US
// units with ';' and the decimal comma are, field for field, the same run in
// the default dialect (clean rows: no field needs quotes).
TEST(Unidades, ComDialetoDePlanilha)
{
    // Translates character by character: ',' becomes '.' and ';' becomes ','. For example,
    // "1;14,7;1000" becomes "1,14.7,1000". This holds only while no field contains a ',' or ';' of
    // its own.
    const auto paraPadrao = [](const std::string& texto) {
        std::string saida;
        for (const char c : texto)
            saida += c == ',' ? '.' : c == ';' ? ',' : c;
        return saida;
    };
    const std::string lote = "opcao;pressao_psia;valor\n1;1000;700,5\n2;14,7;1000\n4;100;0,25\n";
    const Execucao planilha = Executar(
        PROGRAMA, {"--csv", "--completo", "--unidades", "eua", "--separador", ";", "--decimal", ","}, lote, LOCALIDADE_C);
    const Execucao padrao = Executar(PROGRAMA, {"--csv", "--completo", "--unidades", "eua"}, paraPadrao(lote), LOCALIDADE_C);
    ASSERT_EQ(planilha.status, 0) << planilha.erros;
    // The output header is expected to contain this sequence, written with the chosen separator.
    EXPECT_NE(planilha.saida.find("pressao_psia;valor;v_ft3lbm;t_F"), std::string::npos) << planilha.saida;
    // Once translated back, the spreadsheet-dialect output must equal the default run's output
    // byte for byte.
    EXPECT_EQ(paraPadrao(planilha.saida), padrao.saida);

    // --csv-local takes the separator and decimal mark from the pt_BR locale. After translation,
    // it is compared with the default table from a C-locale run.
    const Execucao tabela = Executar(PROGRAMA, {"tabela", "saturacao", "--unidades", "si", "--pressoes", "1,10", "--csv-local"},
                                     "", {{"LC_ALL", "pt_BR.UTF-8"}});
    const Execucao tabelaPadrao =
        Executar(PROGRAMA, {"tabela", "saturacao", "--unidades", "si", "--pressoes", "1,10"}, "", LOCALIDADE_C);
    ASSERT_EQ(tabela.status, 0) << tabela.erros;
    EXPECT_EQ(paraPadrao(tabela.saida), tabelaPadrao.saida);
}
