// The batch: rows in order with their columns, header, blanks, quoting, limits,
// diagnostics and warnings, and the same bytes for any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <csv.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "calc/Calculo.h"
#include "calc/ErroUso.h"
#include "tests/calc/Atalhos.h"
#include "calc/Csv.h"
#include "calc/Calculo.h"
#include "calc/Propriedades.h"
#include "cli/Lote.h"
#include "cli/Status.h"
#include "platform/Diagnostico.h"

namespace {

// 14 columns in the default output: three input columns, then the state columns up to regiao, then
// aviso and erro, as the header below lists.
constexpr std::size_t COLUNAS = COLUNAS_ENTRADA.size() + COLUNAS_ESTADO.size() + COLUNAS_FINAIS.size();
// Index of regiao, the last state column: 3 + 9 - 1 = 11.
constexpr std::size_t REGIAO = COLUNAS_ENTRADA.size() + COLUNAS_ESTADO.size() - 1;
// The two final columns, aviso and erro, are the last two: 12 and 13.
constexpr std::size_t AVISO = COLUNAS - 2;
constexpr std::size_t ERRO = COLUNAS - 1;
// Text of the diagnostic that a row stopped at its iteration limit produces, both on the channel
// and in the aviso column.
constexpr char NAO_CONVERGIU[] = "SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO";

using Linha = std::vector<std::string>;

// Reads the output back with an independent CSV parser.
std::vector<Linha> LerCsv(const std::string& texto, char separador = ',')
{
    struct Coleta {
        // Starts with one open row. fim opens a new row after each record, so after the last
        // record one empty row is left over and is dropped at the end.
        std::vector<Linha> linhas{Linha{}};
    } coleta;
    csv_parser parser;
    csv_init(&parser, 0);
    csv_set_delim(&parser, static_cast<unsigned char>(separador));
    // No byte counts as a space, so blanks around fields are kept, as the batch writes them.
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    auto campo = [](void* dados, std::size_t n, void* c) {
        static_cast<Coleta*>(c)->linhas.back().emplace_back(static_cast<const char*>(dados), n);
    };
    auto fim = [](int, void* c) { static_cast<Coleta*>(c)->linhas.emplace_back(); };
    csv_parse(&parser, texto.data(), texto.size(), campo, fim, &coleta);
    // csv_fini delivers a last row that has no line end.
    csv_fini(&parser, campo, fim, &coleta);
    csv_free(&parser);
    coleta.linhas.pop_back();
    return coleta.linhas;
}

// Parses the whole field or fails the test: "1.5x" has trailing bytes, and an empty field is not a
// number.
double Numero(const std::string& campo)
{
    double valor = 0;
    const auto [fim, erro] = std::from_chars(campo.data(), campo.data() + campo.size(), valor);
    EXPECT_TRUE(erro == std::errc() && fim == campo.data() + campo.size()) << "'" << campo << "'";
    return valor;
}

// Joins with "; ", the separator the batch puts between messages in the aviso column: {"a", "b"}
// gives "a; b".
std::string Juntar(std::initializer_list<std::string_view> partes)
{
    std::string texto;
    for (const std::string_view parte : partes) {
        if (!texto.empty())
            texto += "; ";
        texto += parte;
    }
    return texto;
}

class LoteTeste : public ::testing::Test {
protected:
    // Diagnostic lines go to a pipe that the test reads.
    void SetUp() override
    {
        // Non-blocking, so Diagnosticos stops at an empty pipe instead of waiting.
        ASSERT_EQ(::pipe2(canal_, O_NONBLOCK), 0);
        DefinirCanalDiagnostico(canal_[1]);
    }
    void TearDown() override
    {
        // Diagnostics go back to stdout before the pipe is closed, so no later write lands on a
        // closed descriptor.
        DefinirCanalDiagnostico(STDOUT_FILENO);
        ::close(canal_[0]);
        ::close(canal_[1]);
    }

    // The whole output for the input read in pieces of `pedaco` bytes (0: at once).
    std::string Processar(const std::string& entrada, OpcoesLote opcoes = {}, std::size_t pedaco = 0)
    {
        std::size_t lido = 0;
        const std::size_t passo = pedaco == 0 ? std::max<std::size_t>(entrada.size(), 1) : pedaco;
        std::string saida;
        // ProcessarLote pulls input through the first callback and pushes output through the
        // second. The summary is kept for the test to check.
        resumo_ = ProcessarLote(
            [&](char* buffer, std::size_t capacidade) {
                // No more than the piece, the buffer's capacity and the bytes left. It returns 0
                // once all the input has been handed over.
                const std::size_t n = std::min({passo, capacidade, entrada.size() - lido});
                entrada.copy(buffer, n, lido);
                lido += n;
                return n;
            },
            [&](std::string_view texto) { saida += texto; }, opcoes);
        return saida;
    }

    // The data rows, each checked for its number of columns.
    std::vector<Linha> Linhas(const std::string& entrada, OpcoesLote opcoes = {})
    {
        // Every row, the header included, must have COLUNAS fields; after that the header is
        // removed.
        std::vector<Linha> linhas = LerCsv(Processar(entrada, opcoes));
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
        // Stops when read returns 0, or -1 because the non-blocking pipe is empty.
        for (ssize_t n; (n = ::read(canal_[0], bloco, sizeof bloco)) > 0;)
            texto.append(bloco, static_cast<std::size_t>(n));
        return texto;
    }

    // The row must hold the same state that CalcularNaJanela gives for the same three fields.
    // Exact equality after parsing requires the printed numbers to read back as the same double.
    void ConferirCalculada(const Linha& linha, const char* opcao, const char* pressao, const char* valor)
    {
        SCOPED_TRACE(std::string(opcao) + "," + pressao + "," + valor);
        ASSERT_EQ(linha.size(), COLUNAS);
        EXPECT_EQ(linha[0], opcao);
        EXPECT_EQ(linha[1], pressao);
        EXPECT_EQ(linha[2], valor);
        const EstadoJanela e = CalcularNaJanela(LerPedidoOpcao(opcao, pressao, valor, '.'));
        const long double esperados[] = {e.volume,  e.temperatura, e.pressao, e.energia,
                                         e.entalpia, e.entropia,   e.exergia, e.metatitulo};
        for (std::size_t i = 0; i < std::size(esperados); ++i)
            EXPECT_EQ(Numero(linha[3 + i]), static_cast<double>(esperados[i])) << "column " << 3 + i;
        EXPECT_EQ(linha[REGIAO], std::to_string(e.regiao));
        EXPECT_EQ(linha[ERRO], "");
    }

