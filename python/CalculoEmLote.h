#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "calc/Calculo.h"
#include "calc/Unidades.h"
#include "platform/Diagnostico.h"
#include "platform/PontoFlutuante.h"

// The states of the Python module, computed without the interpreter: one
// element on the calling thread, or many on all cores. Nothing here touches a
// Python object, so it all runs with the interpreter's lock released.

// A property of a state as the module names it, with its quantity: the
// values are shown in the units of the call.
struct CampoEstado {
    const char* nome;
    const char* descricao;
    long double EstadoJanela::*membro;
    Grandeza grandeza;
};

// The eight output boxes of the window, in the order of the batch columns.
inline constexpr CampoEstado CAMPOS_ESTADO[] = {
    {"volume", "volume específico, m³/kg (ft³/lbm em eua)", &EstadoJanela::volume, Grandeza::volume},
    {"temperatura", "temperatura, °C (K em si, °F em eua)", &EstadoJanela::temperatura, Grandeza::temperatura},
    {"pressao", "pressão, bar (MPa em si, kPa em kpa, psia em eua; manométrica com manometrica=True)",
     &EstadoJanela::pressao, Grandeza::pressao},
    {"energia", "energia interna específica, kJ/kg (BTU/lbm em eua)", &EstadoJanela::energia, Grandeza::energia},
    {"entalpia", "entalpia específica, kJ/kg (BTU/lbm em eua)", &EstadoJanela::entalpia, Grandeza::energia},
    {"entropia", "entropia específica, kJ/(kg K) (BTU/(lbm °F) em eua)", &EstadoJanela::entropia,
     Grandeza::entropia},
    {"exergia", "exergia física (módulo; estado morto 1,01325 bar e 298,15 K), kJ/kg (BTU/lbm em eua)",
     &EstadoJanela::exergia, Grandeza::energia},
    {"metatitulo", "(meta)título: < 0 líquido comprimido, 0 a 1 mistura, > 1 vapor", &EstadoJanela::metatitulo,
     Grandeza::adimensional},
};
inline constexpr std::size_t NUMERO_DE_CAMPOS = std::size(CAMPOS_ESTADO);

// The further properties, in the order of ValoresCompletos (calc/Propriedades.h):
// their names in the module, with units in words (those of bar, si and kpa; eua's after).
struct CampoCompleto {
    const char* nome;
    const char* descricao;
};
inline constexpr CampoCompleto CAMPOS_COMPLETOS[] = {
    {"cp", "calor específico a pressão constante, kJ/(kg K) (BTU/(lbm °F) em eua)"},
    {"cv", "calor específico a volume constante, kJ/(kg K) (BTU/(lbm °F) em eua)"},
    {"velocidade_som", "velocidade do som, m/s (ft/s em eua)"},
    {"compressibilidade", "compressibilidade isotérmica, 1/MPa (1/psi em eua)"},
    {"expansividade", "expansividade isobárica, 1/K (1/°F em eua)"},
    {"joule_thomson", "coeficiente de Joule-Thomson, K/MPa (°F/psi em eua)"},
    {"viscosidade", "viscosidade dinâmica, µPa s (lbm/(ft h) em eua)"},
    {"condutividade", "condutividade térmica, mW/(m K) (BTU/(h ft °F) em eua)"},
    {"prandtl", "número de Prandtl"},
    {"exergia_fluxo", "exergia de fluxo com sinal, (h - h0) - T0 (s - s0), kJ/kg (BTU/lbm em eua)"},
    {"exergia_sistema",
     "exergia de sistema fechado com sinal, (u - u0) + p0 (v - v0) - T0 (s - s0), kJ/kg (BTU/lbm em eua)"},
    {"massa_especifica", "massa específica, kg/m³ (lbm/ft³ em eua)"},
    {"helmholtz", "energia de Helmholtz u - T s, kJ/kg (BTU/lbm em eua)"},
    {"gibbs", "energia de Gibbs h - T s, kJ/kg (BTU/lbm em eua)"},
    {"expoente_isentropico", "expoente isentrópico -(v/p) (dp/dv)_s"},
    {"viscosidade_cinematica", "viscosidade cinemática, m²/s (ft²/s em eua)"},
    {"difusividade_termica", "difusividade térmica, m²/s (ft²/s em eua)"},
    {"constante_dieletrica", "constante dielétrica estática (IAPWS 1997)"},
    {"tensao_superficial", "tensão superficial (IAPWS 2014), mN/m; só no estado saturado"},
};
inline constexpr std::size_t NUMERO_DE_COMPLETOS = std::size(CAMPOS_COMPLETOS);
static_assert(NUMERO_DE_COMPLETOS == COLUNAS_COMPLETAS.size());

