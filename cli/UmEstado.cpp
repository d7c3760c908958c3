#include "cli/UmEstado.h"

#include <cstdio>
#include <exception>

#include "calc/Calculo.h"
#include "platform/Diagnostico.h"
#include "platform/Erros.h"
#include "platform/Formato.h"
#include "platform/Regional.h"

namespace {

void NaSaidaDeErros(const std::string& texto)
{
    std::fprintf(stderr, "%s\n", texto.c_str());
}

}  // namespace

std::string TextoUmEstado(const EstadoJanela& estado, char separador)
{
    const struct {
        const char* rotulo;
        long double valor;
    } caixas[] = {
        {"Pressão (bar)", estado.pressao},
        {"Temperatura (°C)", estado.temperatura},
        {"Entalpia (kJ/kg)", estado.entalpia},
        {"Entropia (kJ/kg°C)", estado.entropia},
        {"(Meta)Título", estado.metatitulo},
        {"Vol. Esp. (m3/kg)", estado.volume},
        {"Energia Int. (kJ/kg)", estado.energia},
        {"Exergia (kJ/kg)", estado.exergia},
    };
    std::string texto;
    for (const auto& caixa : caixas) {
        texto += caixa.rotulo;
        texto += ": ";
        texto += FormatarNumero(caixa.valor, separador);
        texto += '\n';
    }
    texto += "Região: " + std::to_string(estado.regiao) + '\n';
    return texto;
}

StatusSaida ExecutarUmEstado(std::string_view opcao, std::string_view pressao, std::string_view valor,
                             bool estrito)
{
    const char separador = SeparadorDecimalRegional();
    PedidoCalculo pedido;
    EstadoJanela estado;
    try {
        pedido = LerTextosOpcao(opcao, pressao, valor, separador);
        estado = CalcularEstadoJanela(pedido);
    } catch (const std::exception& falha) {
        DescarregarCanalDiagnostico();
        NaSaidaDeErros(TextoCaixaErro(falha.what()));
        return StatusSaida::ErroDeCalculo;
    }
    DescarregarCanalDiagnostico();

    const std::string avisos = TextoDosAvisos(estado, "\n");
    if (estrito && !avisos.empty()) {
        NaSaidaDeErros(avisos);
        return StatusSaida::ErroDeCalculo;
    }
    std::fputs(TextoUmEstado(estado, separador).c_str(), stdout);
    std::fflush(stdout);  // the results first, then what qualifies them
    if (!avisos.empty())
        NaSaidaDeErros(avisos);
    if (pedido.pressaoLimitada)
        NaSaidaDeErros(AVISO_PRESSAO_LIMITADA);
    if (pedido.temperaturaLimitada)
        NaSaidaDeErros(AVISO_TEMPERATURA_LIMITADA);
    return avisos.empty() ? StatusSaida::Calculado : StatusSaida::Aviso;
}