    // A failed row echoes its input fields, leaves every calculated column empty and carries the
    // exact message. The aviso column is not checked here.
    void ConferirFalha(const Linha& linha, const Linha& entrada, const std::string& erro)
    {
        ASSERT_EQ(linha.size(), COLUNAS);
        EXPECT_EQ(Linha(linha.begin(), linha.begin() + 3), entrada);
        for (std::size_t i = 3; i < AVISO; ++i)
            EXPECT_EQ(linha[i], "") << "column " << i;
        EXPECT_EQ(linha[ERRO], erro);
    }

    int canal_[2];
    ResumoLote resumo_;
};

TEST_F(LoteTeste, CabecalhoDeSaida)
{
    // An empty input still gives the header and no rows.
    EXPECT_EQ(Processar(""),
              "opcao,pressao_bar,valor,v_m3kg,t_C,p_bar,u_kJkg,h_kJkg,s_kJkgK,exergia_kJkg,metatitulo,regiao,"
              "aviso,erro\n");
    EXPECT_EQ(resumo_.linhas, 0u);
    EXPECT_EQ(resumo_.Status(), StatusSaida::Calculado);
}

TEST_F(LoteTeste, LinhasBoasRuinsEFalhasNaOrdemComSuasColunas)
{
    // One output row per record after the header, failed ones included, in input order.
    const std::vector<Linha> linhas = Linhas(
        "opcao,pressao_bar,valor\n"
        "1,80,480\n"
        "1,abc,480\n"
        "2,10,3000\n"
        "1,0,20\n"
        "1,80,1E400\n"
        "1,80\n"
        "1,80,480,9\n"
        "1\t80\t480\n"
        "5,10,1\n"
        "4,10,0.5\n");
    ASSERT_EQ(linhas.size(), 10u);
    ConferirCalculada(linhas[0], "1", "80", "480");
    ConferirFalha(linhas[1], {"1", "abc", "480"}, "'abc' is not a valid floating point value.");
    ConferirCalculada(linhas[2], "2", "10", "3000");
    // A pressure of 0 is below the triple point, so it is out of range.
    ConferirFalha(linhas[3], {"1", "0", "20"}, "Pressão fora da faixa aceita (do ponto triplo a 190 bar)");
    // 1E400 overflows a double.
    ConferirFalha(linhas[4], {"1", "80", "1E400"}, "Floating point overflow.");
    const std::string esperados = "Esperados 3 campos separados por vírgula (opcao,pressao_bar,valor), lidos ";
    // A missing third field is echoed as empty, and the message counts the 2 fields read.
    ConferirFalha(linhas[5], {"1", "80", ""}, esperados + "2.");
    // The fourth field is not echoed, but it is counted in the message.
    ConferirFalha(linhas[6], {"1", "80", "480"}, esperados + "4.");
    // Tabs do not separate in the default dialect, so the line is a single field.
    ConferirFalha(linhas[7], {"1\t80\t480", "", ""}, esperados + "1.");
    ConferirFalha(linhas[8], {"5", "10", "1"}, "Opção inválida: use 1, 2, 3 ou 4.");
    ConferirCalculada(linhas[9], "4", "10", "0.5");
    EXPECT_EQ(resumo_.linhas, 10u);
    // Seven failures: every row except the three calculated ones.
    EXPECT_EQ(resumo_.falhas, 7u);
    EXPECT_EQ(resumo_.Status(), StatusSaida::ErroDeCalculo);
}

TEST_F(LoteTeste, CabecalhoSoComTresCamposSemNumeroNemBranco)
{
    // The first line and the number of data rows out of it plus "4,10,0.5". A count of 1 means the
    // line was taken as a header and skipped, and 2 means it became a row that fails.
    const struct {
        const char* primeira;
        std::size_t linhas;
    } casos[] = {
        {"opcao,pressao_bar,valor", 1},
        {"\"opcao\",\"p, bar\",valor", 1},
        {"a;b;c", 2},         // one field: a row that fails
        {"opcao\tpressao\tvalor", 2},
        {"opcao,pressao_bar", 2},
        {"opcao,pressao_bar,valor,extra", 2},
        {"1,80,480", 2},
        {"x,80,480", 2},
        {"opcao,pressao_bar,1", 2},
        {"$1,a,b", 2},        // an integer as the window reads it
        {"opcao,,valor", 2},  // a blank field is no column name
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
    // Here even lines of blanks ("   ", "\t") give no row, unlike in the reader, where they are
    // one-field records.
    const std::vector<Linha> linhas = Linhas("\n\nopcao,pressao_bar,valor\r\n\r\n   \n1,80,480\r\n\t\n4,10,0.5");
    ASSERT_EQ(linhas.size(), 2u);
    ConferirCalculada(linhas[0], "1", "80", "480");
    ConferirCalculada(linhas[1], "4", "10", "0.5");
}

TEST_F(LoteTeste, CamposComVirgulaOuAspasVoltamEntreAspas)
{
    // Quotes around input fields are removed when read. Echoed fields and messages are quoted
    // again when they hold a comma or a quote, while "\"1\"" comes back as a bare 1.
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

// The same records in another dialect give the same rows: every field of
// the output as in the default one once the decimal point is put back, and
// no number with the other decimal point.
TEST_F(LoteTeste, CadaDialetoDaOLotePadraoTrocadosSeparadorEDecimal)
{
    // The header and records in the default dialect: the header must be skipped in every dialect
    // too.
    const std::vector<Linha> opcoes = {
        {"opcao", "pressao_bar", "valor"},
        {"1", "80", "480"},
        {"2", "10", "3000"},
        {"3", "50", "6.5"},
        {"4", "10", "0.5"},
        {"1", "250", "1500"},    // both caps
        {"1", "180", "-50"},     // a diagnostic line and the warnings of trust
        {"1", "0.5e1", "4.8E2"},
        {"1", "abc", "480"},
        {"1", "0", "20"},
        {" 4 ", "10", "0.25"},
    };
    // Pairs t_C, v_m3kg, with no header.
    const std::vector<Linha> tv = {{"200", "0.1"}, {"100", "0.001"}, {"374", "1e-5"}};
    const struct {
        const std::vector<Linha>* registros;
        OpcoesLote opcoes;
    } lotes[] = {{&opcoes, {}}, {&opcoes, {.completo = true}}, {&tv, {.par = Par::tv}}, {&tv, {.estrito = true, .par = Par::tv}}};
    for (const DialetoCsv dialeto :
         {DialetoCsv{';', ','}, DialetoCsv{'\t', ','}, DialetoCsv{'|', '.'}, DialetoCsv{' ', ','}, DialetoCsv{'.', ','}}) {
        SCOPED_TRACE(std::string("separador '") + dialeto.separador + "' decimal '" + dialeto.decimal + "'");
        for (const auto& lote : lotes) {
            std::string padrao, noDialeto;
            for (const Linha& registro : *lote.registros) {
                for (std::size_t k = 0; k < registro.size(); ++k) {
                    std::string campo = registro[k];
                    // Only the input of the dialect gets its decimal mark; the default input keeps
                    // the point.
                    std::replace(campo.begin(), campo.end(), '.', dialeto.decimal);
                    if (k > 0) {
                        padrao += ',';
                        noDialeto += dialeto.separador;
                    }
                    AcrescentarCampoCsv(padrao, registro[k]);
                    AcrescentarCampoCsv(noDialeto, campo, dialeto);
                }
                padrao += '\n';
                // CR LF in the dialect input and LF in the default one, so line ends vary as well.
                noDialeto += "\r\n";
            }
            OpcoesLote opcoesDoDialeto = lote.opcoes;
            opcoesDoDialeto.dialeto = dialeto;
            const std::vector<Linha> esperadas = LerCsv(Processar(padrao, lote.opcoes));
            const ResumoLote resumoPadrao = resumo_;
            // The dialect input is fed in pieces of 5 bytes.
            const std::vector<Linha> lidas = LerCsv(Processar(noDialeto, opcoesDoDialeto, 5), dialeto.separador);
            EXPECT_EQ(resumo_.linhas, resumoPadrao.linhas);
            EXPECT_EQ(resumo_.falhas, resumoPadrao.falhas);
            EXPECT_EQ(resumo_.avisos, resumoPadrao.avisos);
            ASSERT_EQ(lidas.size(), esperadas.size());
            // The tv records have no header, so the output has one more row than there are
            // records. The option records carry their own header in place of the added one.
            ASSERT_EQ(lidas.size(), lote.registros->size() + (lote.opcoes.par ? 1 : 0));
            for (std::size_t i = 0; i < lidas.size(); ++i) {
                ASSERT_EQ(lidas[i].size(), esperadas[i].size()) << "row " << i;
                // The final columns hold messages, which can contain a point of their own, so they
                // are compared as they stand.
                const std::size_t finais = lidas[i].size() - COLUNAS_FINAIS.size();
                for (std::size_t j = 0; j < lidas[i].size(); ++j) {
                    std::string campo = lidas[i][j];
                    if (j < finais) {
                        // No number in the dialect output uses the other mark. After the dialect's
                        // mark is put back to a point, each field must match the default output.
                        EXPECT_EQ(campo.find(dialeto.decimal == ',' ? '.' : ','), std::string::npos) << campo;
                        std::replace(campo.begin(), campo.end(), dialeto.decimal, '.');
                    }
                    EXPECT_EQ(campo, esperadas[i][j]) << "row " << i << " column " << j;
                }
            }
            // Empties the pipe between batches.
            Diagnosticos();
        }
    }
}

// Numbers with the point in a dialect of decimal commas: a row that fails, not
// a header skipped without a word.
TEST_F(LoteTeste, NumerosComPontoNoDialetoDaVirgulaNaoSaoCabecalho)
{
    // The tv pair with ';' separating and ',' as the decimal mark.
    const OpcoesLote opcoes{.par = Par::tv, .dialeto = {';', ','}};
    // "200.5;0.1" has no field without a digit, so it is not a header. The point is not this
    // dialect's decimal, so the row fails, while "200,5;0,1" is calculated.
    const std::vector<Linha> linhas = LerCsv(Processar("200.5;0.1\n200,5;0,1\n", opcoes), ';');
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[1][0], "200.5");
    EXPECT_NE(linhas[1].back(), "");
    EXPECT_EQ(linhas[2].back(), "");
    EXPECT_EQ(resumo_.linhas, 2u);
    // Two fields with no number are still a header: the output header and one row.
    EXPECT_EQ(LerCsv(Processar("t_C;v_m3kg\n200,5;0,1\n", opcoes), ';').size(), 2u) << "a header still is one";
}

TEST_F(LoteTeste, AspasForaDeLugarSaoErroDaLinha)
{
    // The cases are a quote after a closing quote in field 2, a quote inside field 2, a row quoted
    // correctly, a quote at the end of field 3, and a quote left open in field 2.
    const std::vector<Linha> linhas =
        Linhas("4,\"10\"0,0.5\n4,1\"0,0.5\n\"4\",\"10\",\"0.5\"\n4,10,0.5\"\n4,\"10,0.5\n1,80,480");
    ASSERT_EQ(linhas.size(), 5u);
    const std::string erro = "Aspas fora de lugar no campo 2: um campo entre aspas começa e termina com elas, e as "
                             "aspas de dentro são dobradas.";
    ConferirFalha(linhas[0], {"4", "10\"0", "0.5"}, erro);
    ConferirFalha(linhas[1], {"4", "1\"0", "0.5"}, erro);
    ConferirCalculada(linhas[2], "4", "10", "0.5");
    ConferirFalha(linhas[3], {"4", "10", "0.5\""}, "Aspas fora de lugar no campo 3: um campo entre aspas começa e "
                                                   "termina com elas, e as aspas de dentro são dobradas.");
    // Left open, the quote takes the rest of the input into its field; the
    // quote is named, not the fields it took.
    ConferirFalha(linhas[4], {"4", "10,0.5\n1,80,480", ""}, erro);
    // Four failures: the open quote takes "1,80,480" into its field, so that line never becomes a
    // row.
    EXPECT_EQ(resumo_.falhas, 4u);
}

TEST_F(LoteTeste, BrancosDosCamposSeguemAsRegrasDaJanela)
{
    // Blanks around the pressure and the value are accepted, but a blank after the option is not.
    const std::vector<Linha> linhas = Linhas("4, 10 , 0.5 \n4 ,10,0.5\n");
    ASSERT_EQ(linhas.size(), 2u);
    ConferirCalculada(linhas[0], "4", " 10 ", " 0.5 ");
    ConferirFalha(linhas[1], {"4 ", "10", "0.5"}, "'4 ' is not a valid integer value.");
}

TEST_F(LoteTeste, MarcaDeOrdemUtf8NoInicioEhIgnorada)
{
    // With the mark before it, the header is still recognized and skipped.
    EXPECT_EQ(Linhas("\xEF\xBB\xBFopcao,pressao_bar,valor\n4,10,0.5\n").size(), 1u);
    const std::vector<Linha> linhas = Linhas("\xEF\xBB\xBF" "4,10,0.5\n");
    ASSERT_EQ(linhas.size(), 1u);
    ConferirCalculada(linhas[0], "4", "10", "0.5");
}

TEST_F(LoteTeste, ByteNuloApareceEscapadoNaMensagem)
{
    // 19 bytes: a NUL inside field 2 of the first line, and a NUL starting the second line.
    const std::vector<Linha> linhas = Linhas(std::string("1,1.\0,480\n\0" "1,80,480\n", 19));
    ASSERT_EQ(linhas.size(), 2u);
    // The NUL stays in the echoed field and is written as \0 in the message.
    ConferirFalha(linhas[0], {"1", std::string("1.\0", 3), "480"}, "'1.\\0' is not a valid floating point value.");
    ConferirFalha(linhas[1], {std::string("\0" "1", 2), "80", "480"}, "'\\01' is not a valid integer value.");
}

TEST_F(LoteTeste, CampoOuLinhaLongaFalhaEOLoteSegue)
{
    // 5000 bytes exceeds the field limit of 4096, and 70000 commas exceed the line limit of 65536.
    // Each row fails on its own, and the batch goes on to the next.
    const std::string campo(5000, '1');
    const std::string virgulas(70000, ',');
    const std::vector<Linha> linhas = Linhas("1,80," + campo + "\n" + virgulas + "\n4,10,0.5\n");
    ASSERT_EQ(linhas.size(), 3u);
    // The fields before the overflow are kept ("1", "80"); the long one is empty.
    ConferirFalha(linhas[0], {"1", "80", ""}, "Campo com mais de 4096 bytes.");
    ConferirFalha(linhas[1], {"", "", ""}, "Linha com mais de 65536 bytes.");
    ConferirCalculada(linhas[2], "4", "10", "0.5");
}

TEST_F(LoteTeste, DiagnosticoVaiAoCanalEAoAvisoDaSuaLinha)
{
    for (const unsigned tarefas : {1u, 2u}) {
        SCOPED_TRACE(tarefas);
        const std::vector<Linha> linhas = Linhas("1,180,-50\n1,80,480\n", {.tarefas = tarefas});
        // The pipe is read right after the batch, so the diagnostic, ended by CR LF, must already
        // have been written with one task or two.
        EXPECT_EQ(Diagnosticos(), std::string(NAO_CONVERGIU) + "\r\n") << "written out, not left in the buffer";
        ASSERT_EQ(linhas.size(), 2u);
        // The diagnostic comes first, then the two warnings of trust, joined by "; ".
        EXPECT_EQ(linhas[0][AVISO], Juntar({NAO_CONVERGIU, AVISO_NAO_CONVERGIU, AVISO_FORA_DA_FAIXA}));
        EXPECT_EQ(linhas[0][ERRO], "");
        EXPECT_EQ(linhas[0][REGIAO], "1");
        EXPECT_EQ(linhas[1][AVISO], "");
        // One row with warnings, and the status becomes Aviso without any failure.
        EXPECT_EQ(resumo_.avisos, 1u);
        EXPECT_EQ(resumo_.Status(), StatusSaida::Aviso);
    }
}

TEST_F(LoteTeste, AvisosDeConfiancaELimitesNoAviso)
{
    // Each case is a single row, its expected aviso column, and whether the row carries a warning
    // of trust or only caps.
    const struct {
        const char* linha;
        std::string aviso;
        bool confianca;  // a warning of trust, not a cap only
    } casos[] = {
        {"1,10,-273.15", Juntar({AVISO_NAO_CONVERGIU, AVISO_FORA_DA_FAIXA}), true},
        {"1,0.10239230326275114,-208.27404106361791", Juntar({AVISO_NAO_CONVERGIU, AVISO_FORA_DA_FAIXA}), true},
        {"2,0.006109,-2821692.876", Juntar({AVISO_NAO_CONVERGIU, AVISO_FORA_DA_FAIXA}), true},
        {"2,56.93254838753117,2565899.689463567", Juntar({AVISO_NAO_CONVERGIU, AVISO_FORA_DA_FAIXA}), true},
        {"3,165.55612232833062,10.342846585210044", Juntar({AVISO_NAO_CONVERGIU, AVISO_FORA_DA_FAIXA}), true},
        {"1,10,-5", AVISO_FORA_DA_FAIXA, true},
        {"3,41.76370543359219,-1.630238597599968", AVISO_NAO_CONVERGIU, true},
        {"1,250,1500", Juntar({AVISO_PRESSAO_LIMITADA, AVISO_TEMPERATURA_LIMITADA}), false},
        {"2,200,3000", AVISO_PRESSAO_LIMITADA, false},
        {"1,1,1300", "", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linha);
        const std::vector<Linha> linhas = Linhas(std::string(caso.linha) + "\n");
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0][AVISO], caso.aviso);
        EXPECT_EQ(linhas[0][ERRO], "");
        EXPECT_NE(linhas[0][REGIAO], "");
        // Caps alone leave the status at Calculado.
        EXPECT_EQ(resumo_.Status(), caso.confianca ? StatusSaida::Aviso : StatusSaida::Calculado);

        // Strict: a warning of trust fails the row, a cap does not.
        const std::vector<Linha> estritas = Linhas(std::string(caso.linha) + "\n", {.estrito = true});
        ASSERT_EQ(estritas.size(), 1u);
        if (caso.confianca) {
            // The input columns are echoed as in the row without strict mode.
            ConferirFalha(estritas[0], Linha(linhas[0].begin(), linhas[0].begin() + 3), caso.aviso);
            EXPECT_EQ(estritas[0][AVISO], "");
            EXPECT_EQ(resumo_.Status(), StatusSaida::ErroDeCalculo);
        } else {
            EXPECT_EQ(estritas[0], linhas[0]);
            EXPECT_EQ(resumo_.Status(), StatusSaida::Calculado);
        }
    }
    Diagnosticos();
}

