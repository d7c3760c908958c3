#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the command line asked for: the options met, in any order, and the
// other arguments in their order.
struct Argumentos {
    bool ajuda = false;
    bool versao = false;
    bool csv = false;
    bool estrito = false;
    std::optional<unsigned> tarefas;
    std::vector<std::string_view> posicionais;
};

// Wrong usage; the message names what was wrong.
class ErroUso : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One option: "--longa", or "-c" when it has a short name, with a value after
// it (as the next argument or after "=") when `valor` names one.
struct DefinicaoOpcao {
    std::string_view longa;  // without the leading "--"
    char curta;              // 0: none
    std::string_view valor;  // the value's name in the usage, empty for a flag
    std::string_view ajuda;  // its lines in the help text, separated by '\n'
    void (*aplicar)(Argumentos& argumentos, std::string_view valor);
};

// Every option of aquatab-cli, in the order of the help text.
std::span<const DefinicaoOpcao> Opcoes();

// Largest --tarefas accepted.
inline constexpr unsigned TAREFAS_MAXIMAS = 256;

// Reads argv[1..argc-1]. "--" ends the options; "-" and an argument that
// begins with "-" and then a digit, "." or "," (a negative number) are not
// options. Raises ErroUso for an unknown option, a missing or unwanted value,
// or a value out of range.
Argumentos LerArgumentos(int argc, char** argv);