// What a call computes for each element: a state of the window's options
// (the option given per element) or of one pair, in a mode, with or without
// the further properties, its values given and shown in a system of units.
struct Chamada {
    bool porOpcao = true;  // estado(opcao, p, valor); otherwise estado_par(par, a, b)
    Par par = Par::pt;
    ModoCalculo modo = ModoCalculo::padrao;
    bool completo = false;
    Unidades unidades{};
};

// The option of an element as the caller gave it: an integer, or a real that
// has to be one.
struct OpcaoDada {
    enum class Tipo : uint8_t { inteira, natural, real };
    Tipo tipo = Tipo::inteira;
    int64_t inteiro = 0;
    uint64_t natural = 0;  // an unsigned integer beyond int64
    double real = 0.0;
};

// What one element gives: a state, or the error box text of its failure.
// The answer stays in the window's units; the values and texts are in the
// call's units.
struct ResultadoElemento {
    enum class Falha : uint8_t { nenhuma, calculo, pontoFlutuante, conversao, es, outra };

    Falha falha = Falha::nenhuma;
    std::string mensagem;
    Resposta resposta;
    std::array<double, NUMERO_DE_CAMPOS> valores{};     // in the order of CAMPOS_ESTADO
    std::array<double, NUMERO_DE_COMPLETOS> completos{};  // NaN where not defined or not asked for
    std::string avisos;       // the warnings of the state, joined by "; "
    std::string diagnostico;  // its diagnostic lines, joined by "; "
};

// The modes of a thread that computes inside a host process: the fault flags
// are checked instead of trapped (the host keeps its own SIGFPE handler), and
// diagnostic lines are held for the result instead of written out.
struct ModosDoHospedeiro {
    ModoSemArmadilhas semArmadilhas;
    RetencaoDiagnostico retencao{RetencaoDiagnostico::Canal::ignorado};  // the lines stay with the state
};

// Computes one element on the calling thread, which holds ModosDoHospedeiro:
// a and b in the call's units, converted on the way in; the values, the
// warnings and the message of a refusal in them on the way out. A NaN, an
// infinity or an option that is not a 32-bit integer is refused with the
// message the window's conversions give its text.
void CalcularElemento(const Chamada& chamada, const OpcaoDada& opcao, double a, double b,
                      ResultadoElemento& resultado);

// The eight values of a state (window's units) in the chosen units, in the order of CAMPOS_ESTADO.
std::array<double, NUMERO_DE_CAMPOS> ValoresNasUnidades(const EstadoJanela& estado, const Unidades& unidades);

// The further properties of an answer in the chosen units, in the order of
// CAMPOS_COMPLETOS: NaN where they are not defined (a saturated mixture), as
// the batch leaves them empty.
std::array<double, NUMERO_DE_COMPLETOS> ValoresCompletosOuNaN(const Resposta& resposta,
                                                             const Unidades& unidades = {});

// The inputs of an array call, already broadcast to n elements, contiguous.
struct EntradasLote {
    std::size_t n = 0;
    const int64_t* opcoesInteiras = nullptr;  // one of the three
    const uint64_t* opcoesNaturais = nullptr;
    const double* opcoesReais = nullptr;
    const double* a = nullptr;
    const double* b = nullptr;
};

// The outputs of an array call, n elements each; a failed element has NaN
// values, region 0 and false flags.
struct SaidasLote {
    std::array<double*, NUMERO_DE_CAMPOS> valores{};
    std::array<double*, NUMERO_DE_COMPLETOS> completos{};  // only with Chamada::completo
    int32_t* regiao = nullptr;
    bool* falhou = nullptr;
    bool* naoConvergiu = nullptr;
    bool* foraDaFaixa = nullptr;
    bool* pressaoLimitada = nullptr;
    bool* temperaturaLimitada = nullptr;
    // The texts of the elements that have one, by index, in no order.
    std::vector<std::pair<std::size_t, std::string>> erros;
    std::vector<std::pair<std::size_t, std::string>> avisos;
    std::vector<std::pair<std::size_t, std::string>> diagnosticos;
};

// Processors this process may run on.
unsigned NucleosDisponiveis();

// Computes every element, on up to `threads` threads (the calling one among
// them), each taking blocks of consecutive elements; the results do not
// depend on the number of threads. `interromper`, when given, is called by
// the calling thread between its blocks about every 20 ms; once it returns
// true no thread takes another block, and CalcularLote returns false when
// every thread has stopped (true: every element computed).
bool CalcularLote(const Chamada& chamada, const EntradasLote& entradas, SaidasLote& saidas, unsigned threads,
                  const std::function<bool()>& interromper = {});

// Seconds one state takes on this thread, the mean of `repeticoes`
// computations (the module's own cost, without the interpreter).
double SegundosPorEstado(const Chamada& chamada, int32_t opcao, double a, double b, int repeticoes);