TEST_F(LoteTeste, EstritoGuardaODiagnosticoNoAvisoEOAvisoNoErro)
{
    // In strict mode the warnings go to erro, while the diagnostic text stays in aviso and is
    // still written to the channel.
    const std::vector<Linha> linhas = Linhas("1,180,-50\n", {.estrito = true});
    ASSERT_EQ(linhas.size(), 1u);
    ConferirFalha(linhas[0], {"1", "180", "-50"}, Juntar({AVISO_NAO_CONVERGIU, AVISO_FORA_DA_FAIXA}));
    EXPECT_EQ(linhas[0][AVISO], NAO_CONVERGIU);
    EXPECT_EQ(Diagnosticos(), std::string(NAO_CONVERGIU) + "\r\n");
}

TEST_F(LoteTeste, UmaFalhaPrevaleceSobreUmAviso)
{
    // The summary counts the warning and the failure separately, and the failure decides the
    // status.
    Linhas("1,180,-50\n1,abc,1\n");
    EXPECT_EQ(resumo_.falhas, 1u);
    EXPECT_EQ(resumo_.avisos, 1u);
    EXPECT_EQ(resumo_.Status(), StatusSaida::ErroDeCalculo);
    Diagnosticos();
}

// Every branch, errors of every kind, diagnostics, warnings, caps, quoting,
// blanks and line ends, repeated past the size of a block; then the limits.
constexpr int RODADAS = 24;
// The rows after the rounds: the long field, the long line, and a last row with no line end.
constexpr int LINHAS_FINAIS = 3;
// A row whose calculation fails with a floating point error.
constexpr char FALHA_DE_PONTO_FLUTUANTE[] = "2,1,-1e5\n";  // "Invalid floating point operation."
// 24 lines per round. The empty line and the line of blanks give no row, leaving 22.
constexpr int LINHAS_POR_RODADA = 22;

