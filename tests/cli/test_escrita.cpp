// The write-all routine against a scripted write(2): short writes, EINTR, a
// write that accepts nothing, and errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Escrita.h"

extern "C" ssize_t __real_write(int descritor, const void* dados, size_t tamanho);

namespace {

constexpr int DESCRITOR_ROTEIRIZADO = 1000;  // never open in this process

// What the next calls of write(2) on the scripted descriptor do: accept at
// most `aceitos` bytes, or fail with `erro`.
struct Passo {
    ssize_t aceitos;
    int erro = 0;
};
std::deque<Passo> roteiro;
std::string recebido;
int chamadas = 0;

}  // namespace

extern "C" ssize_t __wrap_write(int descritor, const void* dados, size_t tamanho)
{
    if (descritor != DESCRITOR_ROTEIRIZADO)
        return __real_write(descritor, dados, tamanho);
    ++chamadas;
    if (roteiro.empty() || chamadas > 100) {
        errno = ENOSPC;
        return -1;
    }
    const Passo passo = roteiro.front();
    roteiro.pop_front();
    if (passo.erro != 0) {
        errno = passo.erro;
        return -1;
    }
    const std::size_t n = std::min(tamanho, static_cast<std::size_t>(passo.aceitos));
    recebido.append(static_cast<const char*>(dados), n);
    return static_cast<ssize_t>(n);
}

namespace {

class Escrita : public ::testing::Test {
protected:
    void SetUp() override
    {
        roteiro.clear();
        recebido.clear();
        chamadas = 0;
    }
};

TEST_F(Escrita, EscritasCurtasEInterrompidasContinuamDeOndePararam)
{
    roteiro = {{3}, {0, EINTR}, {4}, {0, EINTR}, {100}};
    EXPECT_TRUE(EscreverTudo(DESCRITOR_ROTEIRIZADO, "0123456789ab"));
    EXPECT_EQ(recebido, "0123456789ab");
    EXPECT_EQ(chamadas, 5);
}

TEST_F(Escrita, EscritaQueNadaAceitaEhRecusaNaoLaco)
{
    roteiro = {{2}, {0}, {100}};
    errno = 0;
    EXPECT_FALSE(EscreverTudo(DESCRITOR_ROTEIRIZADO, "0123"));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(chamadas, 2) << "no write after the one that accepted nothing";
    EXPECT_EQ(recebido, "01");
}

TEST_F(Escrita, ErroQueNaoEhInterrupcaoPara)
{
    for (const int erro : {EPIPE, EAGAIN, ENOSPC, EBADF}) {
        SCOPED_TRACE(erro);
        SetUp();
        roteiro = {{1}, {0, erro}, {100}};
        EXPECT_FALSE(EscreverTudo(DESCRITOR_ROTEIRIZADO, "abc"));
        EXPECT_EQ(errno, erro);
        EXPECT_EQ(chamadas, 2);
    }
}

TEST_F(Escrita, NadaAEscreverNaoChamaWrite)
{
    EXPECT_TRUE(EscreverTudo(DESCRITOR_ROTEIRIZADO, ""));
    EXPECT_EQ(chamadas, 0);
}

TEST_F(Escrita, DescritoresReais)
{
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    EXPECT_TRUE(EscreverTudo(tubo[1], "linha\n"));
    char lido[16] = {};
    EXPECT_EQ(::read(tubo[0], lido, sizeof lido), 6);
    EXPECT_STREQ(lido, "linha\n");
    ::close(tubo[0]);
    ::close(tubo[1]);

    const int cheio = ::open("/dev/full", O_WRONLY);
    if (cheio >= 0) {
        EXPECT_FALSE(EscreverTudo(cheio, "x"));
        EXPECT_EQ(errno, ENOSPC);
        ::close(cheio);
    }
}

}  // namespace
