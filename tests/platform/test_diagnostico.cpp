#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Diagnostico.h"
#include "platform/Erros.h"

namespace {

std::string LerArquivo(int fd)
{
    std::string conteudo;
    char bloco[512];
    ::lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = ::read(fd, bloco, sizeof bloco)) > 0)
        conteudo.append(bloco, static_cast<std::size_t>(n));
    return conteudo;
}

class Canal : public ::testing::Test {
protected:
    void TearDown() override { DefinirCanalDiagnostico(STDOUT_FILENO); }

    // A fresh regular file as the channel.
    int ArquivoTemporario()
    {
        char nome[] = "/tmp/diagnosticoXXXXXX";
        const int fd = ::mkstemp(nome);
        ::unlink(nome);
        return fd;
    }
};

TEST_F(Canal, FileGetsCrLfLinesThroughTheBuffer)
{
    const int fd = ArquivoTemporario();
    ASSERT_GE(fd, 0);
    DefinirCanalDiagnostico(fd);
    DIAGNOSTICO("SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO");
    DIAGNOSTICO("ATINGIDO O MAXIMO DE ITERACOES = ", 20);
    // 54 + 37 bytes: still in the 128-byte buffer.
    EXPECT_EQ(LerArquivo(fd), "");
    DescarregarCanalDiagnostico();
    EXPECT_EQ(LerArquivo(fd),
              "SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO\r\n"
              "ATINGIDO O MAXIMO DE ITERACOES = 20\r\n");
    ::close(fd);
}

TEST_F(Canal, FullBufferIsWrittenOutAndNothingIsLost)
{
    const int fd = ArquivoTemporario();
    ASSERT_GE(fd, 0);
    DefinirCanalDiagnostico(fd);
    std::string esperado;
    for (int i = 0; i < 10; ++i) {
        DIAGNOSTICO("GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS");
        esperado += "GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS\r\n";
    }
    DIAGNOSTICO("N = ", -7);
    esperado += "N = -7\r\n";
    const std::string parcial = LerArquivo(fd);
    EXPECT_EQ(parcial.size() % 128, 0u);
    EXPECT_GE(parcial.size(), 384u);
    EXPECT_EQ(parcial, esperado.substr(0, parcial.size()));
    // Choosing another descriptor writes out what the buffer still holds.
    DefinirCanalDiagnostico(STDOUT_FILENO);
    EXPECT_EQ(LerArquivo(fd), esperado);
    ::close(fd);
}

