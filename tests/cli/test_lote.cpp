// The batch processor: rows in order, columns, header, blanks, quoting and diagnostics.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include <csv.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "calc/Calculo.h"
#include "cli/Lote.h"
#include "platform/Diagnostico.h"

namespace {

constexpr std::size_t COLUNAS = 14;
constexpr std::size_t AVISO = 12;
constexpr std::size_t ERRO = 13;
constexpr char NAO_CONVERGIU[] = "SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO";

using Linha = std::vector<std::string>;

// Reads the output back with an independent CSV parser.
std::vector<Linha> LerCsv(const std::string& texto)
{
    struct Coleta {
        std::vector<Linha> linhas{Linha{}};
    } coleta;
    csv_parser parser;
    csv_init(&parser, 0);
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    auto campo = [](void* dados, std::size_t n, void* c) {
        static_cast<Coleta*>(c)->linhas.back().emplace_back(static_cast<const char*>(dados), n);
    };
    auto fim = [](int, void* c) { static_cast<Coleta*>(c)->linhas.emplace_back(); };
    csv_parse(&parser, texto.data(), texto.size(), campo, fim, &coleta);
    csv_fini(&parser, campo, fim, &coleta);
    csv_free(&parser);
    coleta.linhas.pop_back();
    return coleta.linhas;
}

double Numero(const std::string& campo)
{
    double valor = 0;
    const auto [fim, erro] = std::from_chars(campo.data(), campo.data() + campo.size(), valor);
    EXPECT_TRUE(erro == std::errc() && fim == campo.data() + campo.size()) << "'" << campo << "'";
    return valor;
}

class LoteTeste : public ::testing::Test {
protected:
    // Diagnostic lines go to a pipe that the test reads.
    void SetUp() override
    {
        ASSERT_EQ(::pipe2(canal_, O_NONBLOCK), 0);
        DefinirCanalDiagnostico(canal_[1]);
    }
    void TearDown() override
    {
        DefinirCanalDiagnostico(STDOUT_FILENO);
        ::close(canal_[0]);
        ::close(canal_[1]);
    }

    // The whole output for the input fed in pieces of `pedaco` bytes (0: at once).
    std::string Processar(const std::string& entrada, std::size_t pedaco = 0)
    {
        ProcessadorLote lote;
        std::string saida;
        const std::size_t passo = pedaco == 0 ? std::max<std::size_t>(entrada.size(), 1) : pedaco;
        for (std::size_t i = 0; i < entrada.size(); i += passo) {
            lote.Alimentar(std::string_view(entrada).substr(i, passo));
            saida += lote.Saida();
            lote.Saida().clear();
        }
        lote.Concluir();
        saida += lote.Saida();
        linhas_ = lote.Linhas();
        falhas_ = lote.Falhas();
        return saida;
    }

    std::vector<Linha> Linhas(const std::string& entrada)
    {
        std::vector<Linha> linhas = LerCsv(Processar(entrada));
        EXPECT_FALSE(linhas.empty());
        for (const Linha& linha : linhas)
            EXPECT_EQ(linha.size(), COLUNAS);
        if (!linhas.empty())
            linhas.erase(linhas.begin());  // the header
        return linhas;
    }

    std::string Diagnosticos()
    {
        std::string texto;
        char bloco[512];
        for (ssize_t n; (n = ::read(canal_[0], bloco, sizeof bloco)) > 0;)
            texto.append(bloco, static_cast<std::size_t>(n));
        return texto;
    }

    void ConferirCalculada(const Linha& linha, const char* opcao, const char* pressao, const char* valor)
    {
        SCOPED_TRACE(std::string(opcao) + "," + pressao + "," + valor);
        ASSERT_EQ(linha.size(), COLUNAS);
        EXPECT_EQ(linha[0], opcao);
        EXPECT_EQ(linha[1], pressao);
        EXPECT_EQ(linha[2], valor);
        const EstadoJanela e = CalcularEstadoJanela(LerTextosOpcao(opcao, pressao, valor, '.'));
        const long double esperados[] = {e.volume,  e.temperatura, e.pressao, e.energia,
                                         e.entalpia, e.entropia,   e.exergia, e.metatitulo};
        for (std::size_t i = 0; i < std::size(esperados); ++i)
            EXPECT_EQ(Numero(linha[3 + i]), static_cast<double>(esperados[i])) << "column " << 3 + i;
        EXPECT_EQ(linha[11], std::to_string(e.regiao));
        EXPECT_EQ(linha[ERRO], "");
    }

