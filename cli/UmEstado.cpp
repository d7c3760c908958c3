#include "cli/UmEstado.h"

#include <cstdio>
#include <exception>
#include <functional>

#include "calc/Calculo.h"
#include "platform/Diagnostico.h"
#include "platform/Erros.h"
#include "platform/Formato.h"
#include "platform/Regional.h"

namespace {

void NaSaidaDeErros(std::string_view texto)
{
    std::fprintf(stderr, "%.*s\n", static_cast<int>(texto.size()), texto.data());
}

StatusSaida Executar(const std::function<Pedido()>& ler, const OpcoesUmEstado& opcoes)
{
    const char separador = SeparadorDecimalRegional();
    Resposta resposta;
    try {
        resposta = Calcular(ler());
    } catch (const std::exception& falha) {
        DescarregarCanalDiagnostico();
        NaSaidaDeErros(TextoCaixaErro(MensagemNasUnidades(falha.what(), opcoes.unidades)));
        return StatusSaida::ErroDeCalculo;
    }
    DescarregarCanalDiagnostico();

    const EstadoJanela& estado = resposta.estado;
    const bool confiavel = !estado.naoConvergiu && !estado.foraDaFaixa;
    if (opcoes.estrito && !confiavel) {
        NaSaidaDeErros(MensagemNasUnidades(TextoDosAvisos(estado, "\n"), opcoes.unidades));
        return StatusSaida::ErroDeCalculo;
    }
    std::fputs(
        TextoUmEstado(estado, separador, opcoes.completo ? &resposta.completas : nullptr, opcoes.unidades).c_str(),
        stdout);
    std::fflush(stdout);  // the results first, then what qualifies them
    for (const std::string_view aviso : AvisosDaResposta(resposta))
        NaSaidaDeErros(MensagemNasUnidades(aviso, opcoes.unidades));
    return confiavel ? StatusSaida::Calculado : StatusSaida::Aviso;
}

ModoCalculo ModoDe(const OpcoesUmEstado& opcoes)
{
    return opcoes.exato ? ModoCalculo::exato : ModoCalculo::padrao;
}

}  // namespace

std::string TextoUmEstado(const EstadoJanela& naJanela, char separador, const PropriedadesCompletas* completas,
                          const Unidades& unidades)
{
    const EstadoJanela estado = EstadoNasUnidades(naJanela, unidades);
    const struct {
        const char* rotulo;
        Grandeza grandeza;
        long double valor;
    } caixas[] = {
        {"Pressão (bar)", Grandeza::pressao, estado.pressao},
        {"Temperatura (°C)", Grandeza::temperatura, estado.temperatura},
        {"Entalpia (kJ/kg)", Grandeza::energia, estado.entalpia},
        {"Entropia (kJ/kg°C)", Grandeza::entropia, estado.entropia},
        {"(Meta)Título", Grandeza::adimensional, estado.metatitulo},
        {"Vol. Esp. (m3/kg)", Grandeza::volume, estado.volume},
        {"Energia Int. (kJ/kg)", Grandeza::energia, estado.energia},
        {"Exergia (kJ/kg)", Grandeza::energia, estado.exergia},
    };
    std::string texto;
    for (const auto& caixa : caixas) {
        texto += RotuloNasUnidades(caixa.rotulo, caixa.grandeza, unidades);
        texto += ": ";
        texto += FormatarNumero(caixa.valor, separador);
        texto += '\n';
    }
    if (completas != nullptr) {
        const auto valores = ValoresCompletos(CompletasNasUnidades(*completas, unidades));
        const auto rotulos = RotulosCompletos(unidades);
        for (std::size_t i = 0; i < rotulos.size(); ++i) {
            texto += rotulos[i];
            texto += ':';
            if (valores[i])
                texto.append(" ").append(FormatarNumero(*valores[i], separador));
            texto += '\n';
        }
    }
    texto += "Região: " + std::to_string(estado.regiao) + '\n';
    return texto;
}

StatusSaida ExecutarUmEstado(std::string_view opcao, std::string_view pressao, std::string_view valor,
                             const OpcoesUmEstado& opcoes)
{
    return Executar(
        [&] {
            return LerPedidoOpcaoNasUnidades(opcao, pressao, valor, SeparadorDecimalRegional(), opcoes.unidades,
                                             ModoDe(opcoes), opcoes.completo);
        },
        opcoes);
}

StatusSaida ExecutarPar(Par par, std::string_view a, std::string_view b, const OpcoesUmEstado& opcoes)
{
    return Executar(
        [&] {
            return LerPedidoNasUnidades(par, a, b, SeparadorDecimalRegional(), opcoes.unidades, ModoDe(opcoes),
                                        opcoes.completo);
        },
        opcoes);
}