std::string EntradaMista()
{
    // Calculated rows of each option, bad numbers, an invalid option, a missing field, tabs, blank
    // lines, a diagnostic, warnings of trust, caps, a floating point failure, quoting and a NUL,
    // with CR LF once.
    const std::string rodada =
        std::string("1,80,480\r\n2,10,3000\n1,10,100\n2,10,1500\n3,10,7\n3,190,6.5\n4,10,0.5\n2,190,3200\n"
        "1,abc,480\n1,0,20\n7,10,1\n4,10,1.5\n1,80\n1\t80\t480\n\n   \n"
        "1,180,-50\n1,10,-273.15\n2,0.006109,-2821692.876\n1,250,1500\n") + FALHA_DE_PONTO_FLUTUANTE +
        "\"4\",\"10\",\"0.25\"\n1,\"8\"\"0\",480\n" +
        std::string("1,1.\0,480\n", 10);
    std::string entrada = "opcao,pressao_bar,valor\n";
    for (int i = 0; i < RODADAS; ++i)
        entrada += rodada;
    // The two over-limit rows come last, then a row with no line end.
    return entrada + "1,80," + std::string(5000, '9') + "\n" + std::string(70000, ',') + "\n4,10,0.75";
}

TEST_F(LoteTeste, MesmosBytesParaQualquerNumeroDeTarefasEPedacos)
{
    const std::string entrada = EntradaMista();
    // The reference output uses one task and the whole input at once.
    const std::string referencia = Processar(entrada);
    const std::string diagnosticos = Diagnosticos();
    const ResumoLote resumo = resumo_;
    EXPECT_EQ(resumo.linhas, static_cast<uint64_t>(RODADAS * LINHAS_POR_RODADA + LINHAS_FINAIS));
    // One line end per row, plus one for the header.
    EXPECT_EQ(std::count(referencia.begin(), referencia.end(), '\n'), RODADAS * LINHAS_POR_RODADA + LINHAS_FINAIS + 1);
    EXPECT_GT(resumo.falhas, 0u);
    EXPECT_GT(resumo.avisos, 0u);
    ASSERT_FALSE(diagnosticos.empty());

    const struct {
        unsigned tarefas;
        std::size_t pedaco;
    } casos[] = {{1, 1}, {1, 4099}, {2, 0}, {2, 1}, {2, 613}, {3, 0}, {3, 7}, {8, 0}, {8, 1}, {8, 65536}};
    for (const auto& caso : casos) {
        SCOPED_TRACE("tarefas " + std::to_string(caso.tarefas) + ", pedaços de " + std::to_string(caso.pedaco));
        EXPECT_EQ(Processar(entrada, {.tarefas = caso.tarefas}, caso.pedaco), referencia);
        // The diagnostics too are byte for byte the same, in the same order, for any number of
        // tasks.
        EXPECT_EQ(Diagnosticos(), diagnosticos);
        EXPECT_EQ(resumo_.linhas, resumo.linhas);
        EXPECT_EQ(resumo_.falhas, resumo.falhas);
        EXPECT_EQ(resumo_.avisos, resumo.avisos);
    }
}

