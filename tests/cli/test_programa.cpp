// The executable from the outside: texts on its streams and its exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Processo.h"
#include "calc/Calculo.h"
#include "calc/Csv.h"
#include "calc/Propriedades.h"
#include "cli/Status.h"

namespace {

const std::string PROGRAMA = AQUATAB_CLI;
#ifdef AQUATAB_DIAGRAMA
const std::string DIAGRAMA = AQUATAB_DIAGRAMA;
#endif

int Status(StatusSaida status)
{
    return Codigo(status);
}

// What the window shows after one press with its start inputs.
constexpr char JANELA_INICIAL[] =
    "Pressão (bar):     8.0000E+001\n"
    "Temperatura (°C):     4.8000E+002\n"
    "Entalpia (kJ/kg):     3.3483E+003\n"
    "Entropia (kJ/kg°C):     6.6585E+000\n"
    "(Meta)Título:     1.4096E+000\n"
    "Vol. Esp. (m3/kg):     4.0338E-002\n"
    "Energia Int. (kJ/kg):     3.0256E+003\n"
    "Exergia (kJ/kg):     1.3677E+003\n"
    "Região: 4\n";

constexpr char CABECALHO[] =
    "opcao,pressao_bar,valor,v_m3kg,t_C,p_bar,u_kJkg,h_kJkg,s_kJkgK,exergia_kJkg,metatitulo,regiao,"
    "aviso,erro\n";

constexpr char NAO_CONVERGIU[] = "SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO";

const std::vector<std::pair<std::string, std::string>> LOCALIDADE_C = {{"LC_ALL", "C"}};

// The same with a comma as the decimal separator.
constexpr char JANELA_INICIAL_VIRGULA[] =
    "Pressão (bar):     8,0000E+001\n"
    "Temperatura (°C):     4,8000E+002\n"
    "Entalpia (kJ/kg):     3,3483E+003\n"
    "Entropia (kJ/kg°C):     6,6585E+000\n"
    "(Meta)Título:     1,4096E+000\n"
    "Vol. Esp. (m3/kg):     4,0338E-002\n"
    "Energia Int. (kJ/kg):     3,0256E+003\n"
    "Exergia (kJ/kg):     1,3677E+003\n"
    "Região: 4\n";

class ArquivoTemporario {
public:
    explicit ArquivoTemporario(const std::string& conteudo)
        : caminho_(std::filesystem::temp_directory_path() /
                   ("aquatab-cli-teste-" + std::to_string(::getpid()) + "-" + std::to_string(contador_++) + ".csv"))
    {
        std::ofstream(caminho_, std::ios::binary) << conteudo;
    }
    ~ArquivoTemporario() { std::filesystem::remove(caminho_); }
    std::string Caminho() const { return caminho_.string(); }

private:
    static inline int contador_ = 0;
    std::filesystem::path caminho_;
};

TEST(UmEstado, EntradasIniciaisDaJanelaDaoOsTextosDaJanela)
{
    const Execucao e = Executar(PROGRAMA, {"1", "80", "480"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    EXPECT_EQ(e.saida, JANELA_INICIAL);
    EXPECT_EQ(e.erros, "");
}

// The separator comes from the C library, which knows only the locales
// installed (tools/test makes these two with localedef).
void ExigirLocalidades()
{
    for (const char* nome : {"pt_BR.UTF-8", "de_DE.UTF-8"}) {
        const locale_t local = ::newlocale(LC_NUMERIC_MASK, nome, static_cast<locale_t>(0));
        ASSERT_NE(local, static_cast<locale_t>(0)) << "the locale " << nome << " is not installed";
        ::freelocale(local);
    }
}

TEST(UmEstado, LocalidadeComVirgulaLeEEscreveVirgula)
{
    ExigirLocalidades();
    for (const auto& ambiente : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"LC_ALL", "pt_BR.UTF-8"}},
             {{"LANG", "de_DE.UTF-8"}},
             {{"LANG", "C"}, {"LC_NUMERIC", "pt_BR.UTF-8"}}}) {
        SCOPED_TRACE(ambiente.back().first + "=" + ambiente.back().second);
        Execucao e = Executar(PROGRAMA, {"1", "80,0", "480"}, "", ambiente);
        EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
        EXPECT_EQ(e.saida, JANELA_INICIAL_VIRGULA);

        e = Executar(PROGRAMA, {"4", "10", "0.5"}, "", ambiente);
        EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
        EXPECT_EQ(e.saida, "");
        EXPECT_EQ(e.erros, "'0.5' is not a valid floating point value.\n");
    }
    // LC_ALL wins over LANG; an empty variable counts as unset.
    Execucao e = Executar(PROGRAMA, {"1", "80.0", "480"}, "", {{"LANG", "pt_BR.UTF-8"}, {"LC_ALL", "C"}});
    EXPECT_EQ(e.saida, JANELA_INICIAL);
    e = Executar(PROGRAMA, {"1", "80,0", "480"}, "", {{"LC_ALL", ""}, {"LANG", "pt_BR.UTF-8"}});
    EXPECT_EQ(e.saida, JANELA_INICIAL_VIRGULA);
    // A locale that is not installed, or no setting at all, is the C one.
    for (const auto& ambiente : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"LC_ALL", "xx_XX.UTF-8"}}, {{"LANG", "pt_XX"}}, {}}) {
        e = Executar(PROGRAMA, {"1", "80.0", "480"}, "", ambiente);
        EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
        EXPECT_EQ(e.saida, JANELA_INICIAL);
    }
}

TEST(UmEstado, ErroMostraOTextoDaCaixaDeErroESai1)
{
    const struct {
        std::vector<std::string> argumentos;
        const char* mensagem;
    } casos[] = {
        {{"1 ", "80", "480"}, "'1 ' is not a valid integer value.\n"},
        {{"1", "", "480"}, "'' is not a valid floating point value.\n"},
        {{"1", "80", "1E400"}, "Floating point overflow.\n"},
        {{"1", "1E400", "abc"}, "Floating point overflow.\n"},  // the pressure is stored before the value is read
        {{"7", "80", "480"}, "Opção inválida: use 1, 2, 3 ou 4.\n"},
        {{"4", "10", "1.5"}, "O título deve estar entre 0 e 1.\n"},
        {{"1", "0", "20"}, "Pressão fora da faixa aceita (do ponto triplo a 190 bar)\n"},
        {{"2", "1", "-1e5"}, "Invalid floating point operation.\n"},  // a fault inside the solver
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.argumentos[0] + "|" + caso.argumentos[1] + "|" + caso.argumentos[2]);
        const Execucao e = Executar(PROGRAMA, caso.argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
        EXPECT_EQ(e.saida, "");
#ifdef __SANITIZE_THREAD__
        // Checking flags, the solve runs on past the fault and may write its
        // diagnostic lines before the message.
        EXPECT_TRUE(e.erros.ends_with(caso.mensagem)) << e.erros;
#else
        EXPECT_EQ(e.erros, caso.mensagem);
#endif
    }
}

TEST(UmEstado, LinhaDeDiagnosticoEAvisosVaoParaOErroPadraoESai3)
{
    const Execucao e = Executar(PROGRAMA, {"1", "180", "-50"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Aviso));
    EXPECT_EQ(e.erros, std::string(NAO_CONVERGIU) + "\r\n" + AVISO_NAO_CONVERGIU + "\n" + AVISO_FORA_DA_FAIXA + "\n");
    EXPECT_TRUE(e.saida.starts_with("Pressão (bar): ")) << e.saida;
    EXPECT_TRUE(e.saida.ends_with("Região: 1\n")) << e.saida;
}