TEST_F(Canal, BufferIsWrittenOutWhenTheProgramEnds)
{
    const int fd = ArquivoTemporario();
    ASSERT_GE(fd, 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        DefinirCanalDiagnostico(fd);
        DIAGNOSTICO("ATINGIDO O MAXIMO DE ITERACOES = ", 20);
        std::exit(0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    EXPECT_EQ(LerArquivo(fd), "ATINGIDO O MAXIMO DE ITERACOES = 20\r\n");
    ::close(fd);
}

TEST_F(Canal, PipeIsBufferedLikeAFile)
{
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    ::fcntl(tubo[0], F_SETFL, O_NONBLOCK);
    DefinirCanalDiagnostico(tubo[1]);
    DIAGNOSTICO("ATINGIDO O MAXIMO DE ITERACOES = ", 1);
    char bloco[64];
    EXPECT_LT(::read(tubo[0], bloco, sizeof bloco), 0);
    DescarregarCanalDiagnostico();
    const ssize_t n = ::read(tubo[0], bloco, sizeof bloco);
    EXPECT_EQ(std::string(bloco, n > 0 ? static_cast<std::size_t>(n) : 0), "ATINGIDO O MAXIMO DE ITERACOES = 1\r\n");
    ::close(tubo[0]);
    ::close(tubo[1]);
}

TEST_F(Canal, CharacterDeviceIsFlushedAtEveryLine)
{
    int mestre = -1, escravo = -1;
    ASSERT_EQ(::openpty(&mestre, &escravo, nullptr, nullptr, nullptr), 0);
    termios modo;
    ::tcgetattr(escravo, &modo);
    ::cfmakeraw(&modo);
    ::tcsetattr(escravo, TCSANOW, &modo);
    DefinirCanalDiagnostico(escravo);
    DIAGNOSTICO("GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS");
    char bloco[128];
    const ssize_t n = ::read(mestre, bloco, sizeof bloco);
    EXPECT_EQ(std::string(bloco, n > 0 ? static_cast<std::size_t>(n) : 0),
              "GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS\r\n");
    DefinirCanalDiagnostico(STDOUT_FILENO);
    ::close(escravo);
    ::close(mestre);
}

TEST_F(Canal, UnusableDescriptorIsIoError103AndEveryLineTriesAgain)
{
    int par[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
    const int fechado = ::dup(par[1]);
    ::close(fechado);
    for (int fd : {par[0], fechado}) {
        DefinirCanalDiagnostico(fd);
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            try {
                DIAGNOSTICO("SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO");
                ADD_FAILURE() << "descriptor " << fd << " accepted";
            } catch (const ErroES& e) {
                EXPECT_STREQ(e.what(), "I/O error 103");
                EXPECT_EQ(e.Codigo(), 103);
                EXPECT_EQ(TextoCaixaErro(e.what()), "I/O error 103.");
            }
        }
    }
    // Once the descriptor becomes usable the next line opens the channel.
    const int arquivo = ArquivoTemporario();
    ASSERT_GE(arquivo, 0);
    ASSERT_EQ(::dup2(arquivo, fechado), fechado);
    DefinirCanalDiagnostico(fechado);
    DIAGNOSTICO("X");
    DescarregarCanalDiagnostico();
    EXPECT_EQ(LerArquivo(arquivo), "X\r\n");
    ::close(fechado);
    ::close(arquivo);
    ::close(par[0]);
    ::close(par[1]);
}

TEST_F(Canal, ObserverSeesTheWholeLineOnlyWhenItWasAccepted)
{
    ColetaDiagnostico vistas;
    const uint64_t antes = LinhasDiagnosticoDaThread();
    const int nulo = ::open("/dev/null", O_WRONLY);
    DefinirCanalDiagnostico(nulo);
    DIAGNOSTICO("ATINGIDO O MAXIMO DE ITERACOES = ", 20);
    ::close(nulo);
    DefinirCanalDiagnostico(nulo);
    EXPECT_THROW(DIAGNOSTICO("PERDIDA"), ErroES);
    EXPECT_EQ(vistas.linhas, std::vector<std::string>{"ATINGIDO O MAXIMO DE ITERACOES = 20"});
    EXPECT_EQ(LinhasDiagnosticoDaThread(), antes + 1);
}

TEST_F(Canal, ObserversNestAndTheOuterOneIsBackAfterTheInner)
{
    const int nulo = ::open("/dev/null", O_WRONLY);
    DefinirCanalDiagnostico(nulo);
    ColetaDiagnostico externa;
    DIAGNOSTICO("A");
    {
        ColetaDiagnostico interna;
        DIAGNOSTICO("B");
        EXPECT_EQ(interna.linhas, std::vector<std::string>{"B"});
    }
    DIAGNOSTICO("C");
    EXPECT_EQ(externa.linhas, (std::vector<std::string>{"A", "C"}));
    ::close(nulo);
}

TEST_F(Canal, ObserverBelongsToItsThread)
{
    const int nulo = ::open("/dev/null", O_WRONLY);
    DefinirCanalDiagnostico(nulo);
    ColetaDiagnostico aqui;
    std::vector<std::string> la;
    std::thread outra([&] {
        ColetaDiagnostico propria;
        DIAGNOSTICO("OUTRA");
        la = propria.linhas;
    });
    outra.join();
    EXPECT_TRUE(aqui.linhas.empty());
    EXPECT_EQ(la, std::vector<std::string>{"OUTRA"});
    ::close(nulo);
}

TEST_F(Canal, HeldBackLinesAreCheckedButWrittenOnlyWhenAskedFor)
{
    const int arquivo = ArquivoTemporario();
    DefinirCanalDiagnostico(arquivo);
    ColetaDiagnostico vistas;
    {
        RetencaoDiagnostico retencao;
        DIAGNOSTICO("RETIDA");
    }
    DescarregarCanalDiagnostico();
    EXPECT_EQ(LerArquivo(arquivo), "");
    EXPECT_EQ(vistas.linhas, std::vector<std::string>{"RETIDA"});
    EscreverLinhaDiagnostico(vistas.linhas[0]);
    DescarregarCanalDiagnostico();
    EXPECT_EQ(LerArquivo(arquivo), "RETIDA\r\n");
    ::close(arquivo);

    // Held back with no check, a line never touches a channel that cannot be used.
    {
        int par[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
        DefinirCanalDiagnostico(par[0]);
        ColetaDiagnostico coleta;
        RetencaoDiagnostico semCanal(RetencaoDiagnostico::Canal::ignorado);
        EXPECT_NO_THROW(DIAGNOSTICO("Y"));
        EXPECT_EQ(coleta.linhas, std::vector<std::string>{"Y"});
        ::close(par[0]);
        ::close(par[1]);
    }

    // A channel that cannot be used refuses a held-back line too.
    int par[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
    DefinirCanalDiagnostico(par[0]);
    RetencaoDiagnostico retencao;
    EXPECT_THROW(DIAGNOSTICO("X"), ErroES);
    ::close(par[0]);
    ::close(par[1]);
}

}  // namespace