    void ConferirFalha(const Linha& linha, const Linha& entrada, const std::string& erro)
    {
        ASSERT_EQ(linha.size(), COLUNAS);
        EXPECT_EQ(Linha(linha.begin(), linha.begin() + 3), entrada);
        for (std::size_t i = 3; i < AVISO; ++i)
            EXPECT_EQ(linha[i], "") << "column " << i;
        EXPECT_EQ(linha[ERRO], erro);
    }

    int canal_[2];
    uint64_t linhas_ = 0;
    uint64_t falhas_ = 0;
};

TEST_F(LoteTeste, CabecalhoDeSaida)
{
    EXPECT_EQ(Processar(""),
              "opcao,pressao_bar,valor,v_m3kg,t_C,p_bar,u_kJkg,h_kJkg,s_kJkgK,exergia_kJkg,metatitulo,regiao,"
              "aviso,erro\n");
    EXPECT_EQ(linhas_, 0u);
}

TEST_F(LoteTeste, LinhasBoasRuinsEFalhasNaOrdemComSuasColunas)
{
    const std::vector<Linha> linhas = Linhas(
        "opcao,pressao_bar,valor\n"
        "1,80,480\n"
        "1,abc,480\n"
        "2,10,3000\n"
        "1,0,20\n"
        "1,80,1E400\n"
        "1,80\n"
        "1,80,480,9\n"
        "5,10,1\n"
        "4,10,0.5\n");
    ASSERT_EQ(linhas.size(), 9u);
    ConferirCalculada(linhas[0], "1", "80", "480");
    ConferirFalha(linhas[1], {"1", "abc", "480"}, "'abc' is not a valid floating point value.");
    ConferirCalculada(linhas[2], "2", "10", "3000");
    ConferirFalha(linhas[3], {"1", "0", "20"}, "Pressão fora da faixa aceita (do ponto triplo a 190 bar)");
    ConferirFalha(linhas[4], {"1", "80", "1E400"}, "Floating point overflow.");
    ConferirFalha(linhas[5], {"1", "80", ""}, "Esperados 3 campos (opcao,pressao_bar,valor), lidos 2.");
    ConferirFalha(linhas[6], {"1", "80", "480"}, "Esperados 3 campos (opcao,pressao_bar,valor), lidos 4.");
    ConferirFalha(linhas[7], {"5", "10", "1"}, "Opção inválida: use 1, 2, 3 ou 4.");
    ConferirCalculada(linhas[8], "4", "10", "0.5");
    EXPECT_EQ(linhas_, 9u);
    EXPECT_EQ(falhas_, 6u);
}

TEST_F(LoteTeste, PrimeiraLinhaSemNumeroEhCabecalho)
{
    const struct {
        const char* primeira;
        std::size_t linhas;
    } casos[] = {
        {"opcao,pressao_bar,valor", 1},
        {"a;b", 1},
        {"1,80,480", 2},
        {"x,80,480", 2},  // a bad row, not a header: one numeric field
        {"opcao,pressao_bar,1", 2},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.primeira);
        EXPECT_EQ(Linhas(std::string(caso.primeira) + "\n4,10,0.5\n").size(), caso.linhas);
    }
    // Only the first row can be a header.
    const std::vector<Linha> linhas = Linhas("4,10,0.5\nopcao,pressao_bar,valor\n");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[1][ERRO], "'opcao' is not a valid integer value.");
}

TEST_F(LoteTeste, LinhasEmBrancoSaoPuladasEAUltimaSemFimDeLinhaConta)
{
    const std::vector<Linha> linhas = Linhas("\n\nopcao,pressao_bar,valor\r\n\r\n   \n1,80,480\r\n\t\n4,10,0.5");
    ASSERT_EQ(linhas.size(), 2u);
    ConferirCalculada(linhas[0], "1", "80", "480");
    ConferirCalculada(linhas[1], "4", "10", "0.5");
}

