// The progress line: when it appears, how often, and how it yields to diagnostic lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "cli/Progresso.h"

namespace {

class ProgressoTeste : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe2(tubo_, O_NONBLOCK), 0); }
    void TearDown() override
    {
        ::close(tubo_[0]);
        ::close(tubo_[1]);
    }

    Progresso Novo(uint64_t total)
    {
        return Progresso(tubo_[1], total, [this] { return agora_; });
    }

    std::string Escrito()
    {
        std::string texto;
        char bloco[256];
        for (ssize_t n; (n = ::read(tubo_[0], bloco, sizeof bloco)) > 0;)
            texto.append(bloco, static_cast<std::size_t>(n));
        return texto;
    }

    int tubo_[2];
    double agora_ = 100.0;  // s
};

TEST_F(ProgressoTeste, SoDepoisDeUmSegundoEDeCincoEmCincoDecimos)
{
    Progresso progresso = Novo(0);
    agora_ = 100.99;
    progresso.Atualizar(10, 500);
    EXPECT_EQ(Escrito(), "");
    EXPECT_FALSE(progresso.Visivel());

    agora_ = 101.0;
    progresso.Atualizar(11, 550);
    EXPECT_EQ(Escrito(), "\raquatab-cli: 11 linhas\033[K\r");
    EXPECT_TRUE(progresso.Visivel());

    agora_ = 101.19;
    progresso.Atualizar(12, 600);
    EXPECT_EQ(Escrito(), "");
    agora_ = 101.2;
    progresso.Atualizar(13, 650);
    EXPECT_EQ(Escrito(), "\raquatab-cli: 13 linhas\033[K\r");
}

TEST_F(ProgressoTeste, PercentagemQuandoOTamanhoEhConhecido)
{
    Progresso progresso = Novo(2000);
    agora_ = 102.0;
    progresso.Atualizar(40, 999);
    EXPECT_EQ(Escrito(), "\raquatab-cli: 40 linhas (49%)\033[K\r");
}

TEST_F(ProgressoTeste, LinhaDeDiagnosticoCurtaTemORestoApagado)
{
    Progresso progresso = Novo(0);
    agora_ = 101.0;
    progresso.Atualizar(12345, 0);  // "aquatab-cli: 12345 linhas", 25 characters
    Escrito();
    // 10 characters written over it: the 15 left behind, one line up, are erased.
    progresso.LinhaDiagnostico(10);
    EXPECT_EQ(Escrito(), "\033[A\033[10C\033[K\033[B\r");
    EXPECT_FALSE(progresso.Visivel());
    // Nothing to repair once the line is gone, nor over a longer line.
    progresso.LinhaDiagnostico(3);
    EXPECT_EQ(Escrito(), "");
    agora_ = 101.5;
    progresso.Atualizar(12346, 0);
    Escrito();
    progresso.LinhaDiagnostico(52);
    EXPECT_EQ(Escrito(), "");
    EXPECT_FALSE(progresso.Visivel());
}

TEST_F(ProgressoTeste, EncerrarApagaALinhaVisivel)
{
    Progresso progresso = Novo(0);
    progresso.Encerrar();
    EXPECT_EQ(Escrito(), "");
    agora_ = 101.0;
    progresso.Atualizar(1, 0);
    Escrito();
    progresso.Encerrar();
    EXPECT_EQ(Escrito(), "\r\033[K");
    EXPECT_FALSE(progresso.Visivel());
}

}  // namespace
