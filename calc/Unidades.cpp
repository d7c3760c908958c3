/*
 * Converts values between the window's units (bar, °C, kJ/kg and the rest) and a chosen system
 * (si, kpa, eua, each with absolute or gauge pressure), and names units, columns and labels in
 * that system. FatorDe gives each quantity a quotient num/den with an offset; ParaJanela applies
 * it to input and DaJanela inverts it for output. Requests typed in the chosen units are converted
 * to the window's before PedidoDeValores builds them, and states, further properties and messages
 * are converted back. Every entry point returns its input untouched when SaoAsDaJanela holds, so
 * bar absolute never goes through a factor.
 */
#include "calc/Unidades.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "calc/ErroUso.h"
#include "platform/Conversoes.h"

namespace {

// ============================================================================
// Factors
// ============================================================================

// International yard and pound agreement (1959): exact by definition.
constexpr long double KG_POR_LBM = 0.45359237L;  // kg/lbm
constexpr long double M_POR_FT = 0.3048L;        // m/ft
constexpr long double M_POR_IN = 0.0254L;        // m/in
// Standard gravity (3rd CGPM, 1901): exact by definition.
constexpr long double G_PADRAO = 9.80665L;  // m/s2
// 1 lbf = 1 lbm x standard gravity = 4.4482216152605 N exactly; 1 psi = 1 lbf/in2.
constexpr long double N_POR_LBF = KG_POR_LBM * G_PADRAO;             // N/lbf
constexpr long double PA_POR_PSI = N_POR_LBF / (M_POR_IN * M_POR_IN);  // Pa/psi, 6894.757293168361...
constexpr long double PA_POR_BAR = 1e5L;                              // Pa/bar
// International Steam Table conference (1956): 1 BTU_IT/lb = 2.326 kJ/kg
// exactly, so 1 BTU_IT = 1055.05585262 J and 1 BTU_IT/(lb F) = 4.1868 kJ/(kg K).
constexpr long double KJKG_POR_BTULBM = 2.326L;     // (kJ/kg)/(BTU/lbm)
constexpr long double KJKGK_POR_BTULBMF = 4.1868L;  // (kJ/(kg K))/(BTU/(lbm F))
constexpr long double J_POR_BTU = KJKG_POR_BTULBM * 1000.0L * KG_POR_LBM;  // J/BTU
constexpr long double S_POR_H = 3600.0L;                                  // s/h
// A kelvin is 9/5 of a degree Fahrenheit; 0 C is 273.15 K and 32 F.
constexpr long double K_POR_F_NUM = 5.0L, K_POR_F_DEN = 9.0L;
constexpr long double ZERO_CELSIUS_K = 273.15L;  // K
constexpr long double ZERO_CELSIUS_F = 32.0L;    // F
constexpr long double PA_POR_MPA = 1e6L;         // Pa/MPa
constexpr long double KPA_POR_BAR = 100.0L;      // kPa/bar
constexpr long double MICRO = 1e6L;              // µPa s per Pa s
constexpr long double MILI = 1e3L;               // mW per W

// Relative: a few roundings of a double (2^-53 each).
constexpr long double ARREDONDAMENTO_DA_PRESSAO = 0x1p-50L;

// A value in the chosen unit into the window's:
// janela = (escolhido - zero) * num / den (+ the atmospheric pressure for a gauge pressure).
// Kept as a quotient so that the exact cases (212 F, 2372 F) stay exact.
struct Fator {
    // janela = (escolhido - zero) * num / den; zero is in the chosen unit. E.g. 212 F: (212 - 32)
    // * 5 / 9 = 100 C exactly, because the division comes last.
    long double num = 1.0L;
    long double den = 1.0L;
    long double zero = 0.0L;
};

// Each case maps one unit of eua to the window's. Compressibility: x per psi is x per 6894.757 Pa,
// so x * 1e6 / PA_POR_PSI per MPa. Conductivity: J_POR_BTU * 1000 mW over 3600 s * 0.3048 m, with
// 9/5 for the degree. Surface tension and dimensionless values keep the default 1/1.
Fator FatorEua(Grandeza g)
{
    // Cubic foot in cubic metres, shared by the volume and density cases.
    const long double ft3 = M_POR_FT * M_POR_FT * M_POR_FT;
    switch (g) {
    case Grandeza::pressao: return {PA_POR_PSI, PA_POR_BAR};
    case Grandeza::temperatura: return {K_POR_F_NUM, K_POR_F_DEN, ZERO_CELSIUS_F};
    case Grandeza::volume: return {ft3, KG_POR_LBM};
    case Grandeza::energia: return {KJKG_POR_BTULBM};
    case Grandeza::entropia: return {KJKGK_POR_BTULBMF};
    case Grandeza::adimensional: return {};
    case Grandeza::velocidade: return {M_POR_FT};
    case Grandeza::densidade: return {KG_POR_LBM, ft3};
    case Grandeza::compressibilidade: return {PA_POR_MPA, PA_POR_PSI};  // 1/psi in 1/MPa
    case Grandeza::expansividade: return {K_POR_F_DEN, K_POR_F_NUM};    // 1/F in 1/K
    case Grandeza::jouleThomson: return {K_POR_F_NUM * PA_POR_MPA, K_POR_F_DEN * PA_POR_PSI};  // F/psi in K/MPa
    case Grandeza::viscosidade: return {KG_POR_LBM * MICRO, M_POR_FT * S_POR_H};  // lbm/(ft h) in µPa s
    case Grandeza::condutividade:  // BTU/(h ft F) in mW/(m K)
        return {J_POR_BTU * MILI * K_POR_F_DEN, S_POR_H * M_POR_FT * K_POR_F_NUM};
    case Grandeza::difusividade: return {M_POR_FT * M_POR_FT};
    case Grandeza::tensaoSuperficial: return {};  // mN/m, which is dyn/cm
    }
    return {};
}

// Any quantity a system does not name keeps the identity factor, so kpa changes only pressure and
// si only pressure and temperature.
Fator FatorDe(Grandeza g, SistemaUnidades sistema)
{
    switch (sistema) {
    case SistemaUnidades::bar: return {};
    case SistemaUnidades::si:
        if (g == Grandeza::pressao)
            return {BAR_POR_MPA};
        if (g == Grandeza::temperatura)
            return {1.0L, 1.0L, ZERO_CELSIUS_K};
        return {};
    case SistemaUnidades::kpa:
        if (g == Grandeza::pressao)
            return {1.0L, KPA_POR_BAR};
        return {};
    case SistemaUnidades::eua: return FatorEua(g);
    }
    return {};
}

// ============================================================================
// Symbols
// ============================================================================

struct Nomes {
    std::string_view simbolo;
    std::string_view sufixo;
};

// Counting this way relies on tensaoSuperficial being the last Grandeza. The symbol tables below
// are indexed by the enum's value.
constexpr std::size_t NUMERO_DE_GRANDEZAS = static_cast<std::size_t>(Grandeza::tensaoSuperficial) + 1;

// The symbols and column suffixes of each quantity, in Grandeza's order: the
// window's units, those of eua; si and kpa differ from bar in p and t only.
constexpr std::array<Nomes, NUMERO_DE_GRANDEZAS> NOMES_JANELA = {{
    {"bar", "bar"},
    {"°C", "C"},
    {"m³/kg", "m3kg"},
    {"kJ/kg", "kJkg"},
    {"kJ/(kg K)", "kJkgK"},
    {"", ""},
    {"m/s", "ms"},
    {"kg/m³", "kgm3"},
    {"1/MPa", "1MPa"},
    {"1/K", "1K"},
    {"K/MPa", "KMPa"},
    {"µPa s", "uPas"},
    {"mW/(m K)", "mWmK"},
    {"m²/s", "m2s"},
    {"mN/m", "mNm"},
}};
constexpr std::array<Nomes, NUMERO_DE_GRANDEZAS> NOMES_EUA = {{
    {"psia", "psia"},
    {"°F", "F"},
    {"ft³/lbm", "ft3lbm"},
    {"BTU/lbm", "BTUlbm"},
    {"BTU/(lbm °F)", "BTUlbmF"},
    {"", ""},
    {"ft/s", "fts"},
    {"lbm/ft³", "lbmft3"},
    {"1/psi", "1psi"},
    {"1/°F", "1F"},
    {"°F/psi", "Fpsi"},
    {"lbm/(ft h)", "lbmfth"},
    {"BTU/(h ft °F)", "BTUhftF"},
    {"ft²/s", "ft2s"},
    {"mN/m", "mNm"},
}};

// The pressure's, absolute and gauge, in the systems' order.
constexpr std::array<Nomes, 4> PRESSAO_ABSOLUTA = {{{"bar", "bar"}, {"MPa", "MPa"}, {"kPa", "kPa"}, {"psia", "psia"}}};
// Indexed by SistemaUnidades' numeric value, so these entries must stay in the enum's order (bar,
// si, kpa, eua). The same holds for NOMES_DOS_SISTEMAS.
constexpr std::array<Nomes, 4> PRESSAO_MANOMETRICA = {
    {{"bar g", "barg"}, {"MPa g", "MPag"}, {"kPa g", "kPag"}, {"psig", "psig"}}};

constexpr Nomes NOMES_TEMPERATURA_K = {"K", "K"};

constexpr std::array<std::string_view, 4> NOMES_DOS_SISTEMAS = {"bar", "si", "kpa", "eua"};

// Pressure always takes its name from the absolute or gauge table, so bar gauge yields "bar g".
// Temperature differs only in si (K). Every other quantity uses the eua names or the window's.
const Nomes& NomesDe(Grandeza g, const Unidades& u)
{
    const auto sistema = static_cast<std::size_t>(u.sistema);
    if (g == Grandeza::pressao)
        return u.manometrica ? PRESSAO_MANOMETRICA[sistema] : PRESSAO_ABSOLUTA[sistema];
    if (g == Grandeza::temperatura && u.sistema == SistemaUnidades::si)
        return NOMES_TEMPERATURA_K;
    const auto i = static_cast<std::size_t>(g);
    return u.sistema == SistemaUnidades::eua ? NOMES_EUA[i] : NOMES_JANELA[i];
}

}  // namespace

