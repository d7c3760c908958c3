/*
 * Parses the command line into Argumentos from one table of option definitions, each with a long
 * name, an optional short letter, a value placeholder, help text, a lambda that checks and stores
 * the value, and optionally the subcommand it belongs to. LerArgumentos walks argv, keeps values
 * and everything after "--" as positionals, matches "--name[=value]" or "-x" against the table and
 * calls the option's lambda. It records each option used in `usadas`, so RecusarOpcoesDeOutraForma
 * can later refuse options not meant for the chosen subcommand, with TAMBEM_COM naming the
 * exceptions. UnidadesDe turns the unit options into Unidades, and TextoDasOpcoes renders the help
 * from the same table.
 */
#include "cli/Opcoes.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/Conversoes.h"
#include "platform/Regional.h"

namespace {

// The whole text must be one decimal count: "4x" fails because `fim` stops before the end, "+4"
// fails because from_chars takes no sign, a count too big for unsigned fails through the error
// code, and "0" parses but fails the range check.
unsigned LerTarefas(std::string_view texto)
{
    unsigned n = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    if (erro != std::errc() || fim != texto.data() + texto.size() || n < 1 || n > TAREFAS_MAXIMAS)
        throw ErroUso("--tarefas espera um número de 1 a " + std::to_string(TAREFAS_MAXIMAS) + ", não '" +
                      std::string(texto) + "'");
    return n;
}

// A side of the diagram, a whole number of pixels in the accepted range.
int LerLado(std::string_view nome, std::string_view texto)
{
    int32_t valor = 0;
    try {
        valor = TextoParaInteiro(texto);
    } catch (const Erro&) {
        throw ErroUso(std::string(nome) + " deve ser um número inteiro de pixels: " + std::string(texto));
    }
    // The range is checked only after the text converted, so "abc" and "5000" get different
    // messages.
    if (valor < LADO_MINIMO || valor > LADO_MAXIMO)
        throw ErroUso(std::string(nome) + " deve estar entre " + std::to_string(LADO_MINIMO) + " e " +
                      std::to_string(LADO_MAXIMO) + " pixels: " + std::string(texto));
    return valor;
}

// The separator of CSV fields: one character, or "tab" for the tabulation.
char LerSeparador(std::string_view texto)
{
    // "tab" is tested before the length, since its three characters would otherwise fail the
    // one-character rule.
    if (texto == "tab")
        return '\t';
    if (texto.size() != 1)
        throw ErroUso("--separador espera um só caractere (como ',', ';', '|' ou tab), não '" +
                      std::string(texto) + "'");
    return texto[0];
}

char LerDecimal(std::string_view texto)
{
    if (texto != "." && texto != ",")
        throw ErroUso("--decimal espera '.' ou ',', não '" + std::string(texto) + "'");
    return texto[0];
}

// Options tagged with one of these belong to that subcommand; an option with an empty `subcomando`
// belongs to the global forms, as RecusarOpcoesDeOutraForma reads it.
constexpr std::string_view TABELA = SUBCOMANDO_TABELA;
constexpr std::string_view DIAGRAMA = SUBCOMANDO_DIAGRAMA;

// The order here is the order of the help text, and Procurar returns the first match, so long
// names and short letters must be unique.
constexpr std::array<DefinicaoOpcao, 22> OPCOES = {{
    {"csv", 0, "", "lê as linhas CSV de ARQUIVO\n(sem ARQUIVO, ou com \"-\": da entrada padrão)",
     [](Argumentos& a, std::string_view) { a.csv = true; }},
    {"par", 0, "PAR",
     "o estado é dado pelo par PAR em vez de OPCAO e PRESSAO:\npt, ph, ps, px, tx, hs ou tv",
     [](Argumentos& a, std::string_view v) { a.par = LerPar(v); }},
    {"completo", 0, "", "acrescenta cp, cv, velocidade do som, compressibilidade,\n"
                        "expansividade, Joule-Thomson, viscosidade,\ncondutividade e Prandtl",
     [](Argumentos& a, std::string_view) { a.completo = true; }},
    {"exato", 0, "", "resolve a mesma equação até a precisão da máquina\n(jacobiano analítico), até 1000 bar; também com tabela",
     [](Argumentos& a, std::string_view) { a.exato = true; }},
    {"unidades", 0, "SISTEMA",
     "as unidades dos valores dados e mostrados, também com\ntabela e diagrama: bar (padrão: bar, °C, kJ/kg,\n"
     "kJ/(kg K), m3/kg), si (MPa, K), kpa (kPa, °C) ou eua\n(psia, °F, BTU/lbm, BTU/(lbm °F), ft3/lbm)",
     [](Argumentos& a, std::string_view v) { a.sistema = LerSistemaUnidades(v); }},
    {"manometrica", 0, "",
     "pressões dadas e mostradas manométricas: p menos a\npressão atmosférica (bar g, MPa g, kPa g, psig)",
     [](Argumentos& a, std::string_view) { a.manometrica = true; }},
    {"pressao-atmosferica", 0, "P",
     "com --manometrica, a pressão atmosférica absoluta na\nunidade de pressão do sistema, com ponto decimal ou\no separador decimal regional "
     "(padrão: 1.01325 bar)",
     [](Argumentos& a, std::string_view v) { a.pressaoAtmosferica = v; }},
    {"tarefas", 0, "N",
     "com --csv, calcula em N linhas de execução\n(padrão: os núcleos disponíveis; 1: uma só)",
     [](Argumentos& a, std::string_view v) { a.tarefas = LerTarefas(v); }},
    {"estrito", 0, "", "um aviso de confiança conta como erro de cálculo\n(com --csv, a linha falha e o aviso vai para erro)",
     [](Argumentos& a, std::string_view) { a.estrito = true; }},
    {"separador", 0, "C",
     "com --csv ou tabela, o caractere entre os campos da\nentrada e da saída: ',' (padrão), ';', tab, '|'...",
     [](Argumentos& a, std::string_view v) { a.separador = LerSeparador(v); }},
    {"decimal", 0, "C", "com --csv ou tabela, o separador decimal dos números\nda entrada e da saída: '.' (padrão) ou ','",
     [](Argumentos& a, std::string_view v) { a.decimal = LerDecimal(v); }},
    {"csv-local", 0, "",
     "com --csv ou tabela, o CSV de uma planilha do sistema\n(LC_NUMERIC): ';' e ',' onde o decimal é a vírgula,\n"
     "senão ',' e '.'; --separador e --decimal prevalecem",
     [](Argumentos& a, std::string_view) { a.csvLocal = true; }},
    {"pressoes", 0, "LISTA", "com tabela, as pressões em bar (ou nas unidades de\n--unidades): V1,V2,... ou INICIO:FIM:PASSO",
     [](Argumentos& a, std::string_view v) { a.pressoes = v; }, TABELA},
    {"temperaturas", 0, "LISTA", "com tabela, as temperaturas em °C (ou nas unidades\nde --unidades), como as pressões",
     [](Argumentos& a, std::string_view v) { a.temperaturas = v; }, TABELA},
    {"formato", 0, "FORMATO", "com tabela, csv (padrão) ou texto (colunas alinhadas)",
     [](Argumentos& a, std::string_view v) { a.formato = v; }, TABELA},
    {"ponto", 0, "OPCAO,PRESSAO,VALOR",
     "com diagrama, marca o estado da OPCAO (1 a 4), da\nPRESSAO em bar e do VALOR (ou nas unidades de\n--unidades), com ponto decimal;\n"
     "repetida, marca os estados na ordem dada",
     [](Argumentos& a, std::string_view v) { a.pontos.push_back(v); }, DIAGRAMA},
    {"saida", 'o', "ARQUIVO", "com diagrama, o arquivo do desenho: .svg ou .png",
     [](Argumentos& a, std::string_view v) { a.saida = v; }, DIAGRAMA},
    {"largura", 0, "L", "com diagrama, a largura do desenho em pixels",
     [](Argumentos& a, std::string_view v) { a.largura = LerLado("--largura", v); }, DIAGRAMA},
    {"altura", 0, "A", "com diagrama, a altura do desenho em pixels",
     [](Argumentos& a, std::string_view v) { a.altura = LerLado("--altura", v); }, DIAGRAMA},
    {"ligar", 0, "", "com diagrama, une os estados de --ponto na ordem dada,\ncomo um processo",
     [](Argumentos& a, std::string_view) { a.ligar = true; }, DIAGRAMA},
    {"help", 'h', "", "mostra esta ajuda", [](Argumentos& a, std::string_view) { a.ajuda = true; }},
    {"version", 0, "", "mostra o programa e a versão", [](Argumentos& a, std::string_view) { a.versao = true; }},
}};

// "-" alone is a positional (standard input), and "-5", "-.5" or "-,5" are negative numbers typed
// as values, not options; "--" and "-h" are not values, because their second character is not a
// digit, '.' or ','.
bool EhValor(std::string_view argumento)
{
    if (argumento.size() < 2 || argumento[0] != '-')
        return true;
    const char c = argumento[1];
    return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

// An empty long name and a zero letter never match, so each call searches by just one of them.
const DefinicaoOpcao* Procurar(std::string_view longa, char curta)
{
    for (const DefinicaoOpcao& opcao : OPCOES)
        if ((!longa.empty() && opcao.longa == longa) || (curta != 0 && opcao.curta == curta))
            return &opcao;
    return nullptr;
}

}  // namespace

std::span<const DefinicaoOpcao> Opcoes()
{
    return OPCOES;
}

// Only by long name; an empty name finds nothing instead of matching an entry.
const DefinicaoOpcao* ProcurarOpcao(std::string_view longa)
{
    return longa.empty() ? nullptr : Procurar(longa, 0);
}

Argumentos LerArgumentos(int argc, char** argv)
{
    Argumentos argumentos;
    bool fimDasOpcoes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argumento = argv[i];
        // After "--" every argument is positional, a second "--" included.
        if (fimDasOpcoes || EhValor(argumento)) {
            argumentos.posicionais.push_back(argumento);
            continue;
        }
        if (argumento == "--") {
            fimDasOpcoes = true;
            continue;
        }
        const DefinicaoOpcao* opcao = nullptr;
        std::string_view nome = argumento;
        std::optional<std::string_view> valor;
        // "--par=pt" splits at the first '=', so the value may hold further '='; "--par=" gives an
        // empty value, which still counts as given and is refused by a flag.
        if (argumento.starts_with("--")) {
            nome = argumento.substr(2);
            if (const std::size_t igual = nome.find('='); igual != std::string_view::npos) {
                valor = nome.substr(igual + 1);
                nome = nome.substr(0, igual);
            }
            opcao = Procurar(nome, 0);
        } else if (argumento.size() == 2) {
            opcao = Procurar({}, argumento[1]);
        }
        if (opcao == nullptr)
            throw ErroUso("opção desconhecida: " + std::string(argumento));
        // Named in a message as it was written.
        const std::string nomeCompleto = argumento.starts_with("--") ? "--" + std::string(opcao->longa)
                                                                     : std::string(argumento);
        // Recorded in order of use, with repeats, before the value is checked.
        argumentos.usadas.push_back(opcao->longa);
        if (opcao->valor.empty()) {
            if (valor)
                throw ErroUso("a opção " + nomeCompleto + " não leva valor");
            opcao->aplicar(argumentos, {});
            continue;
        }
        // A separate value is taken from the next argument whatever its shape, so
        // "--pressao-atmosferica -0.5" works and "--saida --csv" takes "--csv" as the file; `i` is
        // advanced so that argument is not read again as an option.
        if (!valor) {
            if (i + 1 >= argc)
                throw ErroUso("a opção " + nomeCompleto + " precisa de um valor (" + std::string(opcao->valor) + ")");
            valor = argv[++i];
        }
        // A repeated option overwrites its field, except --ponto, whose lambda appends each value.
        opcao->aplicar(argumentos, *valor);
    }
    return argumentos;
}