TEST_F(LoteTeste, CamposComVirgulaOuAspasVoltamEntreAspas)
{
    const std::string saida = Processar("\"1\",\"1,5\",480\n1,\"8\"\"0\",480\n\"4\",10,\"0.5\"\n");
    EXPECT_NE(saida.find("\n1,\"1,5\",480,,,,,,,,,,,\"'1,5' is not a valid floating point value.\"\n"),
              std::string::npos)
        << saida;
    EXPECT_NE(saida.find("\n1,\"8\"\"0\",480,,,,,,,,,,,\"'8\"\"0' is not a valid floating point value.\"\n"),
              std::string::npos)
        << saida;
    const std::vector<Linha> linhas = LerCsv(saida);
    ASSERT_EQ(linhas.size(), 4u);
    ConferirCalculada(linhas[3], "4", "10", "0.5");
}

TEST_F(LoteTeste, BrancosDosCamposSeguemAsRegrasDaJanela)
{
    const std::vector<Linha> linhas = Linhas("4, 10 , 0.5 \n4 ,10,0.5\n");
    ASSERT_EQ(linhas.size(), 2u);
    ConferirCalculada(linhas[0], "4", " 10 ", " 0.5 ");
    ConferirFalha(linhas[1], {"4 ", "10", "0.5"}, "'4 ' is not a valid integer value.");
}

TEST_F(LoteTeste, MarcaDeOrdemUtf8NoInicioEhIgnorada)
{
    EXPECT_EQ(Linhas("\xEF\xBB\xBFopcao,pressao_bar,valor\n4,10,0.5\n").size(), 1u);
    const std::vector<Linha> linhas = Linhas("\xEF\xBB\xBF" "4,10,0.5\n");
    ASSERT_EQ(linhas.size(), 1u);
    ConferirCalculada(linhas[0], "4", "10", "0.5");
}

TEST_F(LoteTeste, OResultadoNaoDependeDosPedacosLidos)
{
    const std::string entrada =
        "\xEF\xBB\xBFopcao,pressao_bar,valor\r\n1,80,480\r\n\r\n\"1\",\"1,5\",480\n1,180,-50\n2,10,3000";
    const std::string inteiro = Processar(entrada);
    for (const std::size_t pedaco : {1u, 2u, 7u, 64u}) {
        EXPECT_EQ(Processar(entrada, pedaco), inteiro) << "pieces of " << pedaco;
        EXPECT_EQ(linhas_, 4u);
    }
}

TEST_F(LoteTeste, DiagnosticoVaiAoCanalEAoAvisoDaSuaLinha)
{
    ProcessadorLote lote;
    lote.Alimentar("1,180,-50\n");
    // Written out after its row, not left in the channel's buffer.
    EXPECT_EQ(Diagnosticos(), std::string(NAO_CONVERGIU) + "\r\n");
    lote.Alimentar("1,80,480\n");
    lote.Concluir();
    const std::vector<Linha> linhas = LerCsv(lote.Saida());
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[1][AVISO], NAO_CONVERGIU);
    EXPECT_EQ(linhas[1][ERRO], "");
    EXPECT_EQ(linhas[1][11], "1");
    EXPECT_EQ(linhas[2][AVISO], "");
    EXPECT_EQ(Diagnosticos(), "");
}

TEST_F(LoteTeste, CanalInutilizavelFalhaSoALinhaQueEscreve)
{
    int par[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
    DefinirCanalDiagnostico(par[0]);  // a socket: no line can be written there
    const std::vector<Linha> linhas = Linhas("1,80,480\n1,180,-50\n4,10,0.5\n");
    ::close(par[0]);
    ::close(par[1]);
    ASSERT_EQ(linhas.size(), 3u);
    ConferirCalculada(linhas[0], "1", "80", "480");
    ConferirFalha(linhas[1], {"1", "180", "-50"}, "I/O error 103.");
    ConferirCalculada(linhas[2], "4", "10", "0.5");
}

}  // namespace