// Only bar with absolute pressure is the window's own. Its atmospheric pressure is then never
// used.
bool SaoAsDaJanela(const Unidades& unidades)
{
    return unidades.sistema == SistemaUnidades::bar && !unidades.manometrica;
}

// A linear search comparing each system's name with the text; the match must be exact, with case
// and spaces counting.
SistemaUnidades LerSistemaUnidades(std::string_view nome)
{
    for (const SistemaUnidades sistema : TODOS_OS_SISTEMAS)
        if (NomeDoSistema(sistema) == nome)
            return sistema;
    throw ErroUso("Sistema de unidades desconhecido: '" + std::string(nome) + "' (use bar, si, kpa ou eua)");
}

std::string_view NomeDoSistema(SistemaUnidades sistema)
{
    return NOMES_DOS_SISTEMAS[static_cast<std::size_t>(sistema)];
}

// NaN means no atmospheric pressure was given, so the default of Unidades stays. A given value is
// read in the system's units as an absolute pressure, so no gauge offset is added, and it is
// stored in bar. E.g. eua with 14.696 gives 14.696 * PA_POR_PSI / 1e5 ≈ 1.01325 bar.
Unidades FazerUnidades(SistemaUnidades sistema, bool manometrica, long double pressaoAtmosferica)
{
    Unidades unidades;
    unidades.sistema = sistema;
    unidades.manometrica = manometrica;
    if (!std::isnan(pressaoAtmosferica)) {
        if (!(std::isfinite(pressaoAtmosferica) && pressaoAtmosferica > 0.0L))
            throw ErroUso("a pressão atmosférica deve ser um número positivo");
        const Unidades absolutas{sistema, false, 0.0};
        unidades.pressaoAtmosfericaBar = ArmazenarDouble(ParaJanela(Grandeza::pressao, pressaoAtmosferica, absolutas));
    }
    return unidades;
}

