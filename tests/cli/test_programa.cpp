// The executable from the outside: texts on its streams and its exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Processo.h"

namespace {

const std::string PROGRAMA = AQUATAB_CLI;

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
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.saida, JANELA_INICIAL);
    EXPECT_EQ(e.erros, "");
}

TEST(UmEstado, LocalidadeComVirgulaLeEEscreveVirgula)
{
    for (const auto& ambiente : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"LC_ALL", "pt_BR.UTF-8"}},
             {{"LANG", "de_DE.UTF-8"}},
             {{"LANG", "C"}, {"LC_NUMERIC", "pt_BR.UTF-8"}}}) {
        SCOPED_TRACE(ambiente.back().first + "=" + ambiente.back().second);
        Execucao e = Executar(PROGRAMA, {"1", "80,0", "480"}, "", ambiente);
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.saida, JANELA_INICIAL_VIRGULA);

        e = Executar(PROGRAMA, {"4", "10", "0.5"}, "", ambiente);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.saida, "");
        EXPECT_EQ(e.erros, "'0.5' is not a valid floating point value.\n");
    }
    // LC_ALL wins over LANG.
    const Execucao e = Executar(PROGRAMA, {"1", "80.0", "480"}, "", {{"LANG", "pt_BR.UTF-8"}, {"LC_ALL", "C"}});
    EXPECT_EQ(e.saida, JANELA_INICIAL);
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
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.argumentos[0] + "|" + caso.argumentos[1] + "|" + caso.argumentos[2]);
        const Execucao e = Executar(PROGRAMA, caso.argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.saida, "");
        EXPECT_EQ(e.erros, caso.mensagem);
    }
}

TEST(UmEstado, LinhaDeDiagnosticoVaiParaOErroPadraoEOCalculoSegue)
{
    const Execucao e = Executar(PROGRAMA, {"1", "180", "-50"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.erros, std::string(NAO_CONVERGIU) + "\r\n");
    EXPECT_TRUE(e.saida.starts_with("Pressão (bar): ")) << e.saida;
    EXPECT_TRUE(e.saida.ends_with("Região: 1\n")) << e.saida;
}

TEST(Uso, StatusDeSaida)
{
    const struct {
        std::vector<std::string> argumentos;
        int status;
        bool usoNaSaida;
        bool usoNosErros;
    } casos[] = {
        {{"--help"}, 0, true, false},
        {{"-h"}, 0, true, false},
        {{}, 2, false, true},
        {{"1", "80"}, 2, false, true},
        {{"1", "80", "480", "0"}, 2, false, true},
        {{"--csv", "a.csv", "b.csv"}, 2, false, true},
        {{"--desconhecida", "80", "480"}, 2, false, true},
    };
    for (const auto& caso : casos) {
        std::string rotulo;
        for (const auto& a : caso.argumentos)
            rotulo += a + " ";
        SCOPED_TRACE(rotulo);
        const Execucao e = Executar(PROGRAMA, caso.argumentos, "", LOCALIDADE_C);
        EXPECT_EQ(e.status, caso.status);
        EXPECT_EQ(e.saida.starts_with("Uso: aquatab-cli OPCAO PRESSAO VALOR\n"), caso.usoNaSaida);
        EXPECT_EQ(e.erros.starts_with("Uso: aquatab-cli OPCAO PRESSAO VALOR\n"), caso.usoNosErros);
    }
}

TEST(Uso, SaidaImpossivelDeEscreverSai2)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    Execucao e = Executar(PROGRAMA, {"1", "80", "480"}, "", LOCALIDADE_C, "/dev/full");
    EXPECT_EQ(e.status, 2);
    EXPECT_NE(e.erros.find("erro ao escrever a saída"), std::string::npos) << e.erros;
    e = Executar(PROGRAMA, {"--csv"}, "1,80,480\n", LOCALIDADE_C, "/dev/full");
    EXPECT_EQ(e.status, 2);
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
    EXPECT_EQ(e.status, 1);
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
    EXPECT_TRUE(linhas[3].ends_with(std::string(",1,") + NAO_CONVERGIU + ",\n")) << linhas[3];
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
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.saida.find("\n4,10,0.5,0.0977860"), std::string::npos) << e.saida;
    EXPECT_NE(e.saida.find("\n4,10,\"0,5\",,,,,,,,,,,\"'0,5' is not a valid floating point value.\"\n"),
              std::string::npos)
        << e.saida;
}

TEST(Lote, StatusDeSaida)
{
    const ArquivoTemporario bom("opcao,pressao_bar,valor\n1,80,480\n2,10,3000\n");
    Execucao e = Executar(PROGRAMA, {"--csv", bom.Caminho()}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.erros, "") << "no progress line when standard error is not a terminal";

    e = Executar(PROGRAMA, {"--csv"}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, 0) << "an empty batch computes every row it has";
    EXPECT_EQ(e.saida, CABECALHO);

    const std::string inexistente = bom.Caminho() + ".nao-existe";
    e = Executar(PROGRAMA, {"--csv", inexistente}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.saida, "");
    EXPECT_EQ(e.erros, "aquatab-cli: não foi possível abrir '" + inexistente + "': No such file or directory\n");

    const std::string pasta = std::filesystem::temp_directory_path().string();
    e = Executar(PROGRAMA, {"--csv", pasta}, "", LOCALIDADE_C);
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.saida, "");
    EXPECT_NE(e.erros.find("não foi possível ler '" + pasta + "'"), std::string::npos) << e.erros;
}

}  // namespace