// Options of the global forms that a subcommand takes too: the tables in the
// exact mode and in a CSV dialect.
constexpr struct {
    std::string_view opcao, subcomando;
} TAMBEM_COM[] = {{"exato", TABELA},
                  {"separador", TABELA},
                  {"decimal", TABELA},
                  {"csv-local", TABELA},
                  {"unidades", TABELA},
                  {"unidades", DIAGRAMA},
                  {"manometrica", TABELA},
                  {"manometrica", DIAGRAMA},
                  {"pressao-atmosferica", TABELA},
                  {"pressao-atmosferica", DIAGRAMA}};

// `atmosfera` stays NaN when --pressao-atmosferica is absent, and FazerUnidades receives it so.
Unidades UnidadesDe(const Argumentos& argumentos)
{
    long double atmosfera = NAN;
    if (argumentos.pressaoAtmosferica) {
        if (!argumentos.manometrica)
            throw ErroUso("a opção --pressao-atmosferica só vale com --manometrica");
        // With the point, or with the regional separator as PRESSAO and VALOR are typed.
        const std::string_view texto = *argumentos.pressaoAtmosferica;
        const char regional = SeparadorDecimalRegional();
        bool lida = false;
        // The point is tried first; a text it rejects is tried again with the regional separator.
        // When the regional separator is itself '.', the same conversion is tried twice and the
        // message names only the point.
        for (const char separador : {'.', regional}) {
            if (lida)
                break;
            try {
                atmosfera = TextoParaReal(texto, separador);
                lida = true;
            } catch (const Erro&) {
            }
        }
        if (!lida)
            throw ErroUso("--pressao-atmosferica espera um número (com ponto decimal" +
                          std::string(regional == '.' ? "" : std::string(" ou '") + regional + "'") + "), não '" +
                          std::string(texto) + "'");
    }
    return FazerUnidades(argumentos.sistema, argumentos.manometrica, atmosfera);
}

