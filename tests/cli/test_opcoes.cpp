// The option parser: options in any order, values, "--", negative numbers, errors.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "cli/Opcoes.h"

namespace {

Argumentos Ler(const std::vector<std::string>& argumentos)
{
    static std::deque<std::string> guardados;  // the positional views point into these
    guardados.emplace_back("aquatab-cli");
    std::vector<char*> argv{guardados.back().data()};
    for (const std::string& a : argumentos)
        argv.push_back(guardados.emplace_back(a).data());
    argv.push_back(nullptr);
    return LerArgumentos(static_cast<int>(argv.size() - 1), argv.data());
}

std::vector<std::string> Posicionais(const Argumentos& a)
{
    return {a.posicionais.begin(), a.posicionais.end()};
}

TEST(Opcoes, EmQualquerOrdemEntreOsArgumentos)
{
    for (const std::vector<std::string>& argumentos : std::vector<std::vector<std::string>>{
             {"--csv", "--tarefas", "3", "--estrito", "lote.csv"},
             {"lote.csv", "--estrito", "--tarefas=3", "--csv"},
             {"--tarefas", "3", "lote.csv", "--csv", "--estrito"}}) {
        const Argumentos a = Ler(argumentos);
        EXPECT_TRUE(a.csv);
        EXPECT_TRUE(a.estrito);
        EXPECT_EQ(a.tarefas, 3u);
        EXPECT_EQ(Posicionais(a), std::vector<std::string>{"lote.csv"});
    }
    const Argumentos nada = Ler({});
    EXPECT_FALSE(nada.csv || nada.estrito || nada.ajuda || nada.versao || nada.tarefas);
}

TEST(Opcoes, NumerosNegativosTracoEDoisTracos)
{
    EXPECT_EQ(Posicionais(Ler({"1", "180", "-50"})), (std::vector<std::string>{"1", "180", "-50"}));
    EXPECT_EQ(Posicionais(Ler({"2", "-.5", "-,5", "-"})), (std::vector<std::string>{"2", "-.5", "-,5", "-"}));
    const Argumentos a = Ler({"--estrito", "--", "--csv", "-h"});
    EXPECT_TRUE(a.estrito);
    EXPECT_FALSE(a.csv);
    EXPECT_FALSE(a.ajuda);
    EXPECT_EQ(Posicionais(a), (std::vector<std::string>{"--csv", "-h"}));
    EXPECT_TRUE(Ler({"-h"}).ajuda);
    EXPECT_TRUE(Ler({"--help"}).ajuda);
    EXPECT_TRUE(Ler({"--version"}).versao);
}

TEST(Opcoes, ErrosDeUsoDizemOQueEstaErrado)
{
    const struct {
        std::vector<std::string> argumentos;
        const char* mensagem;
    } casos[] = {
        {{"--desconhecida"}, "opção desconhecida: --desconhecida"},
        {{"-x"}, "opção desconhecida: -x"},
        {{"-csv"}, "opção desconhecida: -csv"},
        {{"--csv=sim"}, "a opção --csv não leva valor"},
        {{"--csv", "--tarefas"}, "a opção --tarefas precisa de um valor (N)"},
        {{"--tarefas", "0"}, "--tarefas espera um número de 1 a 256, não '0'"},
        {{"--tarefas=257"}, "--tarefas espera um número de 1 a 256, não '257'"},
        {{"--tarefas", "2x"}, "--tarefas espera um número de 1 a 256, não '2x'"},
        {{"--tarefas", "-1"}, "--tarefas espera um número de 1 a 256, não '-1'"},
        {{"--tarefas="}, "--tarefas espera um número de 1 a 256, não ''"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.argumentos[0]);
        try {
            Ler(caso.argumentos);
            ADD_FAILURE() << "no error";
        } catch (const ErroUso& erro) {
            EXPECT_STREQ(erro.what(), caso.mensagem);
        }
    }
}

}  // namespace