// Only the row that writes a diagnostic fails, with the error the failed write gives, and rows
// before and after are still calculated.
TEST_F(LoteTeste, CanalInutilizavelFalhaSoALinhaQueEscreve)
{
    int par[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
    DefinirCanalDiagnostico(par[0]);  // a socket: no line can be written there
    for (const unsigned tarefas : {1u, 3u}) {
        SCOPED_TRACE(tarefas);
        const std::vector<Linha> linhas = Linhas("1,80,480\n1,180,-50\n4,10,0.5\n", {.tarefas = tarefas});
        ASSERT_EQ(linhas.size(), 3u);
        ConferirCalculada(linhas[0], "1", "80", "480");
        ConferirFalha(linhas[1], {"1", "180", "-50"}, "I/O error 103.");
        ConferirCalculada(linhas[2], "4", "10", "0.5");
    }
    // The test's pipe is restored before the socket pair is closed.
    DefinirCanalDiagnostico(canal_[1]);
    ::close(par[0]);
    ::close(par[1]);
}

TEST_F(LoteTeste, ErroDaSaidaParaTodasAsTarefasESobe)
{
    std::string entrada;
    // 5000 rows of 9 bytes, fed 100 bytes at a time, so the output is written in several calls.
    for (int i = 0; i < 5000; ++i)
        entrada += "4,10,0.5\n";
    for (const unsigned tarefas : {1u, 2u, 8u}) {
        SCOPED_TRACE(tarefas);
        std::size_t lido = 0;
        int escritas = 0;
        // The second write throws, and ProcessarLote must let the exception out with any number of
        // tasks.
        EXPECT_THROW(ProcessarLote(
                         [&](char* buffer, std::size_t capacidade) {
                             const std::size_t n = std::min<std::size_t>({100, capacidade, entrada.size() - lido});
                             entrada.copy(buffer, n, lido);
                             lido += n;
                             return n;
                         },
                         [&](std::string_view) {
                             if (++escritas == 2)
                                 throw std::runtime_error("saída cheia");
                         },
                         {.tarefas = tarefas}),
                     std::runtime_error);
        // No write comes after the one that threw.
        EXPECT_EQ(escritas, 2) << "nothing is written after the failure";
    }
}

TEST_F(LoteTeste, CadaLinhaSaiAntesDeLerAProxima)
{
    // A reader on a pipe: the result of a row must be out before the next row comes.
    for (const unsigned tarefas : {1u, 2u}) {
        SCOPED_TRACE(tarefas);
        // The empty piece returns 0, which ends the input.
        const std::vector<std::string> pedacos = {"4,10,0.5\n", "1,80,480\n", ""};
        std::size_t proximo = 0;
        std::mutex mutex;
        std::condition_variable escrito;
        std::size_t linhasEscritas = 0;
        ProcessarLote(
            [&](char* buffer, std::size_t) {
                // Before handing over row n, rows up to n - 1 (and the header) are out.
                std::unique_lock<std::mutex> trava(mutex);
                // Before piece n is read, the header and the n earlier rows, n + 1 lines, must
                // have been written. The last wait, before the empty piece, is for 3 lines.
                const bool aTempo = escrito.wait_for(trava, std::chrono::seconds(10),
                                                     [&] { return linhasEscritas >= proximo + 1; });
                EXPECT_TRUE(aTempo) << "row " << proximo << " not written before the next read";
                const std::string& pedaco = pedacos[proximo++];
                pedaco.copy(buffer, pedaco.size());
                return pedaco.size();
            },
            [&](std::string_view texto) {
                const std::lock_guard<std::mutex> trava(mutex);
                linhasEscritas += static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '\n'));
                escrito.notify_all();
            },
            {.tarefas = tarefas});
        // The header and two rows.
        EXPECT_EQ(linhasEscritas, 3u);
    }
}