TEST(UmEstado, EstadosSuspeitosSaoSinalizados)
{
    const struct {
        std::vector<std::string> argumentos;
        std::string avisos;
    } casos[] = {
        {{"1", "10", "-273.15"}, std::string(AVISO_NAO_CONVERGIU) + "\n" + AVISO_FORA_DA_FAIXA + "\n"},
        {{"1", "0.10239230326275114", "-208.27404106361791"},
         std::string(AVISO_NAO_CONVERGIU) + "\n" + AVISO_FORA_DA_FAIXA + "\n"},
        {{"2", "0.006109", "-2821692.876"}, std::string(AVISO_NAO_CONVERGIU) + "\n" + AVISO_FORA_DA_FAIXA + "\n"},
        {{"2", "56.93254838753117", "2565899.689463567"}, std::string(AVISO_NAO_CONVERGIU) + "\n" + AVISO_FORA_DA_FAIXA + "\n"},
        {{"3", "165.55612232833062", "10.342846585210044"}, std::string(AVISO_NAO_CONVERGIU) + "\n" + AVISO_FORA_DA_FAIXA + "\n"},
        // Spurious roots: a liquid inside the spinodals, a vapour below its saturation temperature.
        {{"3", "41.76370543359219", "-1.630238597599968"}, std::string(AVISO_NAO_CONVERGIU) + "\n"},
        {{"2", "84.17381115436744", "10353.933451047906"}, std::string(AVISO_NAO_CONVERGIU) + "\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.argumentos[0] + " " + caso.argumentos[1] + " " + caso.argumentos[2]);
        Execucao e = Executar(PROGRAMA, caso.argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::Aviso));
        EXPECT_EQ(e.erros, caso.avisos);
        EXPECT_EQ(std::count(e.saida.begin(), e.saida.end(), '\n'), 9) << "the state is still shown";

        std::vector<std::string> estrito = caso.argumentos;
        estrito.insert(estrito.begin(), "--estrito");
        e = Executar(PROGRAMA, estrito, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
        EXPECT_EQ(e.erros, caso.avisos);
        EXPECT_EQ(e.saida, "");
    }
}

TEST(UmEstado, LimitesAplicadosSaoAvisadosSemMudarOStatus)
{
    Execucao e = Executar(PROGRAMA, {"1", "250", "1500"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    EXPECT_EQ(e.erros, std::string(AVISO_PRESSAO_LIMITADA) + "\n" + AVISO_TEMPERATURA_LIMITADA + "\n");
    EXPECT_EQ(e.saida, Executar(PROGRAMA, {"1", "190", "1300"}, "", LOCALIDADE_C).saida);
    e = Executar(PROGRAMA, {"--estrito", "2", "200", "3000"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    EXPECT_EQ(e.erros, std::string(AVISO_PRESSAO_LIMITADA) + "\n");
}

template <std::size_t N>
std::string Nomes(const std::array<std::string_view, N>& colunas)
{
    std::string linha;
    AcrescentarNomesCsv(linha, colunas);
    return linha;
}

std::string Rotulo(const std::vector<std::string>& argumentos)
{
    std::string rotulo;
    for (const auto& a : argumentos)
        rotulo += a + " ";
    return rotulo;
}

TEST(Uso, AjudaEVersaoNaSaidaPadrao)
{
    for (const char* pedido : {"--help", "-h"}) {
        const Execucao e = Executar(PROGRAMA, {pedido}, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
        EXPECT_EQ(e.erros, "");
        EXPECT_TRUE(e.saida.starts_with("Uso: aquatab-cli [--estrito] [--completo] [--exato] OPCAO PRESSAO VALOR\n")) << e.saida;
        for (const char* opcao : {"--csv", "--tarefas N", "--estrito", "--version", "--help", "--par PAR", "--completo",
                                  "--pressoes LISTA", "--temperaturas LISTA", "--formato FORMATO", "tabela saturacao", "--exato",
                                  "diagrama ts|hs",
                                  "tabela superaquecido"})
            EXPECT_NE(e.saida.find(opcao), std::string::npos) << opcao;
        // The columns, as the batch writes them, in their three groups.
        std::string grupos;
        for (const std::string& nomes : {Nomes(COLUNAS_ENTRADA), Nomes(COLUNAS_ESTADO), Nomes(COLUNAS_FINAIS)})
            grupos += "\n  " + nomes;
        EXPECT_NE(e.saida.find(grupos + "\n"), std::string::npos) << e.saida;
        for (const StatusSaida status :
             {StatusSaida::Calculado, StatusSaida::ErroDeCalculo, StatusSaida::ErroDeUso, StatusSaida::Aviso})
            EXPECT_NE(e.saida.find("\n  " + std::to_string(Status(status)) + "  "), std::string::npos)
                << "exit status " << Status(status);
    }
    const Execucao e = Executar(PROGRAMA, {"--version"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    EXPECT_EQ(e.saida, std::string("aquatab-cli ") + AQUATAB_VERSAO + "\n");
    EXPECT_EQ(e.erros, "");
}

TEST(Uso, UsoIncorretoDizOQueEstaErradoESai2)
{
    const struct {
        std::vector<std::string> argumentos;
        const char* mensagem;
    } casos[] = {
        {{}, "esperados 3 argumentos (OPCAO PRESSAO VALOR), recebidos 0"},
        {{"1", "80"}, "esperados 3 argumentos (OPCAO PRESSAO VALOR), recebidos 2"},
        {{"1", "80", "480", "0"}, "esperados 3 argumentos (OPCAO PRESSAO VALOR), recebidos 4"},
        {{"--desconhecida", "80", "480"}, "opção desconhecida: --desconhecida"},
        {{"1", "80", "480", "--desconhecida"}, "opção desconhecida: --desconhecida"},
        {{"--csv", "a.csv", "b.csv"}, "--csv lê um só ARQUIVO"},
        {{"--tarefas", "2", "1", "80", "480"}, "--tarefas só vale com --csv"},
        {{"--csv", "--tarefas", "0"}, "--tarefas espera um número de 1 a 256, não '0'"},
        {{"--csv", "--tarefas"}, "a opção --tarefas precisa de um valor (N)"},
        {{"--", "--csv"}, "esperados 3 argumentos (OPCAO PRESSAO VALOR), recebidos 1"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(Rotulo(caso.argumentos));
        const Execucao e = Executar(PROGRAMA, caso.argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
        EXPECT_EQ(e.saida, "");
        EXPECT_TRUE(e.erros.starts_with(std::string("aquatab-cli: ") + caso.mensagem + "\nUso: aquatab-cli "))
            << e.erros;
    }
}

TEST(Uso, OpcoesEmQualquerOrdemENumerosNegativos)
{
    const Execucao referencia = Executar(PROGRAMA, {"1", "180", "-50"}, "", LOCALIDADE_C);
    for (const std::vector<std::string>& argumentos :
         std::vector<std::vector<std::string>>{{"1", "--", "180", "-50"}, {"--", "1", "180", "-50"}}) {
        SCOPED_TRACE(Rotulo(argumentos));
        const Execucao e = Executar(PROGRAMA, argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, referencia.status);
        EXPECT_EQ(e.saida, referencia.saida);
    }
    const std::string lote = "1,80,480\n1,180,-50\n";
    const Execucao lida = Executar(PROGRAMA, {"--csv"}, lote, LOCALIDADE_C);
    for (const std::vector<std::string>& argumentos : std::vector<std::vector<std::string>>{
             {"--tarefas", "2", "--csv"}, {"--csv", "-", "--tarefas=3"}, {"-", "--tarefas", "1", "--csv"}}) {
        SCOPED_TRACE(Rotulo(argumentos));
        const Execucao e = Executar(PROGRAMA, argumentos, lote, LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::Aviso));
        EXPECT_EQ(e.saida, lida.saida);
        EXPECT_EQ(e.erros, lida.erros);
    }
}

TEST(Uso, SaidaImpossivelDeEscreverSai2)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    Execucao e = Executar(PROGRAMA, {"1", "80", "480"}, "", LOCALIDADE_C, "/dev/full");
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
    EXPECT_NE(e.erros.find("erro ao escrever a saída"), std::string::npos) << e.erros;
    for (const char* tarefas : {"1", "2"}) {
        e = Executar(PROGRAMA, {"--csv", "--tarefas", tarefas}, "1,80,480\n", LOCALIDADE_C, "/dev/full");
        EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
        EXPECT_NE(e.erros.find("erro ao escrever a saída"), std::string::npos) << e.erros;
    }
    e = Executar(PROGRAMA, {"--help"}, "", LOCALIDADE_C, "/dev/full");
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
    EXPECT_NE(e.erros.find("erro ao escrever a saída"), std::string::npos) << e.erros;
}

// Good, bad and failing rows, with a header, a blank line and a diagnostic.
constexpr char LOTE_MISTO[] =
    "opcao,pressao_bar,valor\n"
    "1,80,480\n"
    "1,abc,480\n"
    "\n"
    "1,180,-50\n"
    "1,0,20\n"
    "4,10,0.5\n";

void ConferirLoteMisto(const Execucao& e)
{
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
    EXPECT_EQ(e.erros, std::string(NAO_CONVERGIU) + "\r\n");
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = e.saida.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
        linhas.push_back(e.saida.substr(inicio, fim - inicio + 1));
    EXPECT_EQ(inicio, e.saida.size()) << "the output ends in a line end";
    ASSERT_EQ(linhas.size(), 6u) << e.saida;
    EXPECT_EQ(linhas[0], CABECALHO);
    // The numbers themselves are checked against the one-state computation elsewhere.
    EXPECT_TRUE(linhas[1].starts_with("1,80,480,0.04033844708")) << linhas[1];
    EXPECT_NE(linhas[1].find(",1.40960173"), std::string::npos) << linhas[1];  // metaquality
    EXPECT_TRUE(linhas[1].ends_with(",4,,\n")) << linhas[1];
    EXPECT_EQ(std::count(linhas[1].begin(), linhas[1].end(), ','), 13) << linhas[1];
    EXPECT_EQ(linhas[2], "1,abc,480,,,,,,,,,,,'abc' is not a valid floating point value.\n");
    EXPECT_TRUE(linhas[3].starts_with("1,180,-50,0.000980")) << linhas[3];
    EXPECT_TRUE(linhas[3].ends_with(std::string(",1,") + NAO_CONVERGIU + "; " + AVISO_NAO_CONVERGIU + "; " +
                                    AVISO_FORA_DA_FAIXA + ",\n"))
        << linhas[3];
    EXPECT_EQ(linhas[4], "1,0,20,,,,,,,,,,,Pressão fora da faixa aceita (do ponto triplo a 190 bar)\n");
    EXPECT_TRUE(linhas[5].starts_with("4,10,0.5,0.0977860")) << linhas[5];
    EXPECT_TRUE(linhas[5].ends_with(",2,,\n")) << linhas[5];
}

TEST(Lote, ArquivoComLinhasBoasRuinsEFalhasEmOrdem)
{
    const ArquivoTemporario arquivo(LOTE_MISTO);
    ConferirLoteMisto(Executar(PROGRAMA, {"--csv", arquivo.Caminho()}, "", LOCALIDADE_C));
}

TEST(Lote, EntradaPadraoDaOMesmoResultado)
{
    ConferirLoteMisto(Executar(PROGRAMA, {"--csv"}, LOTE_MISTO, LOCALIDADE_C));
    ConferirLoteMisto(Executar(PROGRAMA, {"--csv", "-"}, LOTE_MISTO, LOCALIDADE_C));
}

TEST(Lote, PontoDecimalMesmoComLocalidadeDeVirgula)
{
    const Execucao e = Executar(PROGRAMA, {"--csv"}, "4,10,0.5\n4,10,\"0,5\"\n", {{"LC_ALL", "pt_BR.UTF-8"}});
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
    EXPECT_NE(e.saida.find("\n4,10,0.5,0.0977860"), std::string::npos) << e.saida;
    EXPECT_NE(e.saida.find("\n4,10,\"0,5\",,,,,,,,,,,\"'0,5' is not a valid floating point value.\"\n"),
              std::string::npos)
        << e.saida;
}

TEST(Lote, StatusDeSaida)
{
    const ArquivoTemporario bom("opcao,pressao_bar,valor\n1,80,480\n2,10,3000\n");
    Execucao e = Executar(PROGRAMA, {"--csv", bom.Caminho()}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    EXPECT_EQ(e.erros, "") << "no progress line when standard error is not a terminal";

    e = Executar(PROGRAMA, {"--csv"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado)) << "an empty batch computes every row it has";
    EXPECT_EQ(e.saida, CABECALHO);

    const struct {
        std::vector<std::string> argumentos;
        const char* entrada;
        StatusSaida status;
    } casos[] = {
        {{"--csv"}, "1,80,480\n1,250,1500\n", StatusSaida::Calculado},  // a cap is no warning of trust
        {{"--csv"}, "1,80,480\n1,10,-273.15\n", StatusSaida::Aviso},
        {{"--csv"}, "1,10,-273.15\n1,abc,1\n", StatusSaida::ErroDeCalculo},
        {{"--csv", "--estrito"}, "1,80,480\n1,10,-273.15\n", StatusSaida::ErroDeCalculo},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(Rotulo(caso.argumentos) + caso.entrada);
        EXPECT_EQ(Executar(PROGRAMA, caso.argumentos, caso.entrada, LOCALIDADE_C).status, Status(caso.status));
    }

    const std::string inexistente = bom.Caminho() + ".nao-existe";
    e = Executar(PROGRAMA, {"--csv", inexistente}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
    EXPECT_EQ(e.saida, "");
    EXPECT_EQ(e.erros, "aquatab-cli: não foi possível abrir '" + inexistente + "': No such file or directory\n");

    const std::string pasta = std::filesystem::temp_directory_path().string();
    e = Executar(PROGRAMA, {"--csv", pasta}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
    EXPECT_EQ(e.saida, "");
    EXPECT_NE(e.erros.find("não foi possível ler '" + pasta + "'"), std::string::npos) << e.erros;
}

TEST(Lote, ArquivoComNomeDeOpcaoDepoisDeDoisTracos)
{
    const std::string nome = "-lote-" + std::to_string(::getpid()) + ".csv";
    std::ofstream(nome) << "4,10,0.5\n";
    const Execucao e = Executar(PROGRAMA, {"--csv", "--", nome}, "", LOCALIDADE_C);
    std::filesystem::remove(nome);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado)) << e.erros;
    EXPECT_TRUE(e.saida.ends_with(",2,,\n")) << e.saida;
}

TEST(Lote, LinhaSeparadaPorTabulacoesFalhaEPedeVirgulas)
{
    const Execucao e = Executar(PROGRAMA, {"--csv"}, "1\t80\t480\n", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
    EXPECT_EQ(e.saida, std::string(CABECALHO) +
                           "1\t80\t480,,,,,,,,,,,,,\"Esperados 3 campos separados por vírgula "
                           "(opcao,pressao_bar,valor), lidos 1.\"\n");
}

TEST(Lote, ZerosSemFimDeLinhaDaoUmaLinhaQueFalha)
{
    const std::string zeros(2 * 1024 * 1024, '\0');
    Execucao e = Executar(PROGRAMA, {"--csv"}, zeros, LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
    EXPECT_EQ(e.saida, std::string(CABECALHO) + ",,,,,,,,,,,,,Campo com mais de 4096 bytes.\n");
    e = Executar(PROGRAMA, {"--csv"}, zeros + "\n4,10,0.5\n" + std::string(100000, ',') + "\n", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
    EXPECT_NE(e.saida.find("\n4,10,0.5,0.0977860"), std::string::npos) << "the batch goes on";
    EXPECT_TRUE(e.saida.ends_with("\n,,,,,,,,,,,,,Linha com mais de 65536 bytes.\n")) << e.saida.substr(0, 500);
}

TEST(Lote, MesmaSaidaParaQualquerNumeroDeTarefas)
{
    std::string entrada;
    for (int i = 0; i < 300; ++i)
        entrada += std::string(LOTE_MISTO) + "1,10,-273.15\n1,250,1500\n";
    const Execucao um = Executar(PROGRAMA, {"--csv", "--tarefas", "1"}, entrada, LOCALIDADE_C);
    EXPECT_EQ(um.status, Status(StatusSaida::ErroDeCalculo));
    for (const char* tarefas : {"2", "3", "8"}) {
        SCOPED_TRACE(tarefas);
        const Execucao e = Executar(PROGRAMA, {"--csv", "--tarefas", tarefas}, entrada, LOCALIDADE_C);
        EXPECT_EQ(e.status, um.status);
        EXPECT_TRUE(e.saida == um.saida) << "the output differs";
        EXPECT_TRUE(e.erros == um.erros) << "the diagnostic lines differ";
    }
}

// The child's file after the signal, and how the child ended.
struct Terminado {
    bool pelSinal = false;
    int sinal = 0;
    std::string antes;   // the file before the signal
    std::string depois;  // and after
};

Terminado MatarFilho(int sinal)
{
    Terminado t;
    char nome[] = "/tmp/aquatab-sinal-XXXXXX";
    const int arquivo = ::mkstemp(nome);
    ::unlink(nome);
    int erros[2];
    if (arquivo < 0 || ::pipe(erros) != 0)
        return t;
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::dup2(arquivo, STDOUT_FILENO);
        ::dup2(erros[1], STDERR_FILENO);
        ::close(erros[0]);
        ::execl(AQUATAB_FILHO_SINAL, AQUATAB_FILHO_SINAL, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(erros[1]);
    char pronto[16] = {};
    const ssize_t n = ::read(erros[0], pronto, sizeof pronto - 1);  // the child has its line buffered
    auto conteudo = [&] {
        std::string texto;
        char bloco[256];
        ssize_t lidos;
        for (off_t posicao = 0; (lidos = ::pread(arquivo, bloco, sizeof bloco, posicao)) > 0; posicao += lidos)
            texto.append(bloco, static_cast<std::size_t>(lidos));
        return texto;
    };
    if (n > 0 && std::string(pronto) == "pronto\n") {
        t.antes = conteudo();
        ::kill(filho, sinal);
    } else {
        ::kill(filho, SIGKILL);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    t.pelSinal = WIFSIGNALED(estado);
    t.sinal = t.pelSinal ? WTERMSIG(estado) : 0;
    t.depois = conteudo();
    ::close(erros[0]);
    ::close(arquivo);
    return t;
}

TEST(Sinal, TerminoEInterrupcaoEscrevemOBufferEEncerramPeloSinal)
{
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sinal));
        const Terminado t = MatarFilho(sinal);
        EXPECT_EQ(t.antes, "") << "the line was still in the buffer";
        EXPECT_EQ(t.depois, std::string(NAO_CONVERGIU) + "\r\n");
        EXPECT_TRUE(t.pelSinal);
        EXPECT_EQ(t.sinal, sinal) << "the default action ends it, as without a handler";
    }
}

// ---- --completo, --par and tabela ----------------------------------------

// The lines of a text, each without its line end.
std::vector<std::string> Linhas(const std::string& texto)
{
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = texto.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
        linhas.push_back(texto.substr(inicio, fim - inicio));
    if (inicio < texto.size())
        linhas.push_back(texto.substr(inicio));
    return linhas;
}

// The fields of a CSV line without quotes.
std::vector<std::string> Campos(const std::string& linha)
{
    std::vector<std::string> campos;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = linha.find(',', inicio)) != std::string::npos; inicio = fim + 1)
        campos.push_back(linha.substr(inicio, fim - inicio));
    campos.push_back(linha.substr(inicio));
    return campos;
}

TEST(Completo, UmEstadoTrazAsLinhasCompletasAntesDaRegiao)
{
    const std::string oito = std::string(JANELA_INICIAL).substr(0, std::string(JANELA_INICIAL).find("Região"));
    Execucao e = Executar(PROGRAMA, {"--completo", "1", "80", "480"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    EXPECT_EQ(e.erros, "");
    ASSERT_TRUE(e.saida.starts_with(oito)) << e.saida;
    std::vector<std::string> linhas = Linhas(e.saida.substr(oito.size()));
    ASSERT_EQ(linhas.size(), ROTULOS_COMPLETOS.size() + 1) << e.saida;
    for (std::size_t i = 0; i + 1 < ROTULOS_COMPLETOS.size(); ++i) {
        const std::string rotulo = std::string(ROTULOS_COMPLETOS[i]) + ": ";
        ASSERT_TRUE(linhas[i].starts_with(rotulo)) << linhas[i];
        const std::string numero = linhas[i].substr(rotulo.size());
        EXPECT_EQ(numero.size(), 15u) << linhas[i];
        // Every one of them is positive here but the Helmholtz and Gibbs energies.
        const bool negativo = ROTULOS_COMPLETOS[i].starts_with("Helmholtz") || ROTULOS_COMPLETOS[i].starts_with("Gibbs");
        EXPECT_EQ(std::stod(numero) > 0.0, !negativo) << linhas[i];
    }
    // The surface tension belongs to saturated states only.
    EXPECT_EQ(linhas[ROTULOS_COMPLETOS.size() - 1], std::string(ROTULOS_COMPLETOS.back()) + ":");
    EXPECT_EQ(linhas.back(), "Região: 4");
    // Vapour at 80 bar and 480 C: cp about 2.5 kJ/(kg K), sound at about 640 m/s.
    EXPECT_NEAR(std::stod(linhas[0].substr(linhas[0].find(": ") + 2)), 2.5, 0.1);
    EXPECT_NEAR(std::stod(linhas[2].substr(linhas[2].find(": ") + 2)), 640, 20);

    // The same numbers with the regional separator, and the same lines with a pair.
    e = Executar(PROGRAMA, {"1", "80,0", "480", "--completo"}, "", {{"LC_ALL", "pt_BR.UTF-8"}});
    std::string virgula = e.saida;
    std::replace(virgula.begin(), virgula.end(), ',', '.');
    EXPECT_EQ(virgula, Executar(PROGRAMA, {"--completo", "1", "80", "480"}, "", LOCALIDADE_C).saida);
    EXPECT_EQ(Executar(PROGRAMA, {"--par", "pt", "--completo", "80", "480"}, "", LOCALIDADE_C).saida, virgula);
}

TEST(Completo, MisturaMostraOsRotulosDeUmaFaseSemNumero)
{
    const Execucao e = Executar(PROGRAMA, {"--completo", "4", "10", "0.5"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    const std::string sem = Executar(PROGRAMA, {"4", "10", "0.5"}, "", LOCALIDADE_C).saida;
    const std::size_t regiao = sem.find("Região: 2\n");
    ASSERT_NE(regiao, std::string::npos) << sem;
    ASSERT_TRUE(e.saida.starts_with(sem.substr(0, regiao))) << e.saida;
    const std::vector<std::string> linhas = Linhas(e.saida.substr(regiao));
    ASSERT_EQ(linhas.size(), ROTULOS_COMPLETOS.size() + 1) << e.saida;
    // The nine of a single phase and those from the second derivatives and
    // the correlations of a single phase stay empty; the exergies, density,
    // Helmholtz and Gibbs energies and the surface tension are given.
    for (std::size_t i = 0; i < ROTULOS_COMPLETOS.size(); ++i) {
        const std::string_view coluna = COLUNAS_COMPLETAS[i];
        const bool dada = coluna.starts_with("exergia") || coluna == "rho_kgm3" || coluna == "f_kJkg" ||
                          coluna == "g_kJkg" || coluna == "sigma_mNm";
        EXPECT_EQ(linhas[i] == std::string(ROTULOS_COMPLETOS[i]) + ":", !dada) << linhas[i];
    }
    EXPECT_EQ(linhas.back(), "Região: 2");
}

TEST(Completo, NotasDasPropriedadesAvisamSemMudarOStatus)
{
    for (const std::vector<std::string>& argumentos :
         std::vector<std::vector<std::string>>{{"--completo", "1", "10", "1000"}, {"--estrito", "--completo", "1", "10", "1000"}}) {
        SCOPED_TRACE(Rotulo(argumentos));
        const Execucao e = Executar(PROGRAMA, argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
        EXPECT_EQ(e.erros, std::string(AVISO_TRANSPORTE_EXTRAPOLADO) + "\n" + AVISO_DIELETRICA_EXTRAPOLADA + "\n");
        EXPECT_TRUE(e.saida.ends_with("Região: 4\n")) << e.saida;
    }
    EXPECT_EQ(Executar(PROGRAMA, {"1", "10", "1000"}, "", LOCALIDADE_C).erros, "") << "only with --completo";
}

TEST(Completo, LoteTemAsColunasCompletasEntreRegiaoEAviso)
{
    const Execucao e = Executar(PROGRAMA, {"--csv", "--completo"}, "1,80,480\n4,10,0.5\n1,abc,1\n", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
    const std::vector<std::string> linhas = Linhas(e.saida);
    ASSERT_EQ(linhas.size(), 4u) << e.saida;
    std::string cabecalho = std::string(CABECALHO).substr(0, std::string(CABECALHO).find(",aviso"));
    AcrescentarNomesCsv(cabecalho, COLUNAS_COMPLETAS);
    AcrescentarNomesCsv(cabecalho, COLUNAS_FINAIS);
    EXPECT_EQ(linhas[0], cabecalho);
    const std::size_t colunas = Campos(cabecalho).size();
    for (const std::string& linha : linhas)
        EXPECT_EQ(Campos(linha).size(), colunas) << linha;
    EXPECT_TRUE(linhas[1].find(",4,2.51") != std::string::npos) << linhas[1];  // regiao, then cp
    // The mixture: nine empty, its exergies, density and energies, four
    // empty, its surface tension, no warning.
    const std::vector<std::string> mistura = Campos(linhas[2]);
    const std::size_t regiao = COLUNAS_ENTRADA.size() + COLUNAS_ESTADO.size() - 1;
    EXPECT_EQ(mistura[regiao], "2");
    for (std::size_t k = 0; k < COLUNAS_COMPLETAS.size(); ++k)
        EXPECT_EQ(mistura[regiao + 1 + k].empty(), (k < 9 || (k >= 14 && k < 18))) << COLUNAS_COMPLETAS[k];
    EXPECT_EQ(linhas[3], "1,abc,1" + std::string(COLUNAS_ESTADO.size() + COLUNAS_COMPLETAS.size() + 2, ',') +
                             "'abc' is not a valid floating point value.");
    // Without the option, the batch is as it always was.
    EXPECT_TRUE(Executar(PROGRAMA, {"--csv"}, "1,80,480\n", LOCALIDADE_C).saida.starts_with(CABECALHO));
}

// Pairs pt, ph, ps and px give what options 1 to 4 give, on both streams and
// in the exit status.
TEST(Par, PtAPxSaoAsOpcoesUmAQuatro)
{
    const struct {
        const char* par;
        const char* opcao;
        std::vector<std::string> valores;
    } casos[] = {
        {"pt", "1", {"80", "480"}}, {"pt", "1", {"250", "1500"}}, {"pt", "1", {"180", "-50"}},
        {"pt", "1", {"0", "20"}},   {"pt", "1", {"abc", "1"}},     {"pt", "1", {"10", "-273.15"}},
        {"ph", "2", {"10", "3000"}}, {"ps", "3", {"10", "7"}},     {"px", "4", {"10", "0.5"}},
        {"px", "4", {"10", "1.5"}},
    };
    for (const auto& caso : casos) {
        for (const bool estrito : {false, true}) {
            std::vector<std::string> doPar = {"--par", caso.par, caso.valores[0], caso.valores[1]};
            std::vector<std::string> daOpcao = {caso.opcao, caso.valores[0], caso.valores[1]};
            if (estrito) {
                doPar.push_back("--estrito");
                daOpcao.insert(daOpcao.begin(), "--estrito");
            }
            SCOPED_TRACE(Rotulo(doPar));
            const Execucao a = Executar(PROGRAMA, doPar, "", LOCALIDADE_C);
            const Execucao b = Executar(PROGRAMA, daOpcao, "", LOCALIDADE_C);
            EXPECT_EQ(a.status, b.status);
            EXPECT_EQ(a.saida, b.saida);
            EXPECT_EQ(a.erros, b.erros);
        }
    }
    // And in the batch, but for the input columns.
    const Execucao a = Executar(PROGRAMA, {"--csv", "--par", "pt"}, "80,480\n250,1500\n", LOCALIDADE_C);
    const Execucao b = Executar(PROGRAMA, {"--csv"}, "1,80,480\n1,250,1500\n", LOCALIDADE_C);
    EXPECT_EQ(a.status, b.status);
    const std::vector<std::string> la = Linhas(a.saida), lb = Linhas(b.saida);
    ASSERT_EQ(la.size(), 3u);
    ASSERT_EQ(lb.size(), 3u);
    EXPECT_EQ(la[0], "dado_p_bar,dado_t_C," + lb[0].substr(std::string("opcao,pressao_bar,valor,").size()));
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(la[i], lb[i].substr(2)) << "the row less its option";
}

TEST(Par, TxHsETvDaoOEstadoDadoEmQualquerOrdemDasOpcoes)
{
    // The state of pt at full precision from the batch, then given again by its other pairs.
    const Execucao pt = Executar(PROGRAMA, {"--csv", "--par", "pt"}, "80,480\n", LOCALIDADE_C);
    ASSERT_EQ(pt.status, Status(StatusSaida::Calculado));
    const std::vector<std::string> estado = Campos(Linhas(pt.saida)[1]);  // p_bar,t_C,v,t,p,u,h,s,...
    const std::string& v = estado[2];
    const std::string& t = estado[3];
    const std::string& h = estado[6];
    const std::string& s = estado[7];
    const std::string referencia = Executar(PROGRAMA, {"1", "80", "480"}, "", LOCALIDADE_C).saida;
    for (const std::vector<std::string>& argumentos : std::vector<std::vector<std::string>>{
             {"--par", "tv", t, v}, {t, "--par=tv", v}, {"--par", "hs", h, s}, {h, s, "--par", "hs"}}) {
        SCOPED_TRACE(Rotulo(argumentos));
        const Execucao e = Executar(PROGRAMA, argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
        EXPECT_EQ(e.erros, "");
        EXPECT_EQ(e.saida, referencia);
    }
    // tx at the saturation temperature of 10 bar is px at 10 bar.
    const Execucao px = Executar(PROGRAMA, {"--csv", "--par", "px"}, "10,0.5\n", LOCALIDADE_C);
    const std::string tsat = Campos(Linhas(px.saida)[1])[3];
    const Execucao tx = Executar(PROGRAMA, {"--csv", "--completo", "--par", "tx", "--tarefas", "2"}, tsat + ",0.5\n",
                                 LOCALIDADE_C);
    EXPECT_EQ(tx.status, Status(StatusSaida::Calculado));
    const std::vector<std::string> c = Campos(Linhas(tx.saida)[1]);
    EXPECT_NEAR(std::stod(c[4]), 10.0, 1e-6) << tx.saida;
    EXPECT_EQ(c[10], "2");
}

TEST(Par, ErrosDeUsoEDeCalculo)
{
    const struct {
        std::vector<std::string> argumentos;
        StatusSaida status;
        const char* erros;  // the start of standard error
    } casos[] = {
        {{"--par", "xy", "1", "2"}, StatusSaida::ErroDeUso, "aquatab-cli: Par desconhecido: 'xy'"},
        {{"--csv", "--par", "PT"}, StatusSaida::ErroDeUso, "aquatab-cli: Par desconhecido: 'PT'"},
        {{"--par", "tv", "300", "0.1", "1"}, StatusSaida::ErroDeUso,
         "aquatab-cli: esperados 2 argumentos com --par tv (dado_t_C dado_v_m3kg), recebidos 3\nUso: "},
        {{"--par", "hs", "3000"}, StatusSaida::ErroDeUso,
         "aquatab-cli: esperados 2 argumentos com --par hs (dado_h_kJkg dado_s_kJkgK), recebidos 1\nUso: "},
        {{"--par", "tx", "100", "1.5"}, StatusSaida::ErroDeCalculo, ""},
        {{"--par", "tv", "1400", "0.1"}, StatusSaida::ErroDeCalculo, ""},
        {{"--par", "tv", "300", "abc"}, StatusSaida::ErroDeCalculo, "'abc' is not a valid floating point value.\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(Rotulo(caso.argumentos));
        const Execucao e = Executar(PROGRAMA, caso.argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(caso.status));
        EXPECT_EQ(e.saida, "");
        EXPECT_TRUE(e.erros.starts_with(caso.erros)) << e.erros;
        EXPECT_FALSE(e.erros.empty());
    }
}

constexpr char CABECALHO_SATURACAO[] =
    "p_bar,t_C,v_l_m3kg,v_v_m3kg,u_l_kJkg,u_v_kJkg,h_l_kJkg,h_lv_kJkg,h_v_kJkg,s_l_kJkgK,s_v_kJkgK,aviso,erro";

TEST(Tabela, SaturacaoESuperaquecidoEmCsv)
{
    Execucao e = Executar(PROGRAMA, {"tabela", "saturacao", "--pressoes", "1,10,100"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    EXPECT_EQ(e.erros, "");
    std::vector<std::string> linhas = Linhas(e.saida);
    ASSERT_EQ(linhas.size(), 4u) << e.saida;
    EXPECT_EQ(linhas[0], CABECALHO_SATURACAO);
    EXPECT_TRUE(linhas[2].starts_with("10,179.909")) << linhas[2];
    for (const std::string& linha : linhas)
        EXPECT_EQ(Campos(linha).size(), 13u) << linha;

    // By temperature, from the top down; the same with the comma locale (CSV keeps the point).
    e = Executar(PROGRAMA, {"--temperaturas=200:100:-50", "tabela", "saturacao"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    linhas = Linhas(e.saida);
    ASSERT_EQ(linhas.size(), 4u) << e.saida;
    EXPECT_EQ(Campos(linhas[1])[1], "200");
    EXPECT_EQ(Campos(linhas[3])[1], "100");
    EXPECT_NEAR(std::stod(Campos(linhas[3])[0]), 1.0133, 1e-3);
    EXPECT_EQ(Executar(PROGRAMA, {"tabela", "saturacao", "--temperaturas=200:100:-50"}, "", {{"LC_ALL", "pt_BR.UTF-8"}})
                  .saida,
              e.saida);

    e = Executar(PROGRAMA, {"tabela", "superaquecido", "--pressoes", "1:10:9", "--temperaturas", "100,200,300"}, "",
                 LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    linhas = Linhas(e.saida);
    ASSERT_EQ(linhas.size(), 7u) << e.saida;
    EXPECT_EQ(linhas[0], "p_bar,t_C,v_m3kg,u_kJkg,h_kJkg,s_kJkgK,exergia_kJkg,metatitulo,regiao,aviso,erro");
    EXPECT_TRUE(linhas[4].starts_with("10,100,0.00104")) << linhas[4];  // compressed liquid
    EXPECT_EQ(Campos(linhas[4])[8], "1");
    EXPECT_EQ(Campos(linhas[5])[8], "3");
}

TEST(Tabela, TextoAlinhadoComNomesUnidadesEVirgulaRegional)
{
    const std::vector<std::string> argumentos = {"tabela", "superaquecido", "--formato", "texto",
                                                 "--pressoes", "1,10",  "--temperaturas", "100:300:100"};
    const Execucao e = Executar(PROGRAMA, argumentos, "", {{"LC_ALL", "pt_BR.UTF-8"}});
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado));
    const std::vector<std::string> linhas = Linhas(e.saida);
    ASSERT_EQ(linhas.size(), 8u) << e.saida;
    EXPECT_NE(linhas[0].find("metatitulo"), std::string::npos) << linhas[0];
    EXPECT_NE(linhas[1].find("kJ/kg"), std::string::npos) << linhas[1];
    for (std::size_t i = 2; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].size(), linhas[0].size()) << "aligned: " << linhas[i];
        EXPECT_EQ(linhas[i].find('.'), std::string::npos) << linhas[i];
    }
    EXPECT_NE(linhas[5].find("0,00104"), std::string::npos) << linhas[5];
    std::string ponto = Executar(PROGRAMA, argumentos, "", LOCALIDADE_C).saida;
    std::string virgula = e.saida;
    std::replace(virgula.begin(), virgula.end(), ',', '.');
    EXPECT_EQ(virgula, ponto);
}

TEST(Tabela, PedidoRuimSai2ComAMensagem)
{
    const struct {
        std::vector<std::string> argumentos;
        const char* mensagem;
    } casos[] = {
        {{"tabela", "saturacao", "--pressoes", "1:0:1"}, "Lista de valores inválida '1:0:1'"},
        {{"tabela", "saturacao", "--pressoes", "1,,2"}, "Lista de valores inválida"},
        {{"tabela", "saturacao", "--pressoes", "a"}, "Lista de valores inválida 'a'"},
        {{"tabela", "saturacao", "--pressoes", ""}, "Lista de valores inválida"},
        {{"tabela", "saturacao", "--pressoes", "1:10:0"}, "Lista de valores inválida"},
        {{"tabela", "saturacao", "--pressoes", "0:1000000:0.5"}, "Lista de valores inválida"},
        {{"tabela", "saturacao", "--pressoes", "500"}, "Pressão"},
        {{"tabela", "saturacao"}, "A tabela de saturação pede --pressoes ou --temperaturas, uma das duas"},
        {{"tabela", "saturacao", "--pressoes", "1", "--temperaturas", "100"}, "A tabela de saturação pede"},
        {{"tabela", "superaquecido", "--pressoes", "1"}, "A tabela superaquecido pede --pressoes e --temperaturas"},
        {{"tabela", "superaquecido", "--pressoes", "1", "--temperaturas", "1400"}, "Temperatura"},
        {{"tabela", "saturação", "--pressoes", "1"}, "Tabela desconhecida: 'saturação'"},
        {{"tabela", "saturacao", "--pressoes", "1", "--formato", "json"}, "Formato desconhecido: 'json'"},
        {{"tabela", "--pressoes", "1"}, "tabela espera um só tipo (saturacao ou superaquecido), recebidos 0"},
        {{"tabela", "saturacao", "x", "--pressoes", "1"}, "tabela espera um só tipo"},
        {{"tabela", "saturacao", "--pressoes", "1", "--csv"}, "a opção --csv não vale com tabela"},
        {{"tabela", "saturacao", "--par", "pt", "--pressoes", "1"}, "a opção --par não vale com tabela"},
        {{"tabela", "superaquecido", "--completo", "--pressoes", "1", "--temperaturas", "100"},
         "--completo vale só para a tabela de saturação"},
        // The lists take '.' whatever the locale, and so does the range in the message.
        {{"tabela", "saturacao", "--pressoes", "500"}, "Pressão 500 fora da faixa da tabela (de 0.006109 a 190 bar)"},
        {{"tabela", "saturacao", "--temperaturas", "370"}, "Temperatura 370 fora da faixa da tabela (de 0.01 a 361.54 °C"},
        {{"--pressoes", "1", "1", "80", "480"}, "a opção --pressoes só vale com tabela"},
        {{"--csv", "--formato", "texto"}, "a opção --formato só vale com tabela"},
        {{"--par", "pt", "--temperaturas", "1", "80", "480"}, "a opção --temperaturas só vale com tabela"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(Rotulo(caso.argumentos));
        const Execucao e = Executar(PROGRAMA, caso.argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
        EXPECT_EQ(e.saida, "");
        EXPECT_TRUE(e.erros.starts_with(std::string("aquatab-cli: ") + caso.mensagem)) << e.erros;
        EXPECT_NE(e.erros.find("\nUso: aquatab-cli "), std::string::npos) << e.erros;
    }
}

TEST(Tabela, SaidaImpossivelDeEscreverSai2)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const Execucao e =
        Executar(PROGRAMA, {"tabela", "saturacao", "--pressoes", "1:100:1"}, "", LOCALIDADE_C, "/dev/full");
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
    EXPECT_NE(e.erros.find("erro ao escrever a saída"), std::string::npos) << e.erros;
}

#ifdef AQUATAB_DIAGRAMA
// A folder of its own, removed with everything in it.
class PastaTemporaria {
public:
    PastaTemporaria()
        : caminho_(std::filesystem::temp_directory_path() /
                   ("aquatab-cli-pasta-" + std::to_string(::getpid()) + "-" + std::to_string(contador_++)))
    {
        std::filesystem::create_directories(caminho_);
    }
    ~PastaTemporaria() { std::filesystem::remove_all(caminho_); }
    std::string operator/(const std::string& nome) const { return (caminho_ / nome).string(); }

private:
    static inline int contador_ = 0;
    std::filesystem::path caminho_;
};

std::string Conteudo(const std::string& caminho)
{
    std::ifstream arquivo(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

// aquatab-cli diagrama is the diagram's program run with the same arguments:
// the same file, byte for byte, the same status and the same messages under
// the command's name; the diagram's options go anywhere on the line.
TEST(Diagrama, PeloAquatabCliComoPeloProgramaDoDiagrama)
{
    const struct {
        std::vector<std::string> cli;  // "@" ending an argument stands for the file
        std::vector<std::string> direto;
        const char* extensao;
        StatusSaida status;
    } casos[] = {
        {{"diagrama", "ts", "--ponto", "1,80,480", "--ponto", "2,10,3000", "-o", "@"},
         {"ts", "--ponto", "1,80,480", "--ponto", "2,10,3000", "-o", "@"}, ".svg", StatusSaida::Calculado},
        {{"--ponto=1,80,480", "--largura=640", "diagrama", "--altura", "480", "hs", "--saida=@"},
         {"hs", "--ponto", "1,80,480", "-o", "@", "--largura", "640", "--altura", "480"}, ".png",
         StatusSaida::Calculado},
        {{"diagrama", "ts", "--ponto", "3,0.01,17.5", "-o", "@"}, {"ts", "--ponto", "3,0.01,17.5", "-o", "@"}, ".svg",
         StatusSaida::Aviso},
        {{"diagrama", "hs", "--ponto", "3,0.01,17.5", "--ponto", "4,10,1.5", "-o", "@"},
         {"hs", "--ponto", "3,0.01,17.5", "--ponto", "4,10,1.5", "-o", "@"}, ".png", StatusSaida::ErroDeCalculo},
        {{"diagrama", "pv", "-o", "@"}, {"pv", "-o", "@"}, ".svg", StatusSaida::ErroDeUso},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(Rotulo(caso.cli));
        PastaTemporaria pasta;
        const std::string arquivoCli = pasta / (std::string("cli") + caso.extensao);
        const std::string arquivoDireto = pasta / (std::string("direto") + caso.extensao);
        const auto preencher = [](std::vector<std::string> argumentos, const std::string& arquivo) {
            for (std::string& a : argumentos)
                if (a.ends_with('@'))
                    a.replace(a.size() - 1, 1, arquivo);
            return argumentos;
        };
        const Execucao cli = Executar(PROGRAMA, preencher(caso.cli, arquivoCli), "", LOCALIDADE_C);
        const Execucao direto = Executar(DIAGRAMA, preencher(caso.direto, arquivoDireto), "", LOCALIDADE_C);
        EXPECT_EQ(cli.status, Status(caso.status));
        EXPECT_EQ(direto.status, Status(caso.status));
        EXPECT_EQ(cli.saida, "");
        EXPECT_EQ(direto.saida, "");
        if (caso.status == StatusSaida::ErroDeUso) {
            EXPECT_FALSE(std::filesystem::exists(arquivoCli));
            EXPECT_TRUE(cli.erros.starts_with("aquatab-cli diagrama: diagrama desconhecido: pv")) << cli.erros;
            EXPECT_NE(cli.erros.find("\nUso: aquatab-cli diagrama ts|hs|ph "), std::string::npos) << cli.erros;
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(arquivoCli));
        EXPECT_TRUE(Conteudo(arquivoCli) == Conteudo(arquivoDireto));
        std::string erros = direto.erros;
        for (std::size_t i; (i = erros.find("aquatab-diagrama: ")) != std::string::npos;)
            erros.replace(i, std::strlen("aquatab-diagrama"), "aquatab-cli diagrama");
        EXPECT_EQ(cli.erros, erros);
    }
}

// The options of the line are checked by the command line itself first.
TEST(Diagrama, OpcoesDeOutraFormaOuSemValorSai2)
{
    const struct {
        std::vector<std::string> argumentos;
        const char* mensagem;
    } casos[] = {
        {{"diagrama", "ts", "--csv", "-o", "d.svg"}, "a opção --csv não vale com diagrama"},
        {{"--completo", "diagrama", "ts", "-o", "d.svg"}, "a opção --completo não vale com diagrama"},
        {{"diagrama", "ts", "-o"}, "a opção -o precisa de um valor (ARQUIVO)"},
        {{"diagrama", "ts", "--largura", "50", "-o", "d.svg"}, "--largura deve estar entre 100 e 10000 pixels: 50"},
        {{"tabela", "saturacao", "--pressoes", "1", "--ponto", "1,80,480"}, "a opção --ponto só vale com diagrama"},
        {{"1", "80", "480", "-o", "d.svg"}, "a opção --saida só vale com diagrama"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(Rotulo(caso.argumentos));
        const Execucao e = Executar(PROGRAMA, caso.argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
        EXPECT_EQ(e.saida, "");
        EXPECT_TRUE(e.erros.starts_with(std::string("aquatab-cli: ") + caso.mensagem + "\nUso: aquatab-cli "))
            << e.erros;
    }
}

// The diagram's program is found beside aquatab-cli, then on PATH; without
// it, one clear message and exit 2.
TEST(Diagrama, ProgramaDoDiagramaJuntoNoPathOuAusente)
{
    PastaTemporaria sozinho, juntos;
    const auto copiar = [](const std::string& de, const std::string& para) {
        std::filesystem::copy_file(de, para);
        std::filesystem::permissions(para, std::filesystem::perms::owner_all);
    };
    copiar(PROGRAMA, sozinho / "aquatab-cli");
    copiar(PROGRAMA, juntos / "aquatab-cli");
    copiar(DIAGRAMA, juntos / "aquatab-diagrama");
    const std::string pastaDoDiagrama = std::filesystem::path(DIAGRAMA).parent_path().string();

    PastaTemporaria saida;
    const auto desenhar = [&saida](const std::string& programa, const std::string& path) {
        // env(1) replaces PATH, which the child would otherwise inherit.
        return Executar("/usr/bin/env", {"PATH=" + path, programa, "diagrama", "ts", "-o", saida / "d.svg"}, "",
                        LOCALIDADE_C);
    };
    Execucao e = desenhar(sozinho / "aquatab-cli", "/nenhuma");
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
    EXPECT_EQ(e.saida, "");
    EXPECT_TRUE(e.erros.starts_with("aquatab-cli: o programa que desenha os diagramas, aquatab-diagrama, não foi "
                                    "encontrado (procurado em "))
        << e.erros;
    EXPECT_TRUE(e.erros.ends_with(" e no PATH)\n")) << e.erros;
    EXPECT_FALSE(std::filesystem::exists(saida / "d.svg"));

    e = desenhar(sozinho / "aquatab-cli", "/nenhuma:" + pastaDoDiagrama);
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado)) << e.erros;
    EXPECT_TRUE(std::filesystem::remove(saida / "d.svg"));

    e = desenhar(juntos / "aquatab-cli", "/nenhuma");
    EXPECT_EQ(e.status, Status(StatusSaida::Calculado)) << e.erros;
    EXPECT_TRUE(std::filesystem::remove(saida / "d.svg"));
}

#else
// A build without the diagrams (Qt): the command form says that it finds no
// program to draw them, as a wrong usage.
TEST(Diagrama, SemOProgramaDoDiagramaSai2)
{
    const Execucao e = Executar(PROGRAMA, {"diagrama", "ts", "-o", "d.svg"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
    EXPECT_NE(e.erros.find("aquatab-diagrama"), std::string::npos) << e.erros;
}
#endif

// The exact mode gives the default mode's state to the solver's accuracy, in
// both forms, hs too; beyond 190 bar it computes, and names its limit above
// 1000 bar; the tables take it.
TEST(Exato, OneStateAndBatchAgreeWithTheDefaultMode)
{
    const Execucao padrao = Executar(PROGRAMA, {"--csv"}, "1,80,480\n2,10,3000\n3,150,5.3\n4,10,0.5\n", LOCALIDADE_C);
    const Execucao exato =
        Executar(PROGRAMA, {"--exato", "--csv", "--tarefas", "2"}, "1,80,480\n2,10,3000\n3,150,5.3\n4,10,0.5\n",
                 LOCALIDADE_C);
    EXPECT_EQ(exato.status, Status(StatusSaida::Calculado));
    const std::vector<std::string> a = Linhas(padrao.saida), b = Linhas(exato.saida);
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(a[0], b[0]);
    for (std::size_t i = 1; i < a.size(); ++i) {
        // The eight numbers after the three inputs: within 1e-6 relative.
        std::vector<double> x, y;
        std::istringstream sa(a[i]), sb(b[i]);
        std::string ca, cb;
        for (int c = 0; std::getline(sa, ca, ',') && std::getline(sb, cb, ','); ++c)
            if (c >= 3 && c < 11) {
                EXPECT_NEAR(std::stod(cb), std::stod(ca), 1e-6 * std::fabs(std::stod(ca)) + 1e-9) << a[i];
            }
    }
    // One state: the same texts at five digits.
    EXPECT_EQ(Executar(PROGRAMA, {"--exato", "1", "80", "480"}, "", LOCALIDADE_C).saida,
              Executar(PROGRAMA, {"1", "80", "480"}, "", LOCALIDADE_C).saida);
    EXPECT_EQ(Executar(PROGRAMA, {"--exato", "--par", "hs", "3000", "7"}, "", LOCALIDADE_C).saida,
              Executar(PROGRAMA, {"--par", "hs", "3000", "7"}, "", LOCALIDADE_C).saida);
    const Execucao alta = Executar(PROGRAMA, {"--exato", "1", "250", "400"}, "", LOCALIDADE_C);
    EXPECT_EQ(alta.status, Status(StatusSaida::Calculado)) << alta.erros;
    EXPECT_NE(alta.saida.find("2.5000E+002"), std::string::npos) << alta.saida;
    const Execucao acima = Executar(PROGRAMA, {"--exato", "1", "1001", "25"}, "", LOCALIDADE_C);
    EXPECT_EQ(acima.status, Status(StatusSaida::ErroDeCalculo));
    EXPECT_NE(acima.erros.find("1000 bar"), std::string::npos) << acima.erros;
    const Execucao tabela = Executar(PROGRAMA, {"tabela", "superaquecido", "--exato", "--pressoes", "190,1000",
                                                "--temperaturas", "300"}, "", LOCALIDADE_C);
    EXPECT_EQ(tabela.status, Status(StatusSaida::Calculado)) << tabela.erros;
    EXPECT_EQ(Linhas(tabela.saida).size(), 3u);
    EXPECT_EQ(Executar(PROGRAMA, {"tabela", "superaquecido", "--pressoes", "1000", "--temperaturas", "300"}, "",
                       LOCALIDADE_C).status,
              Status(StatusSaida::ErroDeUso));
}

}  // namespace

namespace {

TEST(Dialeto, OpcoesRuinsOuForaDeLugarSaem2)
{
    const struct {
        std::vector<std::string> argumentos;
        std::vector<std::pair<std::string, std::string>> ambiente;
        const char* mensagem;
    } casos[] = {
        {{"--csv", "--separador", "ab"}, LOCALIDADE_C,
         "--separador espera um só caractere (como ',', ';', '|' ou tab), não 'ab'"},
        {{"--csv", "--separador="}, LOCALIDADE_C, "--separador espera um só caractere"},
        {{"--csv", "--separador", "\""}, LOCALIDADE_C, "o separador de campos não pode ser aspas, CR nem LF"},
        {{"--csv", "--separador", "\r"}, LOCALIDADE_C, "o separador de campos não pode ser aspas, CR nem LF"},
        {{"--csv", "--separador", "\n"}, LOCALIDADE_C, "o separador de campos não pode ser aspas, CR nem LF"},
        {{"--csv", "--separador", "7"}, LOCALIDADE_C, "o separador de campos não pode ser um caractere de número: '7'"},
        {{"--csv", "--decimal", ";"}, LOCALIDADE_C, "--decimal espera '.' ou ',', não ';'"},
        {{"--csv", "--decimal", ","}, LOCALIDADE_C,
         "o separador de campos não pode ser o separador decimal ',' (escolha outro com --separador, como ';')"},
        {{"--csv", "--separador", "."}, LOCALIDADE_C, "o separador de campos não pode ser o separador decimal '.'"},
        {{"--csv", "--csv-local", "--separador", ","}, {{"LC_ALL", "pt_BR.UTF-8"}},
         "o separador de campos não pode ser o separador decimal ','"},
        {{"--csv", "--csv-local", "--decimal", ","}, LOCALIDADE_C,
         "o separador de campos não pode ser o separador decimal ','"},
        {{"1", "80", "480", "--decimal", ","}, LOCALIDADE_C,
         "--separador, --decimal e --csv-local só valem com --csv ou tabela"},
        {{"--csv-local", "1", "80", "480"}, LOCALIDADE_C,
         "--separador, --decimal e --csv-local só valem com --csv ou tabela"},
        {{"tabela", "saturacao", "--pressoes", "1", "--formato", "texto", "--separador", ";"}, LOCALIDADE_C,
         "--separador, --decimal e --csv-local só valem com o formato csv"},
        {{"tabela", "saturacao", "--pressoes", "1", "--separador", "\""}, LOCALIDADE_C,
         "o separador de campos não pode ser aspas, CR nem LF"},
        {{"diagrama", "ts", "-o", "x.svg", "--separador", ";"}, LOCALIDADE_C,
         "a opção --separador não vale com diagrama"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(Rotulo(caso.argumentos));
        const Execucao e = Executar(PROGRAMA, caso.argumentos, "4,10,0.5\n", caso.ambiente);
        EXPECT_EQ(e.status, Status(StatusSaida::ErroDeUso));
        EXPECT_EQ(e.saida, "");
        EXPECT_TRUE(e.erros.starts_with(std::string("aquatab-cli: ") + caso.mensagem)) << e.erros;
    }
}

// The rows of the batch and of a table in another dialect, as a spreadsheet
// of that locale reads them; the default bytes otherwise.
TEST(Dialeto, LoteETabelaNoDialetoPedidoOuNoDaLocalidade)
{
    const std::string entrada = "opcao;pressao_bar;valor\n1;80;480\n4;10;0,5\n1;250;1500\n1;\"1;5\";480\n";
    const Execucao e = Executar(PROGRAMA, {"--csv", "--separador", ";", "--decimal", ","}, entrada, LOCALIDADE_C);
    EXPECT_EQ(e.status, Status(StatusSaida::ErroDeCalculo));
    const std::vector<std::string> linhas = Linhas(e.saida);
    ASSERT_EQ(linhas.size(), 5u) << e.saida;
    std::string cabecalho = CABECALHO;
    std::replace(cabecalho.begin(), cabecalho.end(), ',', ';');
    EXPECT_EQ(linhas[0] + "\n", cabecalho);
    EXPECT_TRUE(linhas[1].starts_with("1;80;480;0,0403")) << linhas[1];
    EXPECT_TRUE(linhas[2].starts_with("4;10;0,5;0,0977860")) << linhas[2];
    EXPECT_TRUE(linhas[3].ends_with(";\"" + std::string(AVISO_PRESSAO_LIMITADA) + "; " + AVISO_TEMPERATURA_LIMITADA +
                                    "\";"))
        << linhas[3];
    EXPECT_EQ(linhas[4], "1;\"1;5\";480;;;;;;;;;;;\"'1;5' is not a valid floating point value.\"") << linhas[4];

    // The tabulation by name or as itself.
    const Execucao tab = Executar(PROGRAMA, {"--csv", "--separador", "tab"}, "4\t10\t0.5\n", LOCALIDADE_C);
    EXPECT_EQ(tab.status, Status(StatusSaida::Calculado));
    EXPECT_TRUE(tab.saida.find("\n4\t10\t0.5\t0.0977860") != std::string::npos) << tab.saida;
    EXPECT_EQ(Executar(PROGRAMA, {"--csv", "--separador=\t"}, "4\t10\t0.5\n", LOCALIDADE_C).saida, tab.saida);

    // --csv-local: ';' and ',' where the decimal is a comma, however the locale is named.
    for (const auto& ambiente : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"LC_ALL", "pt_BR.UTF-8"}}, {{"LANG", "de_DE.UTF-8"}}, {{"LANG", "C"}, {"LC_NUMERIC", "pt_BR.UTF-8"}}}) {
        SCOPED_TRACE(ambiente.back().first + "=" + ambiente.back().second);
        EXPECT_EQ(Executar(PROGRAMA, {"--csv", "--csv-local"}, entrada, ambiente).saida, e.saida);
        // Given explicitly, the separator wins.
        std::string barra = entrada;
        std::replace(barra.begin(), barra.end(), ';', '|');
        EXPECT_EQ(Executar(PROGRAMA, {"--csv-local", "--csv", "--separador", "|"}, barra, ambiente).saida,
                  Executar(PROGRAMA, {"--csv", "--separador", "|", "--decimal", ","}, barra, LOCALIDADE_C).saida);
        const std::vector<std::string> tabela = {"tabela", "saturacao", "--pressoes", "1,10", "--csv-local"};
        std::vector<std::string> explicita = tabela;
        explicita.back() = "--separador=;";
        explicita.push_back("--decimal=,");
        EXPECT_EQ(Executar(PROGRAMA, tabela, "", ambiente).saida, Executar(PROGRAMA, explicita, "", LOCALIDADE_C).saida);
    }
    // Where the decimal is a point, --csv-local is the default, byte for byte.
    const std::string padrao = "opcao,pressao_bar,valor\n1,80,480\n4,10,0.5\n";
    EXPECT_EQ(Executar(PROGRAMA, {"--csv", "--csv-local"}, padrao, LOCALIDADE_C).saida,
              Executar(PROGRAMA, {"--csv"}, padrao, {{"LC_ALL", "pt_BR.UTF-8"}}).saida);

    // A table with ';' and ',' has the same fields as the default one.
    const Execucao tabela =
        Executar(PROGRAMA, {"tabela", "superaquecido", "--pressoes", "1,10", "--temperaturas", "100,200", "--separador",
                            ";", "--decimal", ","},
                 "", LOCALIDADE_C);
    EXPECT_EQ(tabela.status, Status(StatusSaida::Calculado));
    std::string mapeada = tabela.saida;
    std::replace(mapeada.begin(), mapeada.end(), ',', '.');
    std::replace(mapeada.begin(), mapeada.end(), ';', ',');
    EXPECT_EQ(mapeada, Executar(PROGRAMA, {"tabela", "superaquecido", "--pressoes", "1,10", "--temperaturas", "100,200"},
                                "", LOCALIDADE_C)
                           .saida);
}

}  // namespace
