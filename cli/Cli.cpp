/*
 * The command-line front end. ExecutarCli sends diagnostics to standard error and runs Despachar.
 * A usage error becomes a message, the synopsis and the usage status. A failed final flush of
 * standard output also becomes the usage status. Despachar parses the line once, then picks one
 * form: help or version, a subcommand named by the first positional in SUBCOMANDOS, the batch form
 * with --csv, or the one-state form. Each command first refuses options of other forms, then
 * builds its units, CSV dialect and mode from the parsed Argumentos and hands them on. The help
 * and synopsis are built from the same tables and column constants the commands use.
 */
#include "cli/Cli.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "calc/Csv.h"
#include "calc/Calculo.h"
#include "calc/Propriedades.h"
#include "calc/Tabelas.h"
#include "cli/Lote.h"
#include "cli/Opcoes.h"
#include "cli/Status.h"
#include "cli/UmEstado.h"
#include "platform/Diagnostico.h"
#include "platform/Escrita.h"
#include "platform/Regional.h"

namespace {

// Prefixes every message written to standard error, opens the usage and version lines, and, with
// the subcommand's name, forms argv[0] of the diagram program.
constexpr char PROGRAMA[] = "aquatab-cli";

// A form of the command named by its first argument. The parser reads every
// option of the line; the subcommand gets the arguments after its name, and
// the whole line (argv) for a form that hands it on.
struct Subcomando {
    // Despachar compares this with the first positional argument, exactly.
    std::string_view nome;
    // Sinopse splits this at each '\n' and prefixes every piece with the program's name and nome,
    // so each form gets its own usage line.
    std::string_view sinopse;  // what follows the name in the usage; one line per form, separated by '\n'
    // ComandoTabela uses only the positionals after the name; ComandoDiagrama uses only the whole
    // argv, which it passes on to another program.
    StatusSaida (*executar)(const Argumentos& argumentos, std::span<const std::string_view> resto,
                            std::span<char* const> linha);
};

// Declared ahead because SUBCOMANDOS, below, points at them before their definitions.
StatusSaida ComandoTabela(const Argumentos& argumentos, std::span<const std::string_view> resto,
                          std::span<char* const> linha);
StatusSaida ComandoDiagrama(const Argumentos& argumentos, std::span<const std::string_view> resto,
                            std::span<char* const> linha);

// The subcommands; a new one is one more entry here.
constexpr std::array<Subcomando, 2> SUBCOMANDOS{{
    {SUBCOMANDO_TABELA,
     "saturacao --pressoes LISTA | --temperaturas LISTA [--formato FORMATO] [--completo] [--exato] [DIALETO]\n"
     "superaquecido --pressoes LISTA --temperaturas LISTA [--formato FORMATO] [--exato] [DIALETO]",
     ComandoTabela},
    {SUBCOMANDO_DIAGRAMA,
     "ts|hs|ph [--ponto OPCAO,PRESSAO,VALOR]... [--ligar] -o ARQUIVO.svg|.png [--largura L] [--altura A]",
     ComandoDiagrama},
}};

// One entry per exit status shown in the help's "Saída:" section; Codigo supplies each number
// printed beside its text.
constexpr struct {
    StatusSaida status;
    const char* significado;
} STATUS[] = {
    {StatusSaida::Calculado, "calculado"},
    {StatusSaida::ErroDeCalculo, "erro de cálculo (com --csv: alguma linha falhou)"},
    {StatusSaida::ErroDeUso, "uso incorreto, arquivo ilegível ou saída impossível de escrever"},
    {StatusSaida::Aviso, "calculado, mas algum resultado traz um aviso (1 prevalece sobre 3)"},
};

// Printed after every usage error and at the head of the help. It is built at run time because it
// joins PROGRAMA with each subcommand's forms.
std::string Sinopse()
{
    std::string texto = std::string("Uso: ") + PROGRAMA + " [--estrito] [--completo] [--exato] OPCAO PRESSAO VALOR\n";
    const std::string margem = "     " + std::string(PROGRAMA) + " ";
    texto += margem + "--par PAR [--estrito] [--completo] [--exato] A B\n";
    texto += margem + "--csv [--par PAR] [--completo] [--exato] [--tarefas N] [--estrito] [DIALETO] [ARQUIVO]\n";
    for (const Subcomando& subcomando : SUBCOMANDOS) {
        std::string_view formas = subcomando.sinopse;
        while (!formas.empty()) {
            // find gives npos on the last form, and the min turns that into the rest of the text.
            const std::size_t fim = std::min(formas.find('\n'), formas.size());
            texto.append(margem).append(subcomando.nome).append(" ").append(formas.substr(0, fim)).append("\n");
            // Drops the form and its '\n'. On the last form fim equals the size, so fim + 1 is
            // clamped. For "a\nb": fim 1, "a" is appended and 2 characters are removed; then fim 1
            // (from npos), "b" is appended and 1 character is removed, leaving the text empty.
            formas.remove_prefix(std::min(fim + 1, formas.size()));
        }
    }
    texto += margem + "--help | --version\n";
    texto += "DIALETO: [--separador C] [--decimal C] [--csv-local]\n";
    texto += "Todas as formas: [--unidades SISTEMA] [--manometrica [--pressao-atmosferica P]]\n";
    return texto;
}

// Joins an array of column names, of any length, into one CSV line for the help text.
template <std::size_t N>
std::string Nomes(const std::array<std::string_view, N>& colunas)
{
    std::string linha;
    AcrescentarNomesCsv(linha, colunas);
    return linha;
}

// The column lists, the diagram's size limits and the option list come from the constants and
// tables the code itself uses, so the help follows any change to them.
std::string Ajuda()
{
    std::string texto = Sinopse();
    texto +=
        "\n"
        "Calcula um estado da água como o botão PROP o calcula: OPCAO 1 (pressão e\n"
        "temperatura), 2 (pressão e entalpia), 3 (pressão e entropia) ou 4 (pressão\n"
        "e título); PRESSAO em bar; VALOR em °C, kJ/kg, kJ/kg°C ou título. Os\n"
        "números usam o separador decimal do sistema. Pressões acima de 190 bar são\n"
        "calculadas a 190 bar (com --exato, até 1000 bar) e temperaturas acima de\n"
        "1300 °C a 1300 °C, com aviso.\n"
        "Um resultado que não convergiu ou fora da faixa da equação traz um aviso de\n"
        "confiança na saída de erros.\n"
        "\n"
        "Com --csv, lê linhas ";
    texto += Nomes(COLUNAS_ENTRADA);
    texto +=
        " de ARQUIVO (ou da entrada\n"
        "padrão), com ponto decimal (salvo --decimal), e escreve na saída padrão, na\n"
        "mesma ordem, uma linha CSV de resultados para cada uma, com as colunas\n";
    // Three indented lines: the input columns, the state columns and the final columns.
    for (const std::string& nomes : {Nomes(COLUNAS_ENTRADA), Nomes(COLUNAS_ESTADO), Nomes(COLUNAS_FINAIS)})
        texto.append("  ").append(nomes).append("\n");
    texto +=
        "aviso junta as linhas de diagnóstico do cálculo, os avisos de confiança e\n"
        "os limites aplicados, separados por \"; \"; erro traz a mensagem de uma\n"
        "linha que falhou. Uma primeira linha com o número de campos da entrada e\n"
        "sem nenhum número é cabeçalho; linhas em branco são puladas.\n"
        "\n"
        "Com --par PAR, o estado é dado por duas propriedades A e B nas unidades da\n"
        "janela (ou nas de --unidades): pt, ph, ps e px (pressão e temperatura, entalpia, entropia ou\n"
        "título) são as opções 1 a 4; tx (temperatura e título), hs (entalpia e\n"
        "entropia) e tv (temperatura e volume específico em m3/kg) recusam o que\n"
        "fica fora da faixa. Com --csv, as linhas têm os dois campos A,B e as\n"
        "colunas de entrada são as do par, como t_C,v_m3kg para tv.\n"
        "\n"
        "Com --completo, o estado de uma fase traz também os calores específicos,\n"
        "a velocidade do som, a compressibilidade isotérmica, a expansividade, o\n"
        "coeficiente de Joule-Thomson, a viscosidade, a condutividade térmica, o\n"
        "número de Prandtl, o expoente isentrópico, a viscosidade cinemática, a\n"
        "difusividade térmica e a constante dielétrica; todo estado, as exergias\n"
        "de fluxo e de sistema com sinal, a massa específica e as energias de\n"
        "Helmholtz e de Gibbs; o saturado, a tensão superficial; com --csv, nas\n"
        "colunas\n  ";
    texto += Nomes(COLUNAS_COMPLETAS);
    texto +=
        "\n"
        "entre regiao e aviso (as de uma fase ficam vazias na mistura saturada), e a\n"
        "tabela de saturação traz cp, w, viscosidade, condutividade e Prandtl das\n"
        "duas fases e a tensão superficial.\n"
        "\n"
        "Com --unidades SISTEMA, os valores dados (PRESSAO e VALOR, A e B, os campos\n"
        "de --csv, as listas de tabela e os pontos de diagrama) são lidos e todo\n"
        "número mostrado nas unidades do sistema: bar (o padrão: bar, °C, kJ/kg,\n"
        "kJ/(kg K), m3/kg), si (MPa e K), kpa (kPa e °C) ou eua (psia, °F, BTU/lbm,\n"
        "BTU/(lbm °F), ft3/lbm). Os nomes das colunas trazem a unidade (p_MPa, t_K,\n"
        "p_kPa, p_psia, t_F, v_ft3lbm, h_BTUlbm, s_BTUlbmF, ...) e as mensagens\n"
        "nomeiam os limites nela. Com --completo, em eua: cp e cv em BTU/(lbm °F),\n"
        "w em ft/s, compressibilidade em 1/psi, expansividade em 1/°F, Joule-Thomson\n"
        "em °F/psi, viscosidade em lbm/(ft h), condutividade em BTU/(h ft °F), massa\n"
        "específica em lbm/ft3, viscosidade cinemática e difusividade em ft2/s; a\n"
        "tensão superficial fica em mN/m (igual a dyn/cm); si e kpa mantêm as\n"
        "unidades SI das propriedades adicionais. Com --manometrica, as pressões\n"
        "dadas e mostradas são manométricas: p menos a pressão atmosférica (1.01325\n"
        "bar, ou --pressao-atmosferica P absoluta na unidade do sistema), em bar g,\n"
        "MPa g, kPa g ou psig (colunas p_barg, p_MPag, p_kPag, p_psig); o eixo log p\n"
        "do diagrama p-h fica em pressão absoluta.\n"
        "\n"
        "Com --separador e --decimal, o CSV da entrada e da saída (de --csv e de\n"
        "tabela) tem outro caractere entre os campos e outro separador decimal nos\n"
        "números; com --csv-local, os de uma planilha do sistema (LC_NUMERIC): ';'\n"
        "e ',' onde o decimal é a vírgula, senão ',' e '.'. Um campo que traz o\n"
        "separador, aspas ou fim de linha vai entre aspas, com as aspas de dentro\n"
        "dobradas; na entrada, aspas fora de lugar são erro da linha. Sem elas, o\n"
        "padrão: ',' e '.'. Por exemplo:\n"
        "  aquatab-cli --csv --separador ';' --decimal , estados.csv\n"
        "\n"
        "tabela escreve a tabela de saturação (por pressão ou por temperatura) ou a\n"
        "de estados de uma fase numa grade de pressões e temperaturas, em CSV ou em\n"
        "colunas alinhadas. LISTA: V1,V2,... ou INICIO:FIM:PASSO, com ponto decimal.\n"
        "\n"
        "diagrama desenha o diagrama T-s ou h-s com os estados de --ponto marcados\n"
        "na ordem, sem tela, num arquivo SVG ou PNG de ";
    texto += std::to_string(LARGURA_PADRAO) + " por " + std::to_string(ALTURA_PADRAO) +
             " pixels, ou de\n--largura por --altura (de " + std::to_string(LADO_MINIMO) + " a " +
             std::to_string(LADO_MAXIMO) + "). Quem desenha é o programa\n" AQUATAB_DIAGRAMA
             ", procurado junto a " + PROGRAMA + " e depois no PATH.\n";
    texto +=
        "\n"
        "Opções:\n";
    // A predicate that accepts every definition, so every option is listed.
    texto += TextoDasOpcoes([](const DefinicaoOpcao&) { return true; });
    texto += "\nSaída:\n";
    for (const auto& status : STATUS)
        texto += "  " + std::to_string(Codigo(status.status)) + "  " + status.significado + "\n";
    return texto;
}

// The two texts of a pair, or the option's three.
std::string Esperados(const Argumentos& argumentos)
{
    // Without --par, the three fixed texts. With a pair, its two batch columns in the chosen
    // units, e.g. "(dado_p_psia dado_t_F)" for a pressure–temperature pair in eua.
    if (!argumentos.par)
        return "3 argumentos (OPCAO PRESSAO VALOR)";
    const auto colunas = ColunasDoPar(*argumentos.par, UnidadesDe(argumentos));
    return "2 argumentos com --par " + std::string(NomeDoPar(*argumentos.par)) + " (" + colunas[0] + " " +
           colunas[1] + ")";
}

// The dialect asked for: the regional one with --csv-local, the default
// otherwise, with --separador and --decimal over either.
DialetoCsv DialetoPedido(const Argumentos& argumentos)
{
    // --separador and --decimal override either base one field at a time, so the final dialect is
    // checked only after both are applied.
    DialetoCsv dialeto = argumentos.csvLocal ? DialetoDoDecimal(SeparadorDecimalRegional()) : DialetoCsv{};
    if (argumentos.separador)
        dialeto.separador = *argumentos.separador;
    if (argumentos.decimal)
        dialeto.decimal = *argumentos.decimal;
    // A non-empty text from DefeitoDoDialeto means the dialect cannot be used. When both
    // characters are equal, as with --decimal , over the default ',' separator, the message adds a
    // hint toward ';'.
    if (std::string defeito = DefeitoDoDialeto(dialeto); !defeito.empty()) {
        if (dialeto.separador == dialeto.decimal)
            defeito += " (escolha outro com --separador, como ';')";
        throw ErroUso(defeito);
    }
    return dialeto;
}

// True when any dialect option was given; used to refuse them in forms that write no CSV.
bool PedeDialeto(const Argumentos& argumentos)
{
    return argumentos.separador || argumentos.decimal || argumentos.csvLocal;
}

// A pair without an exact driver: a usage error, before anything is read.
void RecusarHsExato(const Argumentos& argumentos)
{
    // Run before any input is read, so the combination fails as a usage error and nothing is
    // written.
    if (argumentos.exato && argumentos.par && !TemModoExato(*argumentos.par))
        throw ErroUso(ERRO_HS_EXATO);
}

StatusSaida ComandoLote(const Argumentos& argumentos)
{
    // The empty name stands for the forms without a subcommand.
    RecusarOpcoesDeOutraForma(argumentos, {});
    RecusarHsExato(argumentos);
    if (argumentos.posicionais.size() > 1)
        throw ErroUso("--csv lê um só ARQUIVO");
    OpcoesLote opcoes;
    // Without --tarefas, the number of workers available, capped at TAREFAS_MAXIMAS.
    opcoes.tarefas = argumentos.tarefas ? *argumentos.tarefas : std::min(TarefasDisponiveis(), TAREFAS_MAXIMAS);
    opcoes.estrito = argumentos.estrito;
    opcoes.par = argumentos.par;
    opcoes.completo = argumentos.completo;
    opcoes.exato = argumentos.exato;
    opcoes.dialeto = DialetoPedido(argumentos);
    opcoes.unidades = UnidadesDe(argumentos);
    // "-" names standard input when no file is given. The string lives until ExecutarLote returns,
    // so its c_str stays valid.
    const std::string arquivo = argumentos.posicionais.empty() ? "-" : std::string(argumentos.posicionais[0]);
    return ExecutarLote(arquivo.c_str(), opcoes);
}

StatusSaida ComandoUmEstado(const Argumentos& argumentos)
{
    RecusarOpcoesDeOutraForma(argumentos, {});
    RecusarHsExato(argumentos);
    // The one-state form refuses the options that only batch or CSV output use, before checking
    // its arguments.
    if (argumentos.tarefas)
        throw ErroUso("--tarefas só vale com --csv");
    if (PedeDialeto(argumentos))
        throw ErroUso("--separador, --decimal e --csv-local só valem com --csv ou tabela");
    const auto& a = argumentos.posicionais;
    // The count depends on --par: two values A B, or OPCAO PRESSAO VALOR.
    const std::size_t esperados = argumentos.par ? 2 : 3;
    if (a.size() != esperados)
        throw ErroUso("esperados " + Esperados(argumentos) + ", recebidos " + std::to_string(a.size()));
    // Aggregate initialization: the order must match OpcoesUmEstado's fields.
    const OpcoesUmEstado opcoes{argumentos.estrito, argumentos.completo, argumentos.exato, UnidadesDe(argumentos)};
    if (argumentos.par)
        return ExecutarPar(*argumentos.par, a[0], a[1], opcoes);
    return ExecutarUmEstado(a[0], a[1], a[2], opcoes);
}

// The table cannot be written to standard output.
class ErroSaida : public Erro {
public:
    using Erro::Erro;
};

// A failed write is kept apart from ErroUso so that it is caught here and reported without the
// synopsis that ExecutarCli adds to usage errors.
StatusSaida ComandoTabela(const Argumentos& argumentos, std::span<const std::string_view> resto,
                          std::span<char* const>)
{
    // --completo serves the one-state forms and the saturation table alike.
    Argumentos daTabela = argumentos;
    // Done on a copy, so argumentos keeps --completo for LerPedidoTabela while the check below
    // does not count it as foreign to tabela.
    std::erase(daTabela.usadas, std::string_view("completo"));
    RecusarOpcoesDeOutraForma(daTabela, SUBCOMANDO_TABELA);
    if (resto.size() != 1)
        throw ErroUso("tabela espera um só tipo (saturacao ou superaquecido), recebidos " +
                      std::to_string(resto.size()) + " argumentos");
    PedidoTabela pedido =
        LerPedidoTabela(resto[0], argumentos.pressoes, argumentos.temperaturas, argumentos.formato,
                        SeparadorDecimalRegional(), argumentos.completo,
                        argumentos.exato ? ModoCalculo::exato : ModoCalculo::padrao, UnidadesDe(argumentos));
    // Checked after LerPedidoTabela, because only then is the format known.
    if (PedeDialeto(argumentos) && pedido.formato != FormatoTabela::csv)
        throw ErroUso("--separador, --decimal e --csv-local só valem com o formato csv");
    pedido.dialeto = DialetoPedido(argumentos);
    ResumoTabela resumo;
    try {
        // The writer calls this for each piece of text. Throwing stops the table at the first
        // failed write, and errno is read at once for the message.
        resumo = EscreverTabela(pedido, [](std::string_view texto) {
            if (!EscreverTudo(STDOUT_FILENO, texto))
                throw ErroSaida(std::string("erro ao escrever a saída: ") + std::strerror(errno));
        });
    } catch (const ErroSaida& erro) {
        // Pending diagnostics go out before this message, so standard error stays in order.
        DescarregarCanalDiagnostico();
        std::fprintf(stderr, "%s: %s\n", PROGRAMA, erro.what());
        return StatusSaida::ErroDeUso;
    }
    DescarregarCanalDiagnostico();
    // A failed row outranks a flagged one: any failure gives the calculation-error status, even
    // when rows also carry warnings.
    if (resumo.falhas > 0)
        return StatusSaida::ErroDeCalculo;
    return resumo.sinalizadas > 0 ? StatusSaida::Aviso : StatusSaida::Calculado;
}

// The folders where the diagram's program is looked for before PATH: this
// program's own (where both are installed), then the diagram's folder of the
// build tree.
std::vector<std::string> PastasDoDiagrama()
{
    // readlink does not terminate the text, so its length n is used; size - 1 leaves room.
    std::array<char, PATH_MAX> caminho{};
    const ssize_t n = ::readlink("/proc/self/exe", caminho.data(), caminho.size() - 1);
    // When the link cannot be read, no folders are returned and only PATH is searched.
    if (n <= 0)
        return {};
    std::string pasta(caminho.data(), static_cast<std::size_t>(n));
    // Keeps the trailing '/', so both entries can be joined directly with a program name.
    pasta.erase(pasta.rfind('/') + 1);  // the link holds an absolute path
    return {pasta, pasta + AQUATAB_DIAGRAMA_NA_CONSTRUCAO "/"};
}

// Runs the diagram's program in place of this process; returns only when it
// could not be run, with the reason.
std::string ExecutarProgramaDoDiagrama(char* const* argv)
{
    // ENOTDIR is treated as not found too. A missing program in every place gives "not found";
    // otherwise the first other reason is reported.
    int erro = ENOENT;  // the first failure other than a missing file
    const auto anotar = [&erro] {
        if (erro == ENOENT && errno != ENOENT && errno != ENOTDIR)
            erro = errno;
    };
    const std::vector<std::string> pastas = PastasDoDiagrama();
    for (const std::string& pasta : pastas) {
        ::execv((pasta + AQUATAB_DIAGRAMA).c_str(), argv);
        anotar();
    }
    ::execvp(AQUATAB_DIAGRAMA, argv);
    anotar();
    std::string texto = "o programa que desenha os diagramas, " AQUATAB_DIAGRAMA ", ";
    texto += erro == ENOENT ? std::string("não foi encontrado")
                            : "não pôde ser executado: " + std::string(std::strerror(erro));
    texto += " (procurado";
    for (const std::string& pasta : pastas)
        texto += " em " + pasta + ",";
    return texto + " e no PATH)";
}

// The diagram needs the chart library, which this program does not link: it
// is drawn by a program of its own, run in place of this process with the same
// arguments but the subcommand's name, so that its output and exit status are
// its own. Its argv[0] names it in its messages as "aquatab-cli diagrama".
StatusSaida ComandoDiagrama(const Argumentos& argumentos, std::span<const std::string_view>,
                            std::span<char* const> linha)
{
    RecusarOpcoesDeOutraForma(argumentos, SUBCOMANDO_DIAGRAMA);
    // The diagram program's argv[0], so its messages read "aquatab-cli diagrama".
    std::string nome = std::string(PROGRAMA) + " " + std::string(SUBCOMANDO_DIAGRAMA);
    std::vector<char*> argv{nome.data()};
    // Skips argv[0] and drops the subcommand's name by pointer identity, not by text, so an option
    // value that happens to equal "diagrama" is still passed on.
    for (char* argumento : linha.subspan(1))
        if (argumento != argumentos.posicionais.front().data())  // the subcommand's name, as read
            argv.push_back(argumento);
    // execv needs a null-terminated argv.
    argv.push_back(nullptr);

    // Buffered diagnostics and standard output would be lost when exec replaces the process, so
    // both are flushed first.
    DescarregarCanalDiagnostico();
    std::fflush(stdout);
    // nome and argv outlive the call; it returns only when no attempt could run.
    const std::string falha = ExecutarProgramaDoDiagrama(argv.data());
    std::fprintf(stderr, "%s: %s\n", PROGRAMA, falha.c_str());
    return StatusSaida::ErroDeUso;
}

// The one place that chooses what a command line does.
StatusSaida Despachar(int argc, char** argv)
{
    // LerArgumentos can throw ErroUso, which ExecutarCli reports with the synopsis.
    const Argumentos argumentos = LerArgumentos(argc, argv);
    // Help is checked before version and before every form.
    if (argumentos.ajuda) {
        std::fputs(Ajuda().c_str(), stdout);
        return StatusSaida::Calculado;
    }
    if (argumentos.versao) {
        std::printf("%s %s\n", PROGRAMA, AQUATAB_VERSAO);
        return StatusSaida::Calculado;
    }
    const std::span<char* const> linha(argv, static_cast<std::size_t>(argc));
    // Only the first positional can name a subcommand; the positionals after it go to the
    // subcommand.
    if (!argumentos.posicionais.empty())
        for (const Subcomando& subcomando : SUBCOMANDOS)
            if (subcomando.nome == argumentos.posicionais[0])
                return subcomando.executar(argumentos, std::span(argumentos.posicionais).subspan(1), linha);
    if (argumentos.csv)
        return ComandoLote(argumentos);
    return ComandoUmEstado(argumentos);
}

}  // namespace

int ExecutarCli(int argc, char** argv)
{
    // Diagnostics go to standard error before any command can write one.
    DefinirCanalDiagnostico(STDERR_FILENO);
    StatusSaida status;
    try {
        status = Despachar(argc, argv);
    } catch (const ErroUso& erro) {
        // A usage error prints its message, then the whole synopsis.
        std::fprintf(stderr, "%s: %s\n%s", PROGRAMA, erro.what(), Sinopse().c_str());
        status = StatusSaida::ErroDeUso;
    }

    DescarregarCanalDiagnostico();
    // Output may sit in a buffer until this flush, so a write error shows only here. It turns even
    // a successful run into the usage status, with the reason from errno.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: erro ao escrever a saída: %s\n", PROGRAMA, std::strerror(errno));
        status = StatusSaida::ErroDeUso;
    }
    return Codigo(status);
}