TEST_F(LoteTeste, OLeitorNaoSeAdiantaMuitoDoEscritor)
{
    // Rows that fail at once: reading them is faster than computing them, so
    // only the bounded queue keeps the reader from taking in the whole input.
    constexpr std::size_t LINHAS = 100000;
    constexpr std::size_t ADIANTAMENTO_MAXIMO = 8000;  // rows: the queue, a block being filled, the held output
    const std::string linha = "1,abc,1\n";
    std::size_t lidas = 0;
    std::atomic<std::size_t> escritas = 0;
    std::size_t maiorAdiantamento = 0;
    ProcessarLote(
        [&](char* buffer, std::size_t) {
            // Rows read but not yet written. The min avoids an unsigned underflow when the header
            // makes escritas exceed lidas.
            maiorAdiantamento = std::max(maiorAdiantamento, lidas - std::min(lidas, escritas.load()));
            if (lidas == LINHAS)
                return std::size_t{0};
            // 128 rows of 8 bytes per read: 1024 bytes.
            const std::size_t n = std::min<std::size_t>(128, LINHAS - lidas);
            for (std::size_t i = 0; i < n; ++i)
                linha.copy(buffer + i * linha.size(), linha.size());
            lidas += n;
            return n * linha.size();
        },
        [&](std::string_view texto) { escritas += static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '\n')); },
        {.tarefas = 2});
    // Every row and the header are written.
    EXPECT_EQ(escritas.load(), LINHAS + 1);
    EXPECT_LT(maiorAdiantamento, ADIANTAMENTO_MAXIMO);
}

// ---- The further properties and the input pairs --------------------------

// The rows of a batch with its options, the header first, each row checked
// for the columns that the options give.
class LoteFormas : public LoteTeste {
protected:
    // Pair batches have 2 input columns instead of 3, and completo adds the further columns: 14 by
    // default, 14 + 2 - 3 = 13 for a pair.
    std::vector<Linha> TodasAsLinhas(const std::string& entrada, const OpcoesLote& opcoes)
    {
        const std::size_t colunas =
            COLUNAS + (opcoes.par ? 2 : 3) - COLUNAS_ENTRADA.size() + (opcoes.completo ? COLUNAS_COMPLETAS.size() : 0);
        std::vector<Linha> linhas = LerCsv(Processar(entrada, opcoes));
        for (const Linha& linha : linhas)
            EXPECT_EQ(linha.size(), colunas) << ::testing::PrintToString(linha);
        return linhas;
    }
};

TEST_F(LoteFormas, CompletoAcrescentaAsColunasEntreRegiaoEAviso)
{
    for (const unsigned tarefas : {1u, 3u}) {
        SCOPED_TRACE(tarefas);
        const std::vector<Linha> linhas =
            TodasAsLinhas("1,80,480\n4,10,0.5\n1,abc,480\n2,10,3000\n1,10,1000\n", {.tarefas = tarefas, .completo = true});
        ASSERT_EQ(linhas.size(), 6u);
        std::string cabecalho;
        AcrescentarNomesCsv(cabecalho, COLUNAS_ENTRADA);
        AcrescentarNomesCsv(cabecalho, COLUNAS_ESTADO);
        AcrescentarNomesCsv(cabecalho, COLUNAS_COMPLETAS);
        AcrescentarNomesCsv(cabecalho, COLUNAS_FINAIS);

        // The further columns start right after regiao, and aviso follows them.
        const std::size_t primeira = REGIAO + 1;  // first further column
        const std::size_t aviso = primeira + COLUNAS_COMPLETAS.size();
        // The calculated rows: 1,80,480; 4,10,0.5; 2,10,3000; 1,10,1000. Row 3 is the failure on
        // "abc".
        for (const std::size_t i : {1u, 2u, 4u, 5u}) {
            const Linha& linha = linhas[i];
            SCOPED_TRACE(linha[0] + "," + linha[1] + "," + linha[2]);
            const EstadoJanela e = CalcularNaJanela(LerPedidoOpcao(linha[0], linha[1], linha[2], '.'));
            // REGIAO - 1 is metatitulo, the last value before the region.
            EXPECT_EQ(Numero(linha[REGIAO - 1]), static_cast<double>(e.metatitulo)) << "the state stays in its place";
            const PropriedadesCompletas p = CalcularPropriedadesCompletas(e, ModoCalculo::padrao);
            ASSERT_EQ(p.definidas, i != 2) << "a mixture has no properties of a single phase";
            // A value without a number is written as an empty field.
            const auto valores = ValoresCompletos(p);
            for (std::size_t k = 0; k < valores.size(); ++k) {
                if (valores[k])
                    EXPECT_EQ(Numero(linha[primeira + k]), *valores[k]) << COLUNAS_COMPLETAS[k];
                else
                    EXPECT_EQ(linha[primeira + k], "") << COLUNAS_COMPLETAS[k];
            }
            // Above 900 C the transport properties are extrapolated, above 600 C
            // the dielectric constant: notes, no warning of trust.
            EXPECT_EQ(linha[aviso], i == 5 ? std::string(AVISO_TRANSPORTE_EXTRAPOLADO) + "; " +
                                                 AVISO_DIELETRICA_EXTRAPOLADA
                                           : "");
        }
        for (std::size_t k = primeira; k < aviso; ++k)  // a failed row
            EXPECT_EQ(linhas[3][k], "") << "column " << k;
        EXPECT_EQ(linhas[2][REGIAO], "2");
        EXPECT_EQ(linhas[3][aviso + 1], "'abc' is not a valid floating point value.");
        // The notes are not counted as warnings.
        EXPECT_EQ(resumo_.avisos, 0u);
        EXPECT_EQ(resumo_.falhas, 1u);
        // With no input the output is just the header: the further columns sit between the state
        // columns and the final ones.
        EXPECT_EQ(Processar("", {.completo = true}), cabecalho + "\n");
    }
}