long double ParaJanela(Grandeza grandeza, long double valor, const Unidades& unidades)
{
    if (SaoAsDaJanela(unidades))
        return valor;  // as it is, a -0 too
    const Fator f = FatorDe(grandeza, unidades.sistema);
    // E.g. 30 psig with 1.01325 bar of atmosphere: 30 * 6894.757 / 1e5 = 2.06843 bar, plus
    // 1.01325, gives 3.08168 bar absolute.
    long double janela = (valor - f.zero) * f.num / f.den;
    if (grandeza == Grandeza::pressao && unidades.manometrica)
        janela += unidades.pressaoAtmosfericaBar;
    return janela;
}

long double DaJanela(Grandeza grandeza, long double valor, const Unidades& unidades)
{
    if (SaoAsDaJanela(unidades))
        return valor;
    if (grandeza == Grandeza::pressao && unidades.manometrica) {
        // An absolute pressure is known to the rounding of its double: a
        // difference from the atmosphere below that is rounding, not pressure.
        const long double manometrica = valor - unidades.pressaoAtmosfericaBar;
        // E.g. an absolute pressure read back as 1.01325 bar plus a few ulps becomes exactly 0
        // gauge instead of a tiny residue.
        valor = std::fabs(manometrica) <= ARREDONDAMENTO_DA_PRESSAO * std::fabs(valor) ? 0.0L : manometrica;
    }
    const Fator f = FatorDe(grandeza, unidades.sistema);
    const long double escolhido = valor * f.den / f.num;
    // The inverse: 100 C in eua gives 100 * 9 / 5 + 32 = 212 F. Adding a zero offset is skipped so
    // that -0 keeps its sign (-0 + 0 would be +0).
    return f.zero != 0.0L ? escolhido + f.zero : escolhido;
}

