#include "cli/Cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include <unistd.h>

#include "calc/Calculo.h"
#include "cli/Lote.h"
#include "cli/UmEstado.h"
#include "platform/Diagnostico.h"
#include "platform/Erros.h"
#include "platform/Regional.h"

namespace {

constexpr int SUCESSO = 0;
constexpr int FALHA_DE_CALCULO = 1;
constexpr int FALHA_DE_USO = 2;

constexpr char SINOPSE[] =
    "Uso: aquatab-cli OPCAO PRESSAO VALOR\n"
    "     aquatab-cli --csv [ARQUIVO]\n"
    "     aquatab-cli --help\n";

constexpr char EXPLICACAO[] =
    "Um estado da água, como o botão PROP o calcula: OPCAO 1 (pressão e\n"
    "temperatura), 2 (pressão e entalpia), 3 (pressão e entropia) ou 4 (pressão\n"
    "e título); PRESSAO em bar; VALOR em °C, kJ/kg, kJ/kg°C ou título. Os\n"
    "números usam o separador decimal do sistema.\n"
    "\n"
    "Com --csv, lê linhas opcao,pressao_bar,valor de ARQUIVO (ou da entrada\n"
    "padrão), com ponto decimal, e escreve na saída padrão uma linha CSV de\n"
    "resultados para cada uma: v_m3kg, t_C, p_bar, u_kJkg, h_kJkg, s_kJkgK,\n"
    "exergia_kJkg, metatitulo, regiao, aviso (as linhas de diagnóstico do\n"
    "cálculo, separadas por \"; \") e erro (a mensagem de uma linha que falhou).\n"
    "\n"
    "Saída: 0 calculado; 1 erro de cálculo (com --csv, em alguma linha);\n"
    "2 uso incorreto, arquivo ilegível ou saída impossível de escrever.\n";

int UmEstado(const char* opcao, const char* pressao, const char* valor)
{
    const char separador = SeparadorDecimalRegional();
    std::string texto;
    try {
        texto = TextoUmEstado(CalcularEstadoJanela(LerTextosOpcao(opcao, pressao, valor, separador)), separador);
    } catch (const std::exception& erro) {
        DescarregarCanalDiagnostico();
        std::fprintf(stderr, "%s\n", TextoCaixaErro(erro.what()).c_str());
        return FALHA_DE_CALCULO;
    }
    DescarregarCanalDiagnostico();
    std::fputs(texto.c_str(), stdout);
    return SUCESSO;
}

}  // namespace

int ExecutarCli(int argc, char** argv)
{
    DefinirCanalDiagnostico(STDERR_FILENO);
    const std::string_view primeiro = argc > 1 ? argv[1] : "";

    int status;
    if (argc == 2 && (primeiro == "--help" || primeiro == "-h")) {
        std::fputs(SINOPSE, stdout);
        std::fputs("\n", stdout);
        std::fputs(EXPLICACAO, stdout);
        status = SUCESSO;
    } else if (primeiro == "--csv" && argc <= 3) {
        status = ExecutarLote(argc == 3 ? argv[2] : nullptr);
    } else if (argc == 4 && !primeiro.starts_with("--")) {
        status = UmEstado(argv[1], argv[2], argv[3]);
    } else {
        std::fputs(SINOPSE, stderr);
        status = FALHA_DE_USO;
    }

    DescarregarCanalDiagnostico();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "aquatab-cli: erro ao escrever a saída: %s\n", std::strerror(errno));
        status = FALHA_DE_USO;
    }
    return status;
}