TEST_F(LoteFormas, SemCompletoASaidaNaoMuda)
{
    const std::string entrada = "1,80,480\n4,10,0.5\n1,10,1000\n1,180,-50\n1,abc,1\n";
    // The output with the further columns, written again without them and
    // without the notes on them, is the output without --completo byte for byte.
    std::string refeita;
    for (const Linha& linha : LerCsv(Processar(entrada, {.completo = true}))) {
        Linha curta = linha;
        // Removes the further columns, which sit right after regiao.
        curta.erase(curta.begin() + REGIAO + 1, curta.begin() + REGIAO + 1 + COLUNAS_COMPLETAS.size());
        // These notes are cleared only when they are the whole aviso column.
        if (curta[AVISO] == std::string(AVISO_TRANSPORTE_EXTRAPOLADO) + "; " + AVISO_DIELETRICA_EXTRAPOLADA)
            curta[AVISO].clear();
        for (std::size_t k = 0; k < curta.size(); ++k) {
            if (k > 0)
                refeita += ',';
            AcrescentarCampoCsv(refeita, curta[k]);
        }
        refeita += '\n';
    }
    // The result must equal the output without completo byte for byte.
    EXPECT_EQ(refeita, Processar(entrada));
}

TEST_F(LoteFormas, CadaParDaOEstadoDoParComAsColunasDoPar)
{
    const struct {
        Par par;
        const char *a, *b;
    } casos[] = {
        {Par::pt, "80", "480"},    {Par::ph, "10", "3000"},    {Par::ps, "10", "7"},
        {Par::px, "10", "0.25"},   {Par::tx, "150", "0.3"},    {Par::hs, "3000", "7"},
        {Par::tv, "300", "0.1"},
    };
    for (const auto& caso : casos) {
        const std::string nome(NomeDoPar(caso.par));
        SCOPED_TRACE(nome);
        const auto colunas = ColunasDoPar(caso.par);
        // The pair's own column names as the first line, which must be taken as a header and
        // skipped.
        const std::string cabecalho = std::string(colunas[0]) + "," + std::string(colunas[1]);
        // The pair's own names as a header: skipped.
        const std::vector<Linha> linhas =
            TodasAsLinhas(cabecalho + "\n" + caso.a + "," + caso.b + "\n", {.par = caso.par});
        ASSERT_EQ(linhas.size(), 2u);
        EXPECT_EQ(linhas[0][0], colunas[0]);
        EXPECT_EQ(linhas[0][1], colunas[1]);
        // The first state column comes third, after the pair's two input columns.
        EXPECT_EQ(linhas[0][2], COLUNAS_ESTADO[0]);
        const Linha& linha = linhas[1];
        EXPECT_EQ(linha[0], caso.a);
        EXPECT_EQ(linha[1], caso.b);
        const EstadoJanela e = CalcularPar(caso.par, caso.a, caso.b, '.');
        const long double esperados[] = {e.volume,  e.temperatura, e.pressao, e.energia,
                                         e.entalpia, e.entropia,   e.exergia, e.metatitulo};
        for (std::size_t i = 0; i < std::size(esperados); ++i)
            EXPECT_EQ(Numero(linha[2 + i]), static_cast<double>(esperados[i])) << COLUNAS_ESTADO[i];
        // regiao comes after the 8 values, as an integer.
        EXPECT_EQ(linha[2 + std::size(esperados)], std::to_string(e.regiao));
        // The error column is empty.
        EXPECT_EQ(linha.back(), "");
    }
}

TEST_F(LoteFormas, ParesPtAPxSaoAsOpcoes)
{
    // Caps, diagnostics, errors and warnings included: only the input columns differ.
    const std::string linhas[] = {"80,480", "250,1500", "180,-50", "0,20", "10,-273.15", "abc,1"};
    // The pairs pt, ph, ps and px must match options 1 to 4 with the opcao column dropped.
    for (const auto& [par, opcao] : {std::pair{Par::pt, "1"}, {Par::ph, "2"}, {Par::ps, "3"}, {Par::px, "4"}}) {
        SCOPED_TRACE(opcao);
        std::string doPar, daOpcao;
        for (const std::string& linha : linhas) {
            doPar += linha + "\n";
            daOpcao += std::string(opcao) + "," + linha + "\n";
        }
        for (const bool estrito : {false, true}) {
            std::vector<Linha> a = TodasAsLinhas(doPar, {.estrito = estrito, .par = par, .completo = true});
            std::vector<Linha> b = TodasAsLinhas(daOpcao, {.estrito = estrito, .completo = true});
            const ResumoLote resumo = resumo_;
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 1; i < a.size(); ++i)
                EXPECT_EQ(Linha(a[i].begin() + 2, a[i].end()), Linha(b[i].begin() + 3, b[i].end())) << "row " << i;
            // resumo now belongs to the option batch, so the pair batch is run again to compare
            // its counts.
            TodasAsLinhas(doPar, {.estrito = estrito, .par = par, .completo = true});
            EXPECT_EQ(resumo_.falhas, resumo.falhas);
            EXPECT_EQ(resumo_.avisos, resumo.avisos);
        }
    }
}

TEST_F(LoteFormas, ParLeDoisCamposECabecalhoDeDoisCamposSemNumero)
{
    const struct {
        const char* primeira;
        std::size_t linhas;  // data rows of the batch with one more row after it
    } casos[] = {
        {"dado_t_C,dado_v_m3kg", 1}, {"a,b", 1}, {"dado_t_C,dado_v_m3kg,extra", 2}, {"dado_t_C", 2},
        {"t_C,1", 2},      {"t_C, ", 2},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.primeira);
        EXPECT_EQ(TodasAsLinhas(std::string(caso.primeira) + "\n300,0.1\n", {.par = Par::tv}).size() - 1,
                  caso.linhas);
    }
    // Three fields, one field, and a temperature of -10 C.
    const std::vector<Linha> linhas = TodasAsLinhas("300,0.1,5\n300\n-10,0.1\n", {.par = Par::tv});
    ASSERT_EQ(linhas.size(), 4u);
    const std::string esperados = "Esperados 2 campos separados por vírgula (dado_t_C,dado_v_m3kg), lidos ";
    // Two fields are echoed and the third is dropped, every calculated column is empty, and the
    // count is 3.
    EXPECT_EQ(linhas[1], (Linha{"300", "0.1", "", "", "", "", "", "", "", "", "", "", esperados + "3."}));
    EXPECT_EQ(linhas[2][0], "300");
    EXPECT_EQ(linhas[2].back(), esperados + "1.");
    EXPECT_NE(linhas[3].back(), "") << "a temperature below the range is refused";
    // Column 2 is v_m3kg, the first state column, left empty by the failure.
    EXPECT_EQ(linhas[3][2], "");
    EXPECT_EQ(resumo_.falhas, 3u);
}

