#include "calc/Pares.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/Pares.h"
#include "platform/Conversoes.h"
#include "platform/Diagnostico.h"
#include "platform/PontoFlutuante.h"

namespace {

// C: a temperature found by a solve (hs) is known to about its tolerance, so
// a state given at an end of the range may be found a hair beyond it.
constexpr double MARGEM_TEMPERATURA_ACHADA = 1e-4;

struct DescricaoPar {
    Par par;
    std::string_view nome;
    std::array<std::string_view, 2> colunas;
    int32_t opcao;
    const char* textoOpcao;
};

constexpr std::array<DescricaoPar, TODOS_OS_PARES.size()> PARES = {{
    {Par::pt, "pt", {"p_bar", "t_C"}, 1, "1"},
    {Par::ph, "ph", {"p_bar", "h_kJkg"}, 2, "2"},
    {Par::ps, "ps", {"p_bar", "s_kJkgK"}, 3, "3"},
    {Par::px, "px", {"p_bar", "x"}, 4, "4"},
    {Par::tx, "tx", {"t_C", "x"}, 0, nullptr},
    {Par::hs, "hs", {"h_kJkg", "s_kJkgK"}, 0, nullptr},
    {Par::tv, "tv", {"t_C", "v_m3kg"}, 0, nullptr},
}};
static_assert([] {
    for (std::size_t i = 0; i < PARES.size(); ++i)
        if (PARES[i].par != TODOS_OS_PARES[i] || static_cast<std::size_t>(PARES[i].par) != i)
            return false;
    return true;
}());

const DescricaoPar& Descricao(Par par)
{
    return PARES[static_cast<std::size_t>(par)];
}

// As text, an infinity or a NaN is refused the way a box refuses it.
void RecusarNaoFinito(double valor)
{
    if (std::isfinite(valor))
        return;
    char texto[32] = {};
    std::to_chars(texto, texto + sizeof texto - 1, valor);
    TextoParaReal(texto, '.');
    throw ErroConversao(std::string("'") + texto + "' is not a valid floating point value");
}

bool Perto(double achado, double dado, double tolerancia)
{
    return std::fabs(achado - dado) <= tolerancia;
}

// Whether the state found meets the values it was given (core units).
bool SatisfazOsDados(Par par, double a, double b, const TEstado& r)
{
    switch (par) {
    case Par::tx: return Perto(r[slot::t], a, TOLERANCIA_TEMPERATURA) && Perto(r[slot::x], b, TOLERANCIA_TITULO);
    case Par::tv:
        return Perto(r[slot::t], a, TOLERANCIA_TEMPERATURA) && Perto(r[slot::v], b, TOLERANCIA_VOLUME * b);
    case Par::hs: return Perto(r[slot::h], a, TOLERANCIA_ENTALPIA) && Perto(r[slot::s], b, TOLERANCIA_ENTROPIA);
    default: return true;
    }
}

// tx, hs and tv from numbers in the window's units.
EstadoJanela CalcularParNovo(Par par, double a, double b)
{
    RecusarNaoFinito(a);
    RecusarNaoFinito(b);
    if (par == Par::tv)
        b = ArmazenarDouble(b * CM3G_POR_M3KG);
    TContextoEstado contexto;
    TEstado registro;
    int32_t regiao = 0;
    const uint64_t linhas = LinhasDiagnosticoDaThread();
    CalculoProtegido([&] {
        switch (par) {
        case Par::tx: ESTADOTX(contexto, a, b, regiao, registro); break;
        case Par::hs: ESTADOHS(contexto, a, b, regiao, registro); break;
        case Par::tv: ESTADOTV(contexto, a, b, regiao, registro); break;
        default: break;
        }
    });
    EstadoJanela estado = EstadoNaJanela(registro, regiao);
    estado.naoConvergiu = LinhasDiagnosticoDaThread() != linhas || !SatisfazOsDados(par, a, b, registro);
    const double t = registro[slot::t];
    const double margem = par == Par::hs ? MARGEM_TEMPERATURA_ACHADA : 0.0;
    estado.foraDaFaixa =
        !(t >= TEMPERATURA_MINIMA_PARES - margem && t <= TEMPERATURA_MAXIMA_PARES + margem);
    return estado;
}

}  // namespace

Par LerPar(std::string_view nome)
{
    for (const DescricaoPar& d : PARES)
        if (d.nome == nome)
            return d.par;
    throw ErroUso("Par desconhecido: '" + std::string(nome) + "' (use pt, ph, ps, px, tx, hs ou tv)");
}

std::string_view NomeDoPar(Par par)
{
    return Descricao(par).nome;
}

std::array<std::string_view, 2> ColunasDoPar(Par par)
{
    return Descricao(par).colunas;
}

int32_t OpcaoDoPar(Par par)
{
    return Descricao(par).opcao;
}

EstadoJanela CalcularPar(Par par, double a, double b)
{
    if (const int32_t opcao = OpcaoDoPar(par); opcao != 0)
        return CalcularEstadoJanelaReentrante(PedidoDeNumeros(opcao, a, b));
    return CalcularParNovo(par, a, b);
}

EstadoJanela CalcularPar(Par par, std::string_view a, std::string_view b, char separador)
{
    if (const char* opcao = Descricao(par).textoOpcao; opcao != nullptr)
        return CalcularEstadoJanelaReentrante(LerTextosOpcao(opcao, a, b, separador));
    const double x = ArmazenarDouble(TextoParaReal(a, separador));
    const double y = ArmazenarDouble(TextoParaReal(b, separador));
    return CalcularParNovo(par, x, y);
}