std::string_view SimboloDaUnidade(Grandeza grandeza, const Unidades& unidades)
{
    return NomesDe(grandeza, unidades).simbolo;
}

std::string_view SufixoDaColuna(Grandeza grandeza, const Unidades& unidades)
{
    return NomesDe(grandeza, unidades).sufixo;
}

// Replaces the default Unidades' suffix only when it ends the name after an underscore. E.g.
// volume "v_l_m3kg": the suffix "m3kg" follows '_', so eua gives "v_l_ft3lbm". A dimensionless
// quantity has an empty suffix and keeps its name, and so does a name that is only "_" plus the
// suffix.
std::string NomeDaColuna(std::string_view nomeNaJanela, Grandeza grandeza, const Unidades& unidades)
{
    const std::string_view sufixo = SufixoDaColuna(grandeza, Unidades{});
    if (sufixo.empty() || nomeNaJanela.size() <= sufixo.size() + 1 || !nomeNaJanela.ends_with(sufixo) ||
        nomeNaJanela[nomeNaJanela.size() - sufixo.size() - 1] != '_')
        return std::string(nomeNaJanela);
    std::string nome(nomeNaJanela.substr(0, nomeNaJanela.size() - sufixo.size()));
    return nome.append(SufixoDaColuna(grandeza, unidades));
}

// Swaps the text after the last " (" for the unit's symbol. E.g. "Volume (m³/kg)" becomes "Volume
// (ft³/lbm)" in eua. A label without " (", or a dimensionless quantity, is returned unchanged.
std::string RotuloNasUnidades(std::string_view rotulo, Grandeza grandeza, const Unidades& unidades)
{
    const std::string_view simbolo = SimboloDaUnidade(grandeza, unidades);
    const std::size_t parentese = rotulo.rfind(" (");
    if (SaoAsDaJanela(unidades) || simbolo.empty() || parentese == std::string_view::npos)
        return std::string(rotulo);
    return std::string(rotulo.substr(0, parentese)) + " (" + std::string(simbolo) + ")";
}

// ============================================================================
// Messages
// ============================================================================

