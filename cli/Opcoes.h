#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/ErroUso.h"
#include "calc/Calculo.h"
#include "calc/Unidades.h"

// What the command line asked for: the options met, in any order, and the
// other arguments in their order.
struct Argumentos {
    bool ajuda = false;
    bool versao = false;
    bool csv = false;
    bool estrito = false;
    bool completo = false;
    bool exato = false;
    std::optional<Par> par;
    SistemaUnidades sistema = SistemaUnidades::bar;  // of every value read and shown
    bool manometrica = false;                        // gauge pressures
    std::optional<std::string_view> pressaoAtmosferica;  // as given, in the system's pressure unit
    std::optional<unsigned> tarefas;
    std::optional<std::string_view> pressoes;      // the table's lists and format, as given
    std::optional<std::string_view> temperaturas;
    std::optional<std::string_view> formato;
    std::vector<std::string_view> pontos;  // the diagram's states, each --ponto as given, in order
    std::optional<std::string_view> saida;  // the diagram's file
    std::optional<int> largura;             // the diagram's size, px
    std::optional<int> altura;
    bool ligar = false;                     // the diagram's states joined as a process
    std::vector<std::string_view> usadas;  // long names of the options met, in their order
    std::vector<std::string_view> posicionais;
};

// One option: "--longa", or "-c" when it has a short name, with a value after
// it (as the next argument or after "=") when `valor` names one.
struct DefinicaoOpcao {
    std::string_view longa;  // without the leading "--"
    char curta;              // 0: none
    std::string_view valor;  // the value's name in the usage, empty for a flag
    std::string_view ajuda;  // its lines in the help text, separated by '\n'
    void (*aplicar)(Argumentos& argumentos, std::string_view valor);
    std::string_view subcomando = {};  // the one subcommand it belongs to; empty: the global forms
};

// The subcommands that have options of their own.
inline constexpr std::string_view SUBCOMANDO_TABELA = "tabela";
inline constexpr std::string_view SUBCOMANDO_DIAGRAMA = "diagrama";

// Every option of aquatab-cli (and of aquatab-diagrama, which reads the
// diagram's), in the order of the help text.
std::span<const DefinicaoOpcao> Opcoes();

// The option named "--longa" (without the dashes), or nullptr.
const DefinicaoOpcao* ProcurarOpcao(std::string_view longa);

// Largest --tarefas accepted.
inline constexpr unsigned TAREFAS_MAXIMAS = 256;

// The sides of a diagram that --largura and --altura accept, and the size
// drawn without them.
inline constexpr int LADO_MINIMO = 100;      // px
inline constexpr int LADO_MAXIMO = 10000;    // px
inline constexpr int LARGURA_PADRAO = 800;   // px
inline constexpr int ALTURA_PADRAO = 600;    // px

// Reads argv[1..argc-1]. "--" ends the options; "-" and an argument that
// begins with "-" and then a digit, "." or "," (a negative number) are not
// options. Raises ErroUso for an unknown option, a missing or unwanted value,
// or a value out of range.
Argumentos LerArgumentos(int argc, char** argv);

// The units of the values read and shown: --unidades, --manometrica and
// --pressao-atmosferica (a number with '.' as the decimal point, which only
// --manometrica takes). ErroUso for a pressure that is no positive number.
Unidades UnidadesDe(const Argumentos& argumentos);

// Raises ErroUso for an option met that belongs to another form than
// `subcomando` (empty: the global forms), naming it.
void RecusarOpcoesDeOutraForma(const Argumentos& argumentos, std::string_view subcomando);

// The help lines of the options for which `mostrar` holds, in the table's
// order, the name and value in a column and the text beside it; then "--".
std::string TextoDasOpcoes(const std::function<bool(const DefinicaoOpcao&)>& mostrar);