TEST_F(LoteFormas, TvDeUmEstadoDePtDaOMesmoEstado)
{
    // Pair pt columns: p and t as input, then v at 2, t_C at 3, p_bar at 4, h at 6, s at 7 and
    // regiao at 10.
    const std::vector<Linha> pt = TodasAsLinhas("80,480\n10,100\n1,150\n", {.par = Par::pt});
    ASSERT_EQ(pt.size(), 4u);
    std::string tv;
    for (std::size_t i = 1; i < pt.size(); ++i)
        tv += pt[i][3] + "," + pt[i][2] + "\n";  // t_C, v_m3kg
    const std::vector<Linha> volta = TodasAsLinhas(tv, {.par = Par::tv});
    ASSERT_EQ(volta.size(), pt.size());
    for (std::size_t i = 1; i < pt.size(); ++i) {
        SCOPED_TRACE(pt[i][0] + "," + pt[i][1]);
        // The pressure is compared with a relative tolerance, h and s with absolute ones.
        EXPECT_NEAR(Numero(volta[i][4]), Numero(pt[i][4]), 1e-7 * Numero(pt[i][4])) << "p_bar";
        EXPECT_NEAR(Numero(volta[i][6]), Numero(pt[i][6]), 1e-6) << "h_kJkg";
        EXPECT_NEAR(Numero(volta[i][7]), Numero(pt[i][7]), 1e-9) << "s_kJkgK";
        EXPECT_EQ(volta[i][10], pt[i][10]) << "regiao";
        EXPECT_EQ(volta[i].back(), "");
    }
}

// Enthalpies and entropies just beyond what the equation reaches between 0 and
// 1300 C at random pressures (by 1e-6 to thousands) once let the default
// iteration stop at a root that meets p and h (or s) and is not the state:
// 1 row in about 3000 came back clean. Now no row comes back clean with a
// temperature outside the range, nor with a state the exact mode does not confirm.
TEST_F(LoteTeste, RaizesEspuriasNuncaSaemLimpas)
{
    // Diagnostics go to /dev/null.
    const int nulo = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(nulo, 0);
    DefinirCanalDiagnostico(nulo);  // many rows stop at their iteration limit

    // A fixed seed, so every run draws the same rows.
    std::mt19937_64 gerador(16);
    std::uniform_real_distribution<double> uniforme(0.0, 1.0);
    const auto entre = [&](double a, double b) { return a + (b - a) * uniforme(gerador); };
    constexpr int LINHAS = 14000;
    std::string entrada;
    for (int i = 0; i < LINHAS; ++i) {
        // Pressure drawn uniform in log between 0.006109 and 190 bar.
        double logP = entre(std::log10(0.006109), std::log10(190.0));  // bar
        int opcao = uniforme(gerador) < 0.5 ? 2 : 3;
        bool acima = uniforme(gerador) < 0.5;
        // How far past the boundary the value lies: from 1e-6 to about 3162.
        double logDelta = entre(-6.0, 3.5);
        // Odd rows go to the regions named below, and even rows keep the broad draw.
        if (i % 2 == 1) {
            // Where the iteration stopped at spurious roots most often: s a
            // little below its 0 C value, s well above its 1300 C value at high
            // pressures, h far below its 0 C value.
            switch (i % 6) {
            case 1: opcao = 3, acima = false, logDelta = entre(-0.2, 0.6); break;
            // logP from 1.3 means pressures from about 20 bar to 190 bar.
            case 3: opcao = 3, acima = true, logDelta = entre(0.2, 1.4), logP = entre(1.3, std::log10(190.0)); break;
            // Rows with i % 6 == 5: h between about 400 and 1259 below its 0 C value.
            default: opcao = 2, acima = false, logDelta = entre(2.6, 3.1); break;
            }
        }
        const double p = std::pow(10.0, logP);
        // The boundary value, h or s, at this pressure and 0 C or 1300 C, comes from option 1.
        const EstadoJanela limite = CalcularOpcao(1, p, acima ? 1300.0 : 0.0);
        const double base = static_cast<double>(opcao == 2 ? limite.entalpia : limite.entropia);
        const double delta = std::pow(10.0, logDelta);
        char linha[96];
        // %.17g prints enough digits for the double to be read back as the same value.
        std::snprintf(linha, sizeof linha, "%d,%.17g,%.17g\n", opcao, p, acima ? base + delta : base - delta);
        entrada += linha;
    }
    for (const bool exato : {false, true}) {
        SCOPED_TRACE(exato ? "exato" : "padrao");
        OpcoesLote opcoes;
        opcoes.exato = exato;
        opcoes.tarefas = 2;
        const std::vector<Linha> linhas = Linhas(entrada, opcoes);
        ASSERT_EQ(linhas.size(), static_cast<std::size_t>(LINHAS));
        int limpas = 0, sinalizadas = 0, recusadas = 0;
        for (const Linha& l : linhas) {
            // Only rows with no error and none of the two warnings of trust are checked.
            if (!l[ERRO].empty()) {
                ++recusadas;
                continue;
            }
            if (l[AVISO].find(AVISO_NAO_CONVERGIU) != std::string::npos ||
                l[AVISO].find(AVISO_FORA_DA_FAIXA) != std::string::npos) {
                ++sinalizadas;
                continue;
            }
            ++limpas;
            const std::string nome = l[0] + "," + l[1] + "," + l[2];
            const double t = Numero(l[COLUNAS_ENTRADA.size() + 1]);
            // A clean row may not report a temperature outside 0 to 1300 C beyond the margin.
            EXPECT_TRUE(t >= -MARGEM_TEMPERATURA_ACHADA && t <= 1300.0 + MARGEM_TEMPERATURA_ACHADA) << nome;
            if (!exato) {
                try {
                    // The exact mode must accept the same input and find the same temperature
                    // within 0.01.
                    const Resposta confirmada = Calcular(LerPedidoOpcao(l[0], l[1], l[2], '.', ModoCalculo::exato));
                    EXPECT_NEAR(static_cast<double>(confirmada.estado.temperatura), t, 1e-2) << nome;
                } catch (const Erro& erro) {
                    ADD_FAILURE() << nome << ": clean, and the exact mode refuses it: " << erro.what();
                }
            }
        }
        // Every kind of outcome is drawn, or the draw does not test what it claims.
        EXPECT_GT(limpas, LINHAS / 20);
        // The counts of each kind of outcome must each exceed a share of the rows.
        EXPECT_GT(sinalizadas, LINHAS / 4);
        EXPECT_GT(recusadas, LINHAS / 20);
        // The counts are printed for the log.
        std::printf("%s: %d rows, %d clean, %d flagged, %d refused\n", exato ? "exact" : "default", LINHAS, limpas,
                    sinalizadas, recusadas);
    }
    // Diagnostics go back to stdout before /dev/null is closed.
    DefinirCanalDiagnostico(STDOUT_FILENO);
    ::close(nulo);
}

}  // namespace
