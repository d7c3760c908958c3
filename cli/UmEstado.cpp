#include "cli/UmEstado.h"

#include "calc/Calculo.h"
#include "platform/Formato.h"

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