namespace {

// A number of a message: where it lies, its decimal separator and significant digits.
struct NumeroNaMensagem {
    std::size_t inicio = 0;
    std::size_t fim = 0;
    long double valor = 0.0L;
    char separador = ',';
    bool temSeparador = false;
    // Significant digits counted from the first nonzero digit: "0,01" has 1 and "220,50" has 5, so
    // the trailing zero counts.
    int algarismos = 0;
    std::optional<Grandeza> grandeza;  // pressao (bar), temperatura (C); diferenca: a difference in K
    bool diferenca = false;
};

bool Digito(char c)
{
    return c >= '0' && c <= '9';
}

// Any byte from 0x80 counts as a letter, so a number touching a non-ASCII character (such as the
// bytes of °) is taken as part of a word.
bool Letra(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// The numbers written with digits and at most one decimal separator followed
// by a digit, standing apart from letters and other numbers.
std::vector<NumeroNaMensagem> NumerosDa(std::string_view m)
{
    std::vector<NumeroNaMensagem> numeros;
    std::size_t i = 0;
    while (i < m.size()) {
        // A digit starts a number only after something other than a letter, digit, '.', ',' or
        // '_'. This keeps "H2O" and the tail of "1.2.3" from being read as numbers. A minus sign
        // is left in the text and is not part of the value.
        const bool comeca = Digito(m[i]) && (i == 0 || !(Letra(m[i - 1]) || Digito(m[i - 1]) || m[i - 1] == '.' ||
                                                         m[i - 1] == ',' || m[i - 1] == '_'));
        if (!comeca) {
            ++i;
            continue;
        }
        NumeroNaMensagem n;
        n.inicio = i;
        while (i < m.size() && Digito(m[i]))
            ++i;
        // One separator is taken only when a digit follows it, so the full stop ending "a 190."
        // stays text.
        if (i + 1 < m.size() && (m[i] == ',' || m[i] == '.') && Digito(m[i + 1])) {
            n.separador = m[i];
            n.temSeparador = true;
            ++i;
            while (i < m.size() && Digito(m[i]))
                ++i;
        }
        n.fim = i;
        if (i < m.size() && (Letra(m[i]) || m[i] == '_'))
            continue;  // part of a word
        std::string texto(m.substr(n.inicio, n.fim - n.inicio));
        for (char& c : texto)
            if (c == ',')
                c = '.';
        // Commas are changed to '.' first so that strtold reads "361,54" as 361.54.
        n.valor = std::strtold(texto.c_str(), nullptr);
        for (const char c : texto)
            if (Digito(c) && (n.algarismos > 0 || c != '0'))
                ++n.algarismos;
        numeros.push_back(n);
    }
    return numeros;
}

// Whether `m` holds `unidade` at `pos`, not followed by a letter.
bool UnidadeEm(std::string_view m, std::size_t pos, std::string_view unidade)
{
    if (m.substr(pos, unidade.size()) != unidade)
        return false;
    const std::size_t depois = pos + unidade.size();
    // Requiring a non-letter after the unit keeps " K" from matching the start of a word such as "
    // Kg".
    return depois == m.size() || !Letra(m[depois]);
}

constexpr std::string_view EM_BAR = " bar";
constexpr std::string_view EM_CELSIUS = " °C";
constexpr std::string_view EM_KELVIN = " K";

// The number as written in the message's style: `algarismos` significant
// digits (at least 6), no trailing zeros, the message's separator.
std::string EscreverNumero(long double valor, int algarismos, char separador)
{
    char texto[64];
    // "%Lg" drops trailing zeros and may switch to exponent form for very large or small values.
    // At least 6 digits are kept, so a converted value gains precision over a short original.
    std::snprintf(texto, sizeof texto, "%.*Lg", std::max(algarismos, 6), valor);
    std::string s(texto);
    for (char& c : s)
        if (c == '.')
            c = separador;
    // A converted zero can come out negative; it is written as "0".
    if (s == "-0")
        s = "0";
    return s;
}

}  // namespace

std::string MensagemNasUnidades(std::string_view m, const Unidades& unidades)
{
    if (SaoAsDaJanela(unidades))
        return std::string(m);
    std::vector<NumeroNaMensagem> numeros = NumerosDa(m);
    // A whole number is written with the separator of the message's other numbers.
    char separador = ',';
    for (const NumeroNaMensagem& n : numeros)
        if (n.temSeparador) {
            separador = n.separador;
            break;
        }
    for (NumeroNaMensagem& n : numeros)
        if (!n.temSeparador)
            n.separador = separador;
    // From the last to the first, so that in "de 0,01 a 361,54 °C" and
    // "entre 220,50 e 220,88 bar" the first number takes the unit of the second.
    for (std::size_t k = numeros.size(); k-- > 0;) {
        NumeroNaMensagem& n = numeros[k];
        if (UnidadeEm(m, n.fim, EM_BAR))
            n.grandeza = Grandeza::pressao;
        else if (UnidadeEm(m, n.fim, EM_CELSIUS))
            n.grandeza = Grandeza::temperatura;
        else if (UnidadeEm(m, n.fim, EM_KELVIN)) {
            n.grandeza = Grandeza::temperatura;
            n.diferenca = true;
        } else if (k + 1 < numeros.size() && numeros[k + 1].grandeza && !numeros[k + 1].diferenca) {
            const std::string_view entre = m.substr(n.fim, numeros[k + 1].inicio - n.fim);
            if (entre == " a " || entre == " e ")
                n.grandeza = numeros[k + 1].grandeza;
        }
    }
    std::string saida;
    std::size_t copiado = 0;
    for (std::size_t k = 0; k < numeros.size(); ++k) {
        const NumeroNaMensagem& n = numeros[k];
        if (!n.grandeza)
            continue;
        // A difference of temperature changes in F only; an absolute one is converted.
        if (n.diferenca && unidades.sistema != SistemaUnidades::eua)
            continue;
        const long double valor =
            n.diferenca ? n.valor * K_POR_F_DEN / K_POR_F_NUM : DaJanela(*n.grandeza, n.valor, unidades);
        saida.append(m.substr(copiado, n.inicio - copiado));
        saida += EscreverNumero(valor, n.algarismos, n.separador);
        copiado = n.fim;
        // Its unit, unless it is the first of a range that names the unit once.
        for (const std::string_view unidade : {EM_BAR, EM_CELSIUS, EM_KELVIN}) {
            if (UnidadeEm(m, n.fim, unidade)) {
                saida += ' ';
                saida += n.diferenca ? SimboloDaUnidade(Grandeza::temperatura, Unidades{SistemaUnidades::eua})
                                     : SimboloDaUnidade(*n.grandeza, unidades);
                // The old unit is skipped over along with the number, so only the new symbol stays
                // in the output.
                copiado = n.fim + unidade.size();
                break;
            }
        }
    }
    saida.append(m.substr(copiado));
    return saida;
}

// ============================================================================
// Requests and answers
// ============================================================================

std::array<Grandeza, 2> GrandezasDoPar(Par par)
{
    // The quantities of a pair's two inputs, in the order they are typed. Any other pair falls
    // back to dimensionless, which no system converts.
    switch (par) {
    case Par::pt: return {Grandeza::pressao, Grandeza::temperatura};
    case Par::ph: return {Grandeza::pressao, Grandeza::energia};
    case Par::ps: return {Grandeza::pressao, Grandeza::entropia};
    case Par::px: return {Grandeza::pressao, Grandeza::adimensional};
    case Par::tx: return {Grandeza::temperatura, Grandeza::adimensional};
    case Par::hs: return {Grandeza::energia, Grandeza::entropia};
    case Par::tv: return {Grandeza::temperatura, Grandeza::volume};
    }
    return {Grandeza::adimensional, Grandeza::adimensional};
}

// The quantity of the value typed with a numbered option: the second input of the pair that has
// that option. Pairs with option 0 are skipped. An unknown option gives dimensionless, so its
// value passes through unconverted.
Grandeza GrandezaDaOpcao(int32_t opcao)
{
    for (const Par par : TODOS_OS_PARES)
        if (OpcaoDoPar(par) != 0 && OpcaoDoPar(par) == opcao)
            return GrandezasDoPar(par)[1];
    return Grandeza::adimensional;
}

std::array<std::string, 2> ColunasDoPar(Par par, const Unidades& unidades)
{
    const auto colunas = ColunasDoPar(par);
    const auto grandezas = GrandezasDoPar(par);
    return {NomeDaColuna(colunas[0], grandezas[0], unidades), NomeDaColuna(colunas[1], grandezas[1], unidades)};
}

// Rejects infinities and NaN, then writes the shortest text that reads back to the double and
// reads it as long double. A number given as 0.1 is thus converted as the decimal 0.1, as if
// typed, not as the double's binary value. The buffer's last byte stays zero as the terminator.
long double ComoDigitado(double valor)
{
    RecusarNaoFinito(valor);
    char texto[32] = {};
    std::to_chars(texto, texto + sizeof texto - 1, valor);
    return TextoParaReal(texto, '.');
}

Pedido LerPedidoNasUnidades(Par par, std::string_view a, std::string_view b, char separador,
                            const Unidades& unidades, ModoCalculo modo, bool completo)
{
    if (SaoAsDaJanela(unidades))
        return LerPedido(par, a, b, separador, modo, completo);
    const auto g = GrandezasDoPar(par);
    // Each box read and converted before the next, in the window's order.
    const long double x = ParaJanela(g[0], TextoParaReal(a, separador), unidades);
    const long double y = ParaJanela(g[1], TextoParaReal(b, separador), unidades);
    return PedidoDeValores(par, x, y, modo, completo);
}

Pedido LerPedidoOpcaoNasUnidades(std::string_view opcaoTexto, std::string_view pressao, std::string_view valor,
                                 char separador, const Unidades& unidades, ModoCalculo modo, bool completo)
{
    if (SaoAsDaJanela(unidades))
        return LerPedidoOpcao(opcaoTexto, pressao, valor, separador, modo, completo);
    // The option is read first because it decides which quantity the value is in.
    const int32_t opcao = TextoParaInteiro(opcaoTexto);
    const long double p = ParaJanela(Grandeza::pressao, TextoParaReal(pressao, separador), unidades);
    const long double v = ParaJanela(GrandezaDaOpcao(opcao), TextoParaReal(valor, separador), unidades);
    return PedidoDeValoresDaOpcao(opcao, p, v, modo, completo);
}

Pedido PedidoDeNumerosNasUnidades(Par par, double a, double b, const Unidades& unidades, ModoCalculo modo,
                                  bool completo)
{
    if (SaoAsDaJanela(unidades))
        return PedidoDeNumeros(par, a, b, modo, completo);
    const auto g = GrandezasDoPar(par);
    const long double x = ParaJanela(g[0], ComoDigitado(a), unidades);
    const long double y = ParaJanela(g[1], ComoDigitado(b), unidades);
    return PedidoDeValores(par, x, y, modo, completo);
}

Pedido PedidoDeOpcaoNasUnidades(int32_t opcao, double pressao, double valor, const Unidades& unidades,
                                ModoCalculo modo, bool completo)
{
    if (SaoAsDaJanela(unidades))
        return PedidoDeOpcao(opcao, pressao, valor, modo, completo);
    const long double p = ParaJanela(Grandeza::pressao, ComoDigitado(pressao), unidades);
    const long double v = ParaJanela(GrandezaDaOpcao(opcao), ComoDigitado(valor), unidades);
    return PedidoDeValoresDaOpcao(opcao, p, v, modo, completo);
}

EstadoJanela EstadoNasUnidades(const EstadoJanela& estado, const Unidades& unidades)
{
    // Only the seven fields below are converted; every other field of the state keeps the window's
    // value.
    EstadoJanela saida = estado;
    if (SaoAsDaJanela(unidades))
        return saida;
    saida.pressao = DaJanela(Grandeza::pressao, estado.pressao, unidades);
    saida.temperatura = DaJanela(Grandeza::temperatura, estado.temperatura, unidades);
    saida.entalpia = DaJanela(Grandeza::energia, estado.entalpia, unidades);
    saida.entropia = DaJanela(Grandeza::entropia, estado.entropia, unidades);
    saida.volume = DaJanela(Grandeza::volume, estado.volume, unidades);
    saida.energia = DaJanela(Grandeza::energia, estado.energia, unidades);
    saida.exergia = DaJanela(Grandeza::energia, estado.exergia, unidades);
    return saida;
}

// One quantity per further property, in the order of COLUNAS_COMPLETAS and ROTULOS_COMPLETOS,
// which index this same array; the three orders must change together.
const std::array<Grandeza, NUMERO_DE_COMPLETAS> GRANDEZAS_COMPLETAS = {
    Grandeza::entropia,          Grandeza::entropia,      Grandeza::velocidade,   Grandeza::compressibilidade,
    Grandeza::expansividade,     Grandeza::jouleThomson,  Grandeza::viscosidade,  Grandeza::condutividade,
    Grandeza::adimensional,      Grandeza::energia,       Grandeza::energia,      Grandeza::densidade,
    Grandeza::energia,           Grandeza::energia,       Grandeza::adimensional, Grandeza::difusividade,
    Grandeza::difusividade,      Grandeza::adimensional,  Grandeza::tensaoSuperficial};

PropriedadesCompletas CompletasNasUnidades(const PropriedadesCompletas& c, const Unidades& unidades)
{
    PropriedadesCompletas s = c;
    if (SaoAsDaJanela(unidades))
        return s;
    // The value goes through long double and is narrowed back to double.
    const auto converter = [&](double& valor, Grandeza g) {
        valor = static_cast<double>(DaJanela(g, valor, unidades));
    };
    converter(s.exergiaFluxo, Grandeza::energia);
    converter(s.exergiaSistema, Grandeza::energia);
    converter(s.rho, Grandeza::densidade);
    converter(s.f, Grandeza::energia);
    converter(s.g, Grandeza::energia);
    // cp and cv share the units of entropy, kJ/(kg K) or BTU/(lbm °F).
    converter(s.cp, Grandeza::entropia);
    converter(s.cv, Grandeza::entropia);
    converter(s.w, Grandeza::velocidade);
    converter(s.kappa, Grandeza::compressibilidade);
    converter(s.alfa, Grandeza::expansividade);
    converter(s.mujt, Grandeza::jouleThomson);
    converter(s.mu, Grandeza::viscosidade);
    converter(s.lambda, Grandeza::condutividade);
    converter(s.nu, Grandeza::difusividade);
    converter(s.a, Grandeza::difusividade);
    converter(s.sigma, Grandeza::tensaoSuperficial);
    return s;
}

std::array<std::string, COLUNAS_ENTRADA.size()> ColunasEntrada(const Unidades& unidades)
{
    // opcao, pressao_bar, valor: the value's unit is the option's, row by row.
    return {std::string(COLUNAS_ENTRADA[0]), NomeDaColuna(COLUNAS_ENTRADA[1], Grandeza::pressao, unidades),
            std::string(COLUNAS_ENTRADA[2])};
}

std::array<std::string, COLUNAS_ESTADO.size()> ColunasEstado(const Unidades& unidades)
{
    // In the order of COLUNAS_ESTADO. The two dimensionless columns keep their names in every
    // system.
    constexpr std::array<Grandeza, COLUNAS_ESTADO.size()> grandezas = {
        Grandeza::volume,  Grandeza::temperatura, Grandeza::pressao,      Grandeza::energia,     Grandeza::energia,
        Grandeza::entropia, Grandeza::energia,    Grandeza::adimensional, Grandeza::adimensional};
    std::array<std::string, COLUNAS_ESTADO.size()> colunas;
    for (std::size_t i = 0; i < colunas.size(); ++i)
        colunas[i] = NomeDaColuna(COLUNAS_ESTADO[i], grandezas[i], unidades);
    return colunas;
}

std::array<std::string, NUMERO_DE_COMPLETAS> ColunasCompletas(const Unidades& unidades)
{
    std::array<std::string, NUMERO_DE_COMPLETAS> colunas;
    for (std::size_t i = 0; i < colunas.size(); ++i)
        colunas[i] = NomeDaColuna(COLUNAS_COMPLETAS[i], GRANDEZAS_COMPLETAS[i], unidades);
    return colunas;
}

std::array<std::string, NUMERO_DE_COMPLETAS> RotulosCompletos(const Unidades& unidades)
{
    std::array<std::string, NUMERO_DE_COMPLETAS> rotulos;
    for (std::size_t i = 0; i < rotulos.size(); ++i)
        rotulos[i] = RotuloNasUnidades(ROTULOS_COMPLETOS[i], GRANDEZAS_COMPLETAS[i], unidades);
    return rotulos;
}