// Each option used is checked in order of use, and the first one not allowed raises: an option
// tagged for another subcommand is named with the subcommand it needs, a global option used with a
// subcommand is said not to apply there. Options of the given subcommand, and pairs in TAMBEM_COM,
// pass.
void RecusarOpcoesDeOutraForma(const Argumentos& argumentos, std::string_view subcomando)
{
    for (const std::string_view longa : argumentos.usadas) {
        const DefinicaoOpcao* opcao = ProcurarOpcao(longa);
        if (opcao == nullptr || opcao->subcomando == subcomando)
            continue;
        bool aceita = false;
        for (const auto& par : TAMBEM_COM)
            aceita = aceita || (par.opcao == longa && par.subcomando == subcomando);
        if (aceita)
            continue;
        const std::string nome = "--" + std::string(longa);
        if (!opcao->subcomando.empty())
            throw ErroUso("a opção " + nome + " só vale com " + std::string(opcao->subcomando));
        throw ErroUso("a opção " + nome + " não vale com " + std::string(subcomando));
    }
}

std::string TextoDasOpcoes(const std::function<bool(const DefinicaoOpcao&)>& mostrar)
{
    // With MARGEM 24, "  --csv" is padded to 24 columns and its text follows on the same line,
    // while "  --pressao-atmosferica P" has 25 characters, so its text starts on the next line
    // after 24 spaces.
    constexpr std::size_t MARGEM = 24;  // column where an option's text begins
    std::string texto;
    for (const DefinicaoOpcao& opcao : OPCOES) {
        if (!mostrar(opcao))
            continue;
        std::string nome = "  --";
        nome += opcao.longa;
        if (!opcao.valor.empty())
            nome.append(" ").append(opcao.valor);
        if (opcao.curta != 0)
            nome.append(", -").push_back(opcao.curta);
        // A name too long for its column has its text on the lines below.
        if (nome.size() >= MARGEM)
            nome.append("\n").append(MARGEM, ' ');
        else
            nome.resize(MARGEM, ' ');
        texto += nome;
        // Every newline inside the help text is followed by MARGEM spaces, so the continuation
        // lines line up under the first one.
        for (const char c : opcao.ajuda) {
            texto += c;
            if (c == '\n')
                texto.append(MARGEM, ' ');
        }
        texto += '\n';
    }
    // "  --" plus MARGEM - 4 spaces puts the text for the end of options at column 24, like the
    // others.
    return texto + std::string("  --").append(MARGEM - 4, ' ') + "encerra as opções\n";
}
