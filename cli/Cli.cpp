#include "cli/Cli.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include <unistd.h>

#include "calc/Csv.h"
#include "cli/Lote.h"
#include "cli/Opcoes.h"
#include "cli/Status.h"
#include "cli/UmEstado.h"
#include "platform/Diagnostico.h"

namespace {

constexpr char PROGRAMA[] = "aquatab-cli";

// A form of the command named by its first argument; the rest of the
// arguments and every option are handed to it.
struct Subcomando {
    std::string_view nome;
    std::string_view sinopse;  // what follows the name in the usage
    StatusSaida (*executar)(const Argumentos& argumentos, std::span<const std::string_view> resto);
};

// The subcommands (none yet); a new one is one more entry here.
constexpr std::array<Subcomando, 0> SUBCOMANDOS{};

constexpr struct {
    StatusSaida status;
    const char* significado;
} STATUS[] = {
    {StatusSaida::Calculado, "calculado"},
    {StatusSaida::ErroDeCalculo, "erro de cálculo (com --csv: alguma linha falhou)"},
    {StatusSaida::ErroDeUso, "uso incorreto, arquivo ilegível ou saída impossível de escrever"},
    {StatusSaida::Aviso, "calculado, mas algum resultado traz um aviso (1 prevalece sobre 3)"},
};

std::string Sinopse()
{
    std::string texto = std::string("Uso: ") + PROGRAMA + " [--estrito] OPCAO PRESSAO VALOR\n";
    const std::string margem = "     " + std::string(PROGRAMA) + " ";
    texto += margem + "--csv [--tarefas N] [--estrito] [ARQUIVO]\n";
    for (const Subcomando& subcomando : SUBCOMANDOS)
        texto += margem + std::string(subcomando.nome) + " " + std::string(subcomando.sinopse) + "\n";
    texto += margem + "--help | --version\n";
    return texto;
}

template <std::size_t N>
std::string Nomes(const std::array<std::string_view, N>& colunas)
{
    std::string linha;
    AcrescentarNomesCsv(linha, colunas);
    return linha;
}

std::string Ajuda()
{
    constexpr std::size_t MARGEM_DAS_OPCOES = 20;  // column where an option's text begins
    std::string texto = Sinopse();
    texto +=
        "\n"
        "Calcula um estado da água como o botão PROP o calcula: OPCAO 1 (pressão e\n"
        "temperatura), 2 (pressão e entalpia), 3 (pressão e entropia) ou 4 (pressão\n"
        "e título); PRESSAO em bar; VALOR em °C, kJ/kg, kJ/kg°C ou título. Os\n"
        "números usam o separador decimal do sistema. Pressões acima de 190 bar são\n"
        "calculadas a 190 bar e temperaturas acima de 1300 °C a 1300 °C, com aviso.\n"
        "Um resultado que não convergiu ou fora da faixa da equação traz um aviso de\n"
        "confiança na saída de erros.\n"
        "\n"
        "Com --csv, lê linhas ";
    texto += Nomes(COLUNAS_ENTRADA);
    texto +=
        " de ARQUIVO (ou da entrada\n"
        "padrão), com ponto decimal, e escreve na saída padrão, na mesma ordem, uma\n"
        "linha CSV de resultados para cada uma, com as colunas\n";
    for (const std::string& nomes : {Nomes(COLUNAS_ENTRADA), Nomes(COLUNAS_ESTADO), Nomes(COLUNAS_FINAIS)})
        texto.append("  ").append(nomes).append("\n");
    texto +=
        "aviso junta as linhas de diagnóstico do cálculo, os avisos de confiança e\n"
        "os limites aplicados, separados por \"; \"; erro traz a mensagem de uma\n"
        "linha que falhou. Uma primeira linha de três campos sem nenhum número é\n"
        "cabeçalho; linhas em branco são puladas.\n"
        "\n"
        "Opções:\n";
    for (const DefinicaoOpcao& opcao : Opcoes()) {
        std::string nome = "  --";
        nome += opcao.longa;
        if (!opcao.valor.empty())
            nome.append(" ").append(opcao.valor);
        if (opcao.curta != 0)
            nome.append(", -").push_back(opcao.curta);
        nome.resize(std::max(nome.size() + 1, MARGEM_DAS_OPCOES), ' ');
        texto += nome;
        for (const char c : opcao.ajuda) {
            texto += c;
            if (c == '\n')
                texto.append(MARGEM_DAS_OPCOES, ' ');
        }
        texto += '\n';
    }
    texto += std::string("  --").append(MARGEM_DAS_OPCOES - 4, ' ') + "encerra as opções\n";
    texto += "\nSaída:\n";
    for (const auto& status : STATUS)
        texto += "  " + std::to_string(Codigo(status.status)) + "  " + status.significado + "\n";
    return texto;
}

StatusSaida ComandoLote(const Argumentos& argumentos)
{
    if (argumentos.posicionais.size() > 1)
        throw ErroUso("--csv lê um só ARQUIVO");
    OpcoesLote opcoes;
    opcoes.tarefas = argumentos.tarefas ? *argumentos.tarefas : std::min(TarefasDisponiveis(), TAREFAS_MAXIMAS);
    opcoes.estrito = argumentos.estrito;
    const std::string arquivo = argumentos.posicionais.empty() ? "-" : std::string(argumentos.posicionais[0]);
    return ExecutarLote(arquivo.c_str(), opcoes);
}

StatusSaida ComandoUmEstado(const Argumentos& argumentos)
{
    if (argumentos.tarefas)
        throw ErroUso("--tarefas só vale com --csv");
    const auto& a = argumentos.posicionais;
    if (a.size() != 3)
        throw ErroUso("esperados 3 argumentos (OPCAO PRESSAO VALOR), recebidos " + std::to_string(a.size()));
    return ExecutarUmEstado(a[0], a[1], a[2], argumentos.estrito);
}

// The one place that chooses what a command line does.
StatusSaida Despachar(const Argumentos& argumentos)
{
    if (argumentos.ajuda) {
        std::fputs(Ajuda().c_str(), stdout);
        return StatusSaida::Calculado;
    }
    if (argumentos.versao) {
        std::printf("%s %s\n", PROGRAMA, AQUATAB_VERSAO);
        return StatusSaida::Calculado;
    }
    if (!argumentos.posicionais.empty())
        for (const Subcomando& subcomando : SUBCOMANDOS)
            if (subcomando.nome == argumentos.posicionais[0])
                return subcomando.executar(argumentos, std::span(argumentos.posicionais).subspan(1));
    if (argumentos.csv)
        return ComandoLote(argumentos);
    return ComandoUmEstado(argumentos);
}

}  // namespace

int ExecutarCli(int argc, char** argv)
{
    DefinirCanalDiagnostico(STDERR_FILENO);
    StatusSaida status;
    try {
        status = Despachar(LerArgumentos(argc, argv));
    } catch (const ErroUso& erro) {
        std::fprintf(stderr, "%s: %s\n%s", PROGRAMA, erro.what(), Sinopse().c_str());
        status = StatusSaida::ErroDeUso;
    }

    DescarregarCanalDiagnostico();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: erro ao escrever a saída: %s\n", PROGRAMA, std::strerror(errno));
        status = StatusSaida::ErroDeUso;
    }
    return Codigo(status);
}
