#include "cli/UmEstado.h"

#include <cstdio>
#include <exception>
#include <functional>

#include "calc/Calculo.h"
#include "calc/Exato.h"
#include "calc/Propriedades.h"
#include "platform/Diagnostico.h"
#include "platform/Erros.h"
#include "platform/Formato.h"
#include "platform/Regional.h"

namespace {

void NaSaidaDeErros(const std::string& texto)
{
    std::fprintf(stderr, "%s\n", texto.c_str());
}

// What a computation left for the output: the state, and the caps applied to its input.
struct EstadoCalculado {
    EstadoJanela estado;
    bool pressaoLimitada = false;
    bool temperaturaLimitada = false;
};

StatusSaida Executar(const std::function<EstadoCalculado()>& calcular, const OpcoesUmEstado& opcoes)
{
    const char separador = SeparadorDecimalRegional();
    EstadoCalculado resultado;
    PropriedadesCompletas completas;
    try {
        resultado = calcular();
        if (opcoes.completo)
            completas = CalcularPropriedadesCompletas(resultado.estado);
    } catch (const std::exception& falha) {
        DescarregarCanalDiagnostico();
        NaSaidaDeErros(TextoCaixaErro(falha.what()));
        return StatusSaida::ErroDeCalculo;
    }
    DescarregarCanalDiagnostico();

    const EstadoJanela& estado = resultado.estado;
    const std::string avisos = TextoDosAvisos(estado, "\n");
    if (opcoes.estrito && !avisos.empty()) {
        NaSaidaDeErros(avisos);
        return StatusSaida::ErroDeCalculo;
    }
    std::fputs(TextoUmEstado(estado, separador, opcoes.completo ? &completas : nullptr).c_str(), stdout);
    std::fflush(stdout);  // the results first, then what qualifies them
    if (!avisos.empty())
        NaSaidaDeErros(avisos);
    if (resultado.pressaoLimitada)
        NaSaidaDeErros(AVISO_PRESSAO_LIMITADA);
    if (resultado.temperaturaLimitada)
        NaSaidaDeErros(AVISO_TEMPERATURA_LIMITADA);
    if (opcoes.completo && completas.definidas && completas.transporteExtrapolado)
        NaSaidaDeErros(AVISO_TRANSPORTE_EXTRAPOLADO);
    return avisos.empty() ? StatusSaida::Calculado : StatusSaida::Aviso;
}

EstadoCalculado CalcularOpcao(std::string_view opcao, std::string_view pressao, std::string_view valor, bool exato)
{
    const PedidoCalculo pedido = LerTextosOpcao(opcao, pressao, valor, SeparadorDecimalRegional());
    return {exato ? CalcularEstadoJanelaExato(pedido) : CalcularEstadoJanela(pedido), pedido.pressaoLimitada,
            pedido.temperaturaLimitada};
}

}  // namespace

std::string TextoUmEstado(const EstadoJanela& estado, char separador, const PropriedadesCompletas* completas)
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
    if (completas != nullptr) {
        const auto valores = ValoresCompletos(*completas);
        for (std::size_t i = 0; i < ROTULOS_COMPLETOS.size(); ++i) {
            texto += ROTULOS_COMPLETOS[i];
            texto += ':';
            if (completas->definidas)
                texto.append(" ").append(FormatarNumero(valores[i], separador));
            texto += '\n';
        }
    }
    texto += "Região: " + std::to_string(estado.regiao) + '\n';
    return texto;
}

StatusSaida ExecutarUmEstado(std::string_view opcao, std::string_view pressao, std::string_view valor,
                             const OpcoesUmEstado& opcoes)
{
    return Executar([&] { return CalcularOpcao(opcao, pressao, valor, opcoes.exato); }, opcoes);
}

StatusSaida ExecutarPar(Par par, std::string_view a, std::string_view b, const OpcoesUmEstado& opcoes)
{
    if (const int32_t opcao = OpcaoDoPar(par); opcao != 0) {
        const std::string texto = std::to_string(opcao);
        return Executar([&] { return CalcularOpcao(texto, a, b, opcoes.exato); }, opcoes);
    }
    const char separador = SeparadorDecimalRegional();
    return Executar(
        [&] {
            return EstadoCalculado{opcoes.exato ? CalcularParExato(par, a, b, separador)
                                                : CalcularPar(par, a, b, separador)};
        },
        opcoes);
}
